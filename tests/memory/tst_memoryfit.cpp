// Fitting the weights to a pupil's answers: a short history keeps the defaults; answers drawn
// from a model with known weights give those weights back (the ones the answers can tell) and
// predict recall as the true model does.

#include "memory/memoryfit.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

using namespace Memory;

namespace {

// Simulated answers of one pupil whose memory follows `truth`: each item first met on a day of
// the first weeks, then asked again after gaps at which the true recall is somewhere between
// 50 % and 95 %, right with the true probability.
QHash<ItemKey, ItemHistory> simulate(const Weights &truth, int items, int reviewsPerItem, quint32 seed)
{
    const MemoryModel model(truth);
    QRandomGenerator random(seed);
    QHash<ItemKey, ItemHistory> out;
    const QDate start(2026, 9, 1);
    for (int i = 0; i < items; ++i) {
        ItemHistory h;
        QDate day = start.addDays(random.bounded(30));
        MemoryState s;
        for (int k = 0; k < reviewsPerItem; ++k) {
            const double r = s.isNew() ? 0.5 : MemoryModel::recallOn(s, day);
            const Rating g = random.generateDouble() < r ? Rating::Good : Rating::Again;
            h.days.append(day);
            h.ratings.append(g);
            s = model.review(s, day, g);
            const double aim = 0.5 + 0.45 * random.generateDouble();
            day = day.addDays(std::max<qint64>(1, qRound64(MemoryModel::interval(s.stability, aim))));
        }
        out.insert(ItemKey::of(QStringLiteral("Ala"), QStringLiteral("Polska"), QString::number(i)), h);
    }
    return out;
}

Weights knownWeights()
{
    Weights w = Weights::defaults();
    w[0] = 1.2;  // S0(Again): a miss is remembered for longer
    w[2] = 7.5;  // S0(Good)
    w[8] = 1.1;  // slower growth of stability after a recall
    return w;
}

} // namespace

class TestMemoryFit : public QObject
{
    Q_OBJECT
private slots:
    void shortHistoryKeepsDefaults_data();
    void shortHistoryKeepsDefaults();
    void recoversKnownWeights();
};

void TestMemoryFit::shortHistoryKeepsDefaults_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("reviewsPerItem");
    // 390 scored reviews over 130 items; 475 over 19 items.
    QTest::newRow("too few reviews") << 130 << 4;
    QTest::newRow("too few items") << 19 << 26;
}

void TestMemoryFit::shortHistoryKeepsDefaults()
{
    QFETCH(int, items);
    QFETCH(int, reviewsPerItem);
    const MemoryFit fit(simulate(knownWeights(), items, reviewsPerItem, 7));
    QCOMPARE(fit.scoredReviews(), items * (reviewsPerItem - 1));
    const FitResult result = fit.fit();
    QVERIFY(!result.fitted);
    QCOMPARE(result.weights.w, Weights::defaults().w);
    QCOMPARE(result.lossFitted, result.lossDefaults);
}

void TestMemoryFit::recoversKnownWeights()
{
    const Weights truth = knownWeights();
    const MemoryFit fit(simulate(truth, 800, 5, 42));
    QElapsedTimer clock;
    clock.start();
    const FitResult result = fit.fit();
    qInfo("fit of %d reviews: %lld ms, loss %.4f (defaults %.4f, true weights %.4f)", result.scoredReviews,
          clock.elapsed(), result.lossFitted, result.lossDefaults, fit.logLoss(truth));
    QVERIFY(result.fitted);
    // As likely as the true weights, far more than the defaults.
    QVERIFY(result.lossFitted < fit.logLoss(truth) + 0.005);
    QVERIFY(result.lossFitted < result.lossDefaults - 0.01);
    // The weights the answers tell most directly: the stabilities after a first miss and a first
    // right answer (the next answers of 800 items measure them). The rest trade against each
    // other (a faster growth against a smaller effect of a low recall), so what is checked of
    // them is what they predict.
    for (int i : {0, 2}) {
        QVERIFY2(std::abs(result.weights[i] - truth[i]) < 0.35 * truth[i],
                 qPrintable(QStringLiteral("w%1 = %2, true %3").arg(i).arg(result.weights[i]).arg(truth[i])));
    }
    // Recall predicted as the truth does: after a first miss, a first right answer, and two.
    const MemoryModel fitted(result.weights), real(truth);
    const QDate d0(2026, 9, 1);
    const auto near = [&](const MemoryState &a, const MemoryState &b, const QDate &day) {
        return std::abs(MemoryModel::recallOn(a, day) - MemoryModel::recallOn(b, day)) < 0.07;
    };
    for (int gap : {2, 7, 20}) {
        QVERIFY(near(fitted.review({}, d0, Rating::Again), real.review({}, d0, Rating::Again), d0.addDays(gap)));
        MemoryState a = fitted.review({}, d0, Rating::Good), b = real.review({}, d0, Rating::Good);
        QVERIFY(near(a, b, d0.addDays(gap)));
        a = fitted.review(a, d0.addDays(gap), Rating::Good);
        b = real.review(b, d0.addDays(gap), Rating::Good);
        QVERIFY(near(a, b, d0.addDays(2 * gap)));
    }
}

QTEST_GUILESS_MAIN(TestMemoryFit)
#include "tst_memoryfit.moc"
