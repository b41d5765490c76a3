#pragma once
// The results filter's logic: the grade and test choices, which records a choice finds, the
// "Szukaj testu..." search, and the filtered copy tmp.ovw that the viewer shows.

#include <QString>
#include <QStringList>

#include <vector>

class ResultStore;

namespace ResultsFilter {

enum class Kind { None, User, Grade, Test };

// "Celujący" ... "Niedostateczny": the first words of the grades.
const QStringList &gradeChoices();
// The 57 test choices as the list shows them: the 49 tests, the 7 all-about series, the game.
const QStringList &testChoices();
// The titles a test choice stands for besides its own text: what its test or series writes
// into results, where that is worded differently. Matched whole.
QStringList otherTitles(const QString &choice);

// Whether a record's field matches the chosen entry:
// - user: line 1 equals the entry, letter case included;
// - grade: line 7 begins with the entry, letter case included;
// - test: line 2 begins with the entry, or equals a title the entry stands for.
std::vector<int> matching(const ResultStore &store, Kind kind, const QString &entry);

// "Szukaj testu...": the answer with "Test: " put in front unless it begins so (a to z without
// regard to case), and the first test choice that begins with it (same rule); -1 when none.
int searchTest(const QString &answer);

// The filtered copy of the results file in the program folder.
const QString &tmpFileName(); // "tmp.ovw"
// The filtered results live in the writable folder. Called once at start-up.
void registerWrittenFile();
QString tmpPath();
// Writes the records to tmp.ovw whole and safely; false with the reason on failure.
bool writeTmp(const ResultStore &store, const std::vector<int> &rows, QString *error = nullptr);

} // namespace ResultsFilter
