#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "quiz/testfiles.h"

// The catalogue of Orbivo's map tests: one place that fixes each test's identity (its menu
// item), title, files, server code and what a launch does when a file is missing.
struct TestEntry
{
    int code;                // server test code, 10..58
    const char *key;         // name of the test's item in the "Testy" menu
    const char *region;      // region submenu caption
    const char *item;        // item caption (trailing blanks kept)
    const char *title;       // title label text; the test's name in results and server lines
    const char *panelText;   // status bar test panel text
    const char *config;      // configuration file
    const char *description; // description file
    const char *picture;     // map picture
    const char *noticeTitle; // text of the server-ordered test notice
    char group;              // failure group: 'P', 'R', 'C' or 'S'

    QString keyText() const { return QString::fromUtf8(key); }
    QString titleText() const { return QString::fromUtf8(title); }
    TestFileSet files() const
    {
        return {QString::fromUtf8(config), QString::fromUtf8(description), QString::fromUtf8(picture)};
    }
};

// An all-about series as the menu lists it (steps and grading live with the series).
struct SeriesMenuEntry
{
    int code;
    const char *key;
    const char *caption;
    const char *noticeTitle;
};

namespace Catalogue {

const QList<TestEntry> &tests();          // ordered by server code
const QList<SeriesMenuEntry> &series();   // ordered by server code (59..65)

// Region submenus under "Testy" in menu order, each with its keys in menu order.
struct Region
{
    const char *caption;
    QStringList keys;
};
const QList<Region> &regions();

const TestEntry *byKey(const QString &key);
const TestEntry *byCode(int code);
const TestEntry *byTitle(const QString &title);
const SeriesMenuEntry *seriesByCode(int code);
const SeriesMenuEntry *seriesByKey(const QString &key); // nullptr when no series has that key

} // namespace Catalogue
