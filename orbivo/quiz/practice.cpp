/*
 * Turns chosen markers into a complete TestData that can be played like a loaded test. subset
 * picks them from one test in memory, while fromMissed reloads the tests of remembered items; both
 * collect parallel lists of places and names and hand them to fromItems, which numbers and codes
 * them afresh. missed supplies marker numbers in the form subset takes.
 */
#include "practice.h"

#include "quiz/catalogue.h"
#include "quiz/testload.h"

#include <QPoint>

namespace Practice {

TestData fromItems(const QString &picturePath, const QList<QPoint> &positions, const QStringList &names)
{
    TestData out;
    out.picturePath = picturePath;
    // The shorter list and the capacity limit the round, so both lists can be indexed up to n.
    const int n = qMin(int(qMin(positions.size(), names.size())), TestData::Capacity);
    for (int k = 1; k <= n; ++k) {
        out.X[k] = positions.at(k - 1).x();
        out.Y[k] = positions.at(k - 1).y();
        out.names[k] = names.at(k - 1) + QString::number(TestFiles::markerCode(k));
    }
    out.markerCount = n;
    out.remainingDrops = n;
    out.nameLines = n;
    out.positionsRead = n;
    return out;
}

// Order and repeats are kept: markers 5 and 2 become markers 1 and 2 of the round.
TestData subset(const TestData &data, const QList<int> &markers)
{
    QList<QPoint> positions;
    QStringList names;
    const int count = qBound(0, int(data.markerCount), TestData::Capacity);
    for (int m : markers) {
        if (m < 1 || m > count)
            continue;
        QString name;
        // A name's position in the list need not match its marker, so it is searched for by code.
        for (int k = 1; k <= count; ++k) {
            if (TestFiles::codeOf(data.names[k]) == TestFiles::markerCode(m))
                name = TestFiles::nameOf(data.names[k]);
        }
        positions.append(QPoint(data.X[m], data.Y[m]));
        names.append(name);
    }
    return fromItems(data.picturePath, positions, names);
}

bool fromMissed(const QList<MissedItem> &items, TestData *data, QList<Origin> *origins, TestFileSet *files,
                QString *problem)
{
    QList<QPoint> positions;
    QStringList names;
    QList<Origin> from;
    QString picture;
    TestFileSet first;
    for (const MissedItem &item : items) {
        // Stopping at the capacity here keeps origins as long as the round, because fromItems then
        // has nothing to cut off.
        const TestEntry *entry = Catalogue::byKey(item.test);
        if (!entry || positions.size() >= TestData::Capacity)
            continue;
        TestData test;
        TestLoad::Problem p;
        if (!TestLoad::readTexts(entry->files(), false, &test, &p, [] {}))
            continue;
        // The item is found by its name: a regenerated map numbers its markers anew, so the
        // number remembered may now belong to another place.
        const int code = TestFiles::codeOfName(test, item.name);
        // Codes run on from markerCode(0), so the difference is the marker's number in the test as
        // it is now.
        const int marker = code - TestFiles::markerCode(0);
        if (code == TestFiles::NoSuchName || marker < 1 || marker > test.markerCount)
            continue;
        if (picture.isEmpty()) {
            picture = test.picturePath;
            first = entry->files();
        }
        if (test.picturePath != picture)
            continue; // one map per round
        positions.append(QPoint(test.X[marker], test.Y[marker]));
        names.append(item.name);
        // Entry i describes marker i + 1 of the round, with the current number rather than
        // item.marker.
        from.append(Origin{item.test, marker, item.name});
    }
    // On failure the three output objects are left untouched; only problem may be null.
    if (positions.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("Nie ma czego powtarzać: pliki tych testów nie są dostępne.");
        return false;
    }
    *data = fromItems(picture, positions, names);
    *origins = from;
    *files = first;
    return true;
}

QList<int> missed(const Outcome &outcome)
{
    // Verdicts count from 0 and markers from 1: true, false, false gives 2 and 3.
    QList<int> out;
    for (int k = 1; k <= outcome.verdicts.size(); ++k) {
        if (!outcome.verdicts.at(k - 1))
            out.append(k);
    }
    return out;
}

} // namespace Practice
