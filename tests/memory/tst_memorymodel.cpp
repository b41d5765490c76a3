// The memory model's equations against values worked out by hand from the published FSRS-5
// equations and default weights; the forgetting curve; a run of reviews through every rule
// (first review, recall, lapse, same-day, Hard); answers turned into ratings and items merged
// across tests.

#include "memory/memorymodel.h"
#include "memory/reviewlog.h"

#include <QtTest>

using namespace Memory;

namespace {

QDateTime at(int day, int hour = 12)
{
    return QDateTime(QDate(2026, 9, 1).addDays(day), QTime(hour, 0));
}

ReviewEvent answer(const QString &test, int marker, const QString &asked, int day, bool correct, int hour = 12,
                   ReviewEvent::Kind kind = ReviewEvent::Kind::Test)
{
    ReviewEvent e;
    e.item = ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Polska"), asked);
    e.place = {test, marker};
    e.asked = asked;
    e.at = at(day, hour);
    e.correct = correct;
    e.kind = kind;
    return e;
}

} // namespace

class TestMemoryModel : public QObject
{
    Q_OBJECT
private slots:
    void equations_data();
    void equations();
    void curveIsNinetyPercentAtStability_data();
    void curveIsNinetyPercentAtStability();
    void reviewsThroughEveryRule();
    void answersBecomeRatings_data();
    void answersBecomeRatings();
    void itemsMergeAcrossTestsAndReplayInTime();
};

void TestMemoryModel::equations_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    const MemoryModel m;
    // Worked out with the equations written out by hand (w = FSRS-5 defaults).
    QTest::newRow("R(10, 3.173)") << MemoryModel::retrievability(10, 3.173) << 0.7582588166545682;
    QTest::newRow("R(0, S) = 1") << MemoryModel::retrievability(0, 5) << 1.0;
    QTest::newRow("I(S=10, r=0.8)") << MemoryModel::interval(10, 0.8) << 23.98026315789473;
    QTest::newRow("D0(Again) = w4") << m.initialDifficulty(Rating::Again) << 7.1949;
    QTest::newRow("D0(Hard)") << m.initialDifficulty(Rating::Hard) << 6.488305268471453;
    QTest::newRow("D0(Good)") << m.initialDifficulty(Rating::Good) << 5.282434422319005;
    QTest::newRow("D0(Easy)") << m.initialDifficulty(Rating::Easy) << 3.2245015893713678;
    QTest::newRow("S0(Again) = w0") << m.initialStability(Rating::Again) << 0.40255;
    QTest::newRow("S0(Good) = w2") << m.initialStability(Rating::Good) << 3.173;
    QTest::newRow("S'r Good") << m.recallStability(5.282434422319005, 3.173, 0.9046982108893272, Rating::Good)
                              << 10.73892584613159;
    QTest::newRow("S'f") << m.lapseStability(5.272967931287446, 10.73892584613159, 0.9059414190992712)
                         << 2.146380692406721;
    QTest::newRow("S's Good") << m.shortTermStability(2.146380692406721, Rating::Good) << 3.0216129546386146;
    QTest::newRow("D' Good") << m.nextDifficulty(5.282434422319005, Rating::Good) << 5.272967931287446;
    QTest::newRow("D' Again") << m.nextDifficulty(5.272967931287446, Rating::Again) << 6.790567694566929;
    // At the top a miss adds nothing; only the mean reversion moves it.
    QTest::newRow("D' Again at 10") << m.nextDifficulty(10, Rating::Again) << 9.968832707311106;
    QTest::newRow("D' Easy stays within 1") << m.nextDifficulty(1, Rating::Easy) << 1.0;
}

void TestMemoryModel::equations()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QVERIFY2(std::abs(value - expected) < 1e-9, qPrintable(QStringLiteral("%1 != %2").arg(value, 0, 'g', 17).arg(expected, 0, 'g', 17)));
}

void TestMemoryModel::curveIsNinetyPercentAtStability_data()
{
    QTest::addColumn<double>("stability");
    QTest::newRow("a day") << 1.0;
    QTest::newRow("first Good") << 3.173;
    QTest::newRow("a year") << 365.0;
}

void TestMemoryModel::curveIsNinetyPercentAtStability()
{
    QFETCH(double, stability);
    QCOMPARE(qRound(MemoryModel::retrievability(stability, stability) * 1e9), qRound(0.9 * 1e9));
    QCOMPARE(qRound(MemoryModel::interval(stability, 0.9) * 1e6), qRound(stability * 1e6));
    // Falls all the way.
    QVERIFY(MemoryModel::retrievability(stability * 0.5, stability) > 0.9);
    QVERIFY(MemoryModel::retrievability(stability * 2, stability) < 0.9);
}

void TestMemoryModel::reviewsThroughEveryRule()
{
    const MemoryModel m;
    const QDate d0(2026, 9, 1);
    struct Step { int day; Rating g; double s; double d; };
    // Good on day 0, Good on day 3 (recall), Again on day 13 (lapse), Good again that day
    // (short-term), Hard on day 15.
    const Step steps[] = {
        {0, Rating::Good, 3.173, 5.282434422319005},
        {3, Rating::Good, 10.73892584613159, 5.272967931287446},
        {13, Rating::Again, 2.146380692406721, 6.790567694566929},
        {13, Rating::Good, 3.0216129546386146, 6.774163790483029},
        {15, Rating::Hard, 3.9155084938764895, 7.278873183119787},
    };
    MemoryState s;
    QCOMPARE(MemoryModel::recallOn(s, d0), 0.0);
    for (const Step &step : steps) {
        s = m.review(s, d0.addDays(step.day), step.g);
        QVERIFY2(std::abs(s.stability - step.s) < 1e-9, qPrintable(QString::number(s.stability, 'g', 17)));
        QVERIFY2(std::abs(s.difficulty - step.d) < 1e-9, qPrintable(QString::number(s.difficulty, 'g', 17)));
    }
    QCOMPARE(s.reviews, 5);
    QCOMPARE(s.lapses, 1);
    QCOMPARE(s.lastReview, d0.addDays(15));
    QCOMPARE(MemoryModel::recallOn(s, d0.addDays(15)), 1.0);
    QVERIFY(std::abs(MemoryModel::recallOn(s, d0.addDays(15 + 4)) - MemoryModel::retrievability(4, s.stability)) < 1e-12);
}

void TestMemoryModel::answersBecomeRatings_data()
{
    QTest::addColumn<bool>("correct");
    QTest::addColumn<bool>("wrongEarlierToday");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rating");
    const int test = int(ReviewEvent::Kind::Test);
    QTest::newRow("wrong") << false << false << test << int(Rating::Again);
    QTest::newRow("wrong again the same day") << false << true << test << int(Rating::Again);
    QTest::newRow("right") << true << false << test << int(Rating::Good);
    QTest::newRow("right in the classroom") << true << false << int(ReviewEvent::Kind::Classroom) << int(Rating::Good);
    QTest::newRow("right after a wrong the same day") << true << true << test << int(Rating::Hard);
    QTest::newRow("study: knew it") << true << false << int(ReviewEvent::Kind::Study) << int(Rating::Hard);
    QTest::newRow("study: did not know") << false << false << int(ReviewEvent::Kind::Study) << int(Rating::Again);
}

void TestMemoryModel::answersBecomeRatings()
{
    QFETCH(bool, correct);
    QFETCH(bool, wrongEarlierToday);
    QFETCH(int, kind);
    QFETCH(int, rating);
    ReviewEvent e;
    e.correct = correct;
    e.kind = ReviewEvent::Kind(kind);
    QCOMPARE(int(ratingFor(e, wrongEarlierToday)), rating);
}

void TestMemoryModel::itemsMergeAcrossTestsAndReplayInTime()
{
    const MemoryModel m;
    // Given out of order. "Wisła" asked by two tests (spelt with other spacing and case in the
    // second) is one item; the right answer after the morning's miss is Hard; the next day's
    // right answer is a recall (Good).
    const QList<ReviewEvent> events = {
        answer(QStringLiteral("Gowy_polska"), 4, QStringLiteral(" wisła "), 1, true, 14),
        answer(QStringLiteral("rzeki_polska"), 2, QStringLiteral("Wisła"), 0, false, 9),
        answer(QStringLiteral("rzeki_polska"), 2, QStringLiteral("Wisła"), 0, true, 10),
        answer(QStringLiteral("rzeki_polska"), 3, QStringLiteral("Odra"), 0, true, 9),
    };
    const ItemMemories items = buildMemories(events, m);
    QCOMPARE(items.size(), 2);
    const ItemMemory wisla = items.value(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("POLSKA"), QStringLiteral("WISŁA")));
    MemoryState expected;
    expected = m.review(expected, at(0).date(), Rating::Again);
    expected = m.review(expected, at(0).date(), Rating::Hard);
    expected = m.review(expected, at(1).date(), Rating::Good);
    QCOMPARE(wisla.state.reviews, 3);
    QCOMPARE(wisla.state.stability, expected.stability);
    QCOMPARE(wisla.state.difficulty, expected.difficulty);
    QCOMPARE(wisla.firstReview, at(0).date());
    QCOMPARE(wisla.places, (QList<ItemPlace>{{QStringLiteral("Gowy_polska"), 4}, {QStringLiteral("rzeki_polska"), 2}}));
    QVERIFY(wisla.lastCorrect);
    // A pupil of the same name elsewhere, or another map, is another item.
    QVERIFY(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Europa"), QStringLiteral("Wisła")) != wisla.key);
    QVERIFY(ItemKey::of(QStringLiteral("Ola"), QStringLiteral("Polska"), QStringLiteral("Wisła")) != wisla.key);
}

QTEST_GUILESS_MAIN(TestMemoryModel)
#include "tst_memorymodel.moc"
