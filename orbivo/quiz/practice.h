#pragma once
// Practice rounds without any widget: a round of only some markers of a test, on the same map,
// built as test data of its own (the markers renumbered 1..m in the order given, each name
// with its new code), and where each marker of the round came from.

#include "quiz/misseditems.h"
#include "quiz/outcome.h"
#include "quiz/testfiles.h"

#include <QList>

namespace Practice {

// Where a marker of a practice round comes from.
struct Origin
{
    QString test;   // catalogue key
    int marker = 0; // the marker's number in that test
    QString name;   // its right name
};

// A round of the given markers of `data` (1-based numbers of data's markers, in the order
// given, at most TestData::Capacity; numbers outside the test are left out).
TestData subset(const TestData &data, const QList<int> &markers);
// Same, from markers that may come from several tests of one map: positions[i] is the place
// of markers[i], names[i] its right name.
TestData fromItems(const QString &picturePath, const QList<QPoint> &positions, const QStringList &names);
// A round of remembered items of one map: each item's place is read from its test's files in
// the program folder, the marker found by the item's name. Items whose test or name is no
// longer there are left out. False, with a
// Polish *problem, when no item is left.
bool fromMissed(const QList<MissedItem> &items, TestData *data, QList<Origin> *origins, TestFileSet *files,
                QString *problem);
// The markers an outcome judged wrong (1-based).
QList<int> missed(const Outcome &outcome);

} // namespace Practice
