// The results journal's answers as review events, read from a small SQLite journal: dated
// results only, one pupil, the class's results as classroom reviews, a series' answers under
// their step's test, the same place in two tests of one region as one item.

#include "memory/journalreviews.h"
#include "results/journal.h"

#include <QTemporaryDir>
#include <QtTest>

#include "doubles.h"

using namespace Memory;

namespace {

JournalEntry result(const QString &uid, const QString &pupil, const QString &test, const QDateTime &at,
                    const QList<JournalAnswer> &answers, const QString &server = QString())
{
    JournalEntry e;
    e.uid = uid;
    e.pupil = pupil;
    e.testKey = test;
    e.title = test;
    e.takenAt = at;
    e.time = QStringLiteral("1 min 0 sek");
    e.tasks = int(answers.size());
    e.grade = QStringLiteral("Dobry (4)");
    e.server = server;
    e.mode = server.isEmpty() ? JournalEntry::Mode::Local : JournalEntry::Mode::Classroom;
    e.answers = answers;
    return e;
}

JournalAnswer said(int marker, const QString &asked, bool right, const QString &test = QString(), int step = 0)
{
    return {step, marker, test, asked, right ? asked : QString(), right};
}

QDateTime on(int day)
{
    return QDateTime(QDate(2026, 10, day), QTime(10, 0)).toUTC();
}

} // namespace

class TestJournalReviews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useShippedCatalogue(); }
    void mapsOfTests_data();
    void mapsOfTests();
    void reviewsFromSqliteJournal();
};

void TestJournalReviews::mapsOfTests_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("map");
    QTest::newRow("Poland's rivers") << QStringLiteral("rzeki_polska") << QStringLiteral("Polska");
    QTest::newRow("Poland's mountains") << QStringLiteral("Gowy_polska") << QStringLiteral("Polska");
    QTest::newRow("Europe") << QStringLiteral("Europa_rzeki") << QStringLiteral("Europa");
    QTest::newRow("flags are no map") << QStringLiteral("Flagi") << QStringLiteral("Flagi");
    QTest::newRow("an own test") << QStringLiteral("własny: Moja okolica") << QStringLiteral("własny: Moja okolica");
}

void TestJournalReviews::mapsOfTests()
{
    QFETCH(QString, test);
    QFETCH(QString, map);
    QCOMPARE(mapOfTest(test), map);
}

void TestJournalReviews::reviewsFromSqliteJournal()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    Journal journal;
    QString error;
    QVERIFY2(journal.open(target, false, &error), qPrintable(error));

    const QString rivers = QStringLiteral("rzeki_polska"), mountains = QStringLiteral("Gowy_polska");
    JournalEntry imported = result(QStringLiteral("u0"), QStringLiteral("Ala"), rivers, QDateTime(), {said(1, QStringLiteral("Odra"), true)});
    imported.imported = true;
    const QList<JournalEntry> entries = {
        imported,
        result(QStringLiteral("u1"), QStringLiteral("Ala"), rivers, on(1),
               {said(1, QStringLiteral("Wisła"), false), said(2, QStringLiteral("Odra"), true)}),
        result(QStringLiteral("u2"), QStringLiteral("Ola"), rivers, on(2), {said(1, QStringLiteral("Wisła"), true)}),
        result(QStringLiteral("u3"), QStringLiteral("Ala"), mountains, on(3), {said(7, QStringLiteral("Wisła "), true)},
               QStringLiteral("SALA12")),
        // A series: the step's answers belong to the step's test.
        result(QStringLiteral("u4"), QStringLiteral("Ala"), QStringLiteral("seria_polska"), on(4),
               {said(3, QStringLiteral("Odra"), false, rivers, 1), said(5, QStringLiteral("Ren"), true, QStringLiteral("Europa_rzeki"), 2)}),
    };
    QVERIFY2(journal.insert(entries, &error), qPrintable(error));

    const QList<ReviewEvent> events = reviewsFromJournal(journal, QStringLiteral("Ala"));
    QCOMPARE(events.size(), 5);
    for (const ReviewEvent &e : events) {
        QCOMPARE(e.item.pupil, QStringLiteral("Ala"));
        QVERIFY(e.at.isValid());
        QCOMPARE(e.kind, e.place.testKey == mountains ? ReviewEvent::Kind::Classroom : ReviewEvent::Kind::Test);
    }
    const ItemMemories items = buildMemories(events, MemoryModel());
    QCOMPARE(items.size(), 3);
    const ItemMemory wisla = items.value(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Polska"), QStringLiteral("Wisła")));
    QCOMPARE(wisla.state.reviews, 2);
    QCOMPARE(wisla.places, (QList<ItemPlace>{{mountains, 7}, {rivers, 1}}));
    const ItemMemory odra = items.value(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Polska"), QStringLiteral("Odra")));
    QCOMPARE(odra.state.reviews, 2);
    QCOMPARE(odra.state.lapses, 1);
    QCOMPARE(odra.places, (QList<ItemPlace>{{rivers, 3}, {rivers, 2}}));
    QVERIFY(items.contains(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Europa"), QStringLiteral("Ren"))));

    // The class's answers, and everyone's.
    QCOMPARE(reviewsFromJournal(journal, QString(), QStringLiteral("SALA12")).size(), 1);
    QCOMPARE(reviewsFromJournal(journal).size(), 6);
}

QTEST_GUILESS_MAIN(TestJournalReviews)
#include "tst_journalreviews.moc"
