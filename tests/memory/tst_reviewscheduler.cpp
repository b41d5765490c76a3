// The day's reviews: which items are due and in which order, how many new items start, how the
// items are cut into rounds of one map and test; and the predicted recall of a test on a date,
// per pupil and for a class.

#include "memory/reviewscheduler.h"

#include <QtTest>

using namespace Memory;

namespace {

const QDate Today(2026, 11, 20);

// An item last reviewed `daysAgo` days before Today with stability `s`, asked at `places`.
ItemMemory item(const QString &map, const QString &name, double s, int daysAgo, const QList<ItemPlace> &places,
                const QString &pupil = QStringLiteral("Ala"))
{
    ItemMemory m;
    m.key = ItemKey::of(pupil, map, name);
    m.asked = name;
    m.state.stability = s;
    m.state.difficulty = 5;
    m.state.reviews = 2;
    m.state.lastReview = Today.addDays(-daysAgo);
    m.firstReview = m.state.lastReview.addDays(-3);
    m.places = places;
    return m;
}

ItemMemories memoriesOf(const QList<ItemMemory> &items)
{
    ItemMemories out;
    for (const ItemMemory &m : items)
        out.insert(m.key, m);
    return out;
}

QStringList names(const QList<ItemKey> &keys)
{
    QStringList out;
    for (const ItemKey &k : keys)
        out << k.name;
    return out;
}

} // namespace

class TestReviewScheduler : public QObject
{
    Q_OBJECT
private slots:
    void dueItemsByUrgency_data();
    void dueItemsByUrgency();
    void newItemsAFewADay();
    void roundsOfOneMapAndTest();
    void forecastForPupilAndClass();
};

void TestReviewScheduler::dueItemsByUrgency_data()
{
    QTest::addColumn<double>("target");
    QTest::addColumn<QStringList>("due");
    // R on the day: a 0.6784 (10 days, S 2), b 0.8479 (5, S 3), c 0.9223 (3, S 4),
    // d 0.8916 (11, S 10), e 0.9773 (2, S 10), f reviewed today 1.
    QTest::newRow("90 %") << 0.9 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")};
    QTest::newRow("85 %") << 0.85 << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("95 %") << 0.95 << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("c")};
}

void TestReviewScheduler::dueItemsByUrgency()
{
    QFETCH(double, target);
    QFETCH(QStringList, due);
    const QList<ItemPlace> t = {{QStringLiteral("rzeki_polska"), 1}};
    const ItemMemories memories = memoriesOf({item(QStringLiteral("Polska"), QStringLiteral("d"), 10, 11, t),
                                              item(QStringLiteral("Polska"), QStringLiteral("e"), 10, 2, t),
                                              item(QStringLiteral("Polska"), QStringLiteral("a"), 2, 10, t),
                                              item(QStringLiteral("Polska"), QStringLiteral("c"), 4, 3, t),
                                              item(QStringLiteral("Polska"), QStringLiteral("f"), 1, 0, t),
                                              item(QStringLiteral("Polska"), QStringLiteral("b"), 3, 5, t)});
    SchedulerOptions options;
    options.targetRecall = target;
    const ReviewScheduler scheduler(options);
    const QList<DueItem> items = scheduler.dueItems(memories, Today);
    QStringList got;
    for (const DueItem &d : items)
        got << d.key.name;
    QCOMPARE(got, due);
    QCOMPARE(scheduler.dueCount(memories, Today), due.size());
    QVERIFY(std::abs(items.first().recall - 0.6784005252999682) < 1e-9);
}

void TestReviewScheduler::newItemsAFewADay()
{
    SchedulerOptions options;
    options.newPerDay = 3;
    const ReviewScheduler scheduler(options);
    const QString map = QStringLiteral("Europa");
    const QString test = QStringLiteral("Europa_rzeki");
    ItemMemory metToday = item(map, QStringLiteral("Ren"), 0.4, 0, {{test, 1}});
    metToday.firstReview = Today;
    const ItemMemory known = item(map, QStringLiteral("Dunaj"), 30, 2, {{test, 2}});
    const ItemMemories memories = memoriesOf({metToday, known});
    QCOMPARE(scheduler.newAllowance(memories, Today), 2);
    QCOMPARE(scheduler.newAllowance(memories, Today.addDays(1)), 3);

    QList<NewItem> candidates;
    for (const QString &n : {QStringLiteral("Dunaj"), QStringLiteral("Wołga"), QStringLiteral("Wołga"),
                             QStringLiteral("Łaba"), QStringLiteral("Sekwana")})
        candidates.append({ItemKey::of(QStringLiteral("Ala"), map, n), {test, 3 + int(candidates.size())}});
    const QList<ReviewRound> rounds = scheduler.rounds(memories, candidates, Today);
    QCOMPARE(rounds.size(), 1);
    // Nothing due; the known item and the repeated candidate are skipped; two new ones start.
    QCOMPARE(names(rounds[0].items), (QStringList{QStringLiteral("wołga"), QStringLiteral("łaba")}));
    QCOMPARE(rounds[0].markers, (QList<int>{4, 6}));
    QCOMPARE(rounds[0].newItems, 2);
}

void TestReviewScheduler::roundsOfOneMapAndTest()
{
    // Poland: 20 due rivers of one test and "Wisła", asked by the rivers and the mountains test;
    // Europe: one due item, the most urgent of all. New: one more Polish river.
    QList<ItemMemory> items;
    const QString rivers = QStringLiteral("rzeki_polska"), mountains = QStringLiteral("Gowy_polska");
    for (int i = 1; i <= 20; ++i)
        items << item(QStringLiteral("Polska"), QStringLiteral("r%1").arg(i, 2, 10, QLatin1Char('0')), 10, 10 + i, {{rivers, i}});
    items << item(QStringLiteral("Polska"), QStringLiteral("Wisła"), 10, 15, {{mountains, 9}, {rivers, 30}});
    items << item(QStringLiteral("Europa"), QStringLiteral("Ren"), 1, 30, {{QStringLiteral("Europa_rzeki"), 4}});
    const QList<NewItem> fresh = {{ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Polska"), QStringLiteral("Bug")), {mountains, 12}}};
    const QList<ReviewRound> rounds = ReviewScheduler().rounds(memoriesOf(items), fresh, Today);

    QCOMPARE(rounds.size(), 4);
    QCOMPARE(rounds[0].testKey, QStringLiteral("Europa_rzeki"));
    QCOMPARE(rounds[0].markers, QList<int>{4});
    // The rivers test asks most of Poland's due items: 17 of them (r20 most overdue first), Wisła
    // among them by its place in that test.
    QCOMPARE(rounds[1].map, QStringLiteral("polska"));
    QCOMPARE(rounds[1].testKey, rivers);
    QCOMPARE(rounds[1].markers.size(), 17);
    QCOMPARE(rounds[1].markers.first(), 20);
    QVERIFY(rounds[1].markers.contains(30));
    QCOMPARE(rounds[1].newItems, 0);
    QCOMPARE(rounds[2].testKey, rivers);
    QCOMPARE(rounds[2].markers, (QList<int>{4, 3, 2, 1}));
    // The new item last, on the test it is asked in.
    QCOMPARE(rounds[3].testKey, mountains);
    QCOMPARE(rounds[3].markers, QList<int>{12});
    QCOMPARE(rounds[3].newItems, 1);
    // Every due item once.
    int asked = 0;
    for (const ReviewRound &r : rounds)
        asked += r.items.size();
    QCOMPARE(asked, 23);
}

void TestReviewScheduler::forecastForPupilAndClass()
{
    const QList<ItemPlace> t = {{QStringLiteral("miasta_polski"), 1}};
    const QString map = QStringLiteral("Polska");
    // Ala: Łódź at R 0.9 on the exam day (S 4, 4 days), Gdańsk reviewed on the day; Kraków never.
    // Ola: only Łódź, S 1, 20 days before the exam (R 0.4192).
    const QDate exam = Today.addDays(4);
    const ItemMemories memories = memoriesOf({item(map, QStringLiteral("Łódź"), 4, 0, t),
                                              item(map, QStringLiteral("Gdańsk"), 2, -4, t),
                                              item(map, QStringLiteral("Łódź"), 1, 16, t, QStringLiteral("Ola"))});
    const QStringList test = {QStringLiteral("Łódź"), QStringLiteral("Gdańsk"), QStringLiteral("Kraków"),
                              QStringLiteral("łódź ")};
    const Forecast ala = ReviewScheduler::forecast(memories, QStringLiteral("Ala"), map, test, exam);
    QCOMPARE(ala.items, 3);
    QCOMPARE(ala.seen, 2);
    QVERIFY(std::abs(ala.share() - 1.9 / 3) < 1e-9);
    const Forecast ola = ReviewScheduler::forecast(memories, QStringLiteral("Ola"), map, test, exam);
    QCOMPARE(ola.seen, 1);
    QVERIFY(std::abs(ola.expected - 0.4191717895493601) < 1e-9);
    const Forecast nobody = ReviewScheduler::forecast(memories, QStringLiteral("Ala"), map, {}, exam);
    QVERIFY(std::abs(ReviewScheduler::classShare({ala, ola, nobody}) - (1.9 / 3 + 0.4191717895493601 / 3) / 2) < 1e-9);
    QCOMPARE(ReviewScheduler::classShare({}), 0.0);
}

QTEST_GUILESS_MAIN(TestReviewScheduler)
#include "tst_reviewscheduler.moc"
