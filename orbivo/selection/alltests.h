#pragma once
// The all-tests list: every test and all-about series that the random draw can pick, each known
// by its title and started by its menu command, built from the catalogue. The single tests come
// first in the catalogue's order (the test file checker lists them), the series last.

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
// The single tests: the rows before the series.
QList<Row> singleTests();

// The ranges a draw takes its pool from, in the order of their buttons on screen (the
// catalogue's draw ranges; these names are the shipped ones).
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
    QString name;        // object name of the range button
    QString caption;
    bool chosen;         // the pupil selects the candidates from the whole list
};

QList<RangeButton> rangeButtons();
// The pool of a range: its titles in list order. Every row for "all" and "chosen" ranges, the
// tests of its region for the others; a test the catalogue keeps out of the draw in none.
QStringList pool(Range range);
// Whether the pupil chooses the candidates of that range.
bool isChosen(Range range);

} // namespace AllTests
