#pragma once
// The all-tests list: every test and all-about series that the random draw can pick, in a fixed
// order, each known by its title and started by its menu command. The single tests come first
// (rows 1 to 49; the test file checker lists them), the seven series last.

#include <QList>
#include <QString>
#include <QStringList>

struct TestEntry;

namespace AllTests {

struct Row
{
    const char *title; // the draw's own text; the started test may show another title
    const char *key;   // menu item: a catalogue entry, or an all-about series command

    QString titleText() const { return QString::fromUtf8(title); }
    QString keyText() const { return QString::fromUtf8(key); }
    // The catalogue entry of a single test; nullptr for a series.
    const TestEntry *test() const;
    // The number 1..7 of an all-about series; 0 for a single test.
    int series() const;
};

const QList<Row> &rows();
// The row whose title is exactly this text (letter case counts), or nullptr.
const Row *byTitle(const QString &title);
// The single tests: rows 1 to 49.
QList<Row> singleTests();

// The ranges a draw takes its pool from, in the order of their buttons on screen.
enum class Range {
    All,
    Poland,
    Europe,
    NorthAmerica,
    SouthAmerica,
    Asia,
    Africa,
    Australia,
    Antarctica,
    World,
    Various,
    Chosen, // every row, the pupil selects the candidates
};

struct RangeButton
{
    Range range;
    const char *name;    // object name of the range button
    const char *caption;
    int first;           // rows first..last (1-based) make the pool
    int last;
};

const QList<RangeButton> &rangeButtons();
// The pool of a range: its titles in list order.
QStringList pool(Range range);

} // namespace AllTests
