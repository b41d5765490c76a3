#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct TestEntry;

// The seven all-about series ("Wszystko o..."): each chains the map tests of a region into one
// long test with one combined grade. Their steps and texts are part of the catalogue (its
// manifest); the combined grades are kept here.
namespace Series {

struct Step
{
    int series;
    int step;               // 1-based
    const char *key;        // the catalogue entry of the step's test (its files)
    const char *title;      // the main window's title label during the step
    const char *status;     // the main window's test panel during the step
    const char *caption;    // the main window's caption during the step

    const TestEntry &test() const;
};

struct Row
{
    int number;             // 1..7
    const char *key;        // menu item of the series command
    int steps;
    int total;              // number of tasks of the whole series
    const char *finishedTitle;
    const char *listTitle;  // the all-tests list's text
};

const QList<Row> &rows();
const Row *row(int number);
// Step s (1-based) of series k, or nullptr.
const Step *step(int series, int s);
QList<const Step *> steps(int series);

// Every file the series needs: the three files of each of its steps.
QStringList requiredFiles(int series);
// The missing ones among them in the program folder (empty: the series may start).
QStringList missingFiles(int series);

// The combined grade of a finished series for its good answers; empty above the last range.
QString grade(int series, int good);
// Every grade text a series can give.
QStringList gradeTexts();

// The summary shown after a step when the live-score option is on.
QString summary(const QString &title, int good, int bad, const QString &seriesTime);

} // namespace Series
