// Reviews that remember, measured on simulated pupils. Prints, for three review policies over 60
// simulated school days, the recall the simulation measures and the number of answers asked;
// then how well the model predicts held-out answers (log loss, calibration table). Ends with one
// line per policy: policy=<name> recall=<measured %> target=<%> reviews=<count>.
//
// The simulated pupils (assumptions, the same for every policy):
//  - Each pupil learns 204 places: 12 tests of 17 markers on 3 maps. 10 places are met for the
//    first time each day (in test order), so all are met by day 21; every policy gets the same
//    first meetings.
//  - A pupil's true memory follows the FSRS-5 equations, but with weights of their own: each of
//    the default weights drawn around its default (log-normal, sigma 0.25, kept in the model's
//    bounds), and each place a true difficulty of its own (the model's initial difficulty plus a
//    normal offset, sigma 1.5). The scheduler knows none of this: it starts from the default
//    weights and a place's difficulty as the answers show it.
//  - At a first meeting a place is known beforehand with a probability drawn per place (0..40 %);
//    afterwards every answer is right with the true recall of that day, and the true memory moves
//    by the answer (a wrong answer is followed by the right name, as the test window shows it).
//  - One session a day, at most one answer per place a day.
// Policies:
//  - model:  the review scheduler at a target of 90 %: every place whose predicted recall has
//            fallen below 90 % (lowest first), in rounds of one map; the weights are fitted to
//            the pupil's own answers on days 20 and 40 once the history is long enough.
//  - missed: what "Do powtórki" does without the model: every place whose last answer was
//            wrong is asked again the next day; a place answered right leaves the list. As a
//            pupil finds forgotten places only by taking a map test again, each test is also
//            retaken whole every week (a weekly test per map is what teachers set).
//  - fixed:  each place asked 1, 3, 7, 14 and 30 days after its first meeting, then every 30 days.
// Recall: the true probability of recall of every place met so far, taken every day before the
// session from day 21 (all places met) to day 60, averaged: what a surprise test on a random day
// would find. Printed beside it: the true recall of the places at the moment they are asked again
// (days 21..60), which is what the model's target sets (a place comes due as its predicted recall
// falls below the target, so between reviews the recall runs above it). Reviews: every answer
// after a place's first meeting. The model is also run at targets of 80 and 85 % to compare the
// policies at equal recall.
// Prediction quality: the model's predicted recall of each answer of days 41..60, made before the
// answer with the weights fitted on day 40 (and with the default weights), against the answer:
// log loss and a calibration table, for the answers of the model policy (asked when predicted near
// the target) and for those of the fixed intervals (spread over every recall; the model watches).
//
// Usage: bench_review [pupils] (default 20). Asserts nothing.

#include "memory/memoryfit.h"
#include "memory/reviewscheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace Memory;

namespace {

constexpr int Days = 60;
constexpr int Tests = 12;
constexpr int Markers = 17;
constexpr int Maps = 3;
constexpr int Places = Tests * Markers;
constexpr int NewPerDay = 10;
constexpr int AllMetDay = (Places + NewPerDay - 1) / NewPerDay; // 21
constexpr double Target = 0.9;
const QDate Start(2026, 9, 1);

struct Place
{
    ItemKey key;
    ItemPlace where;
    double difficultyOffset = 0;
    double prior = 0;
};

// One simulated pupil: the places and the true memory of each.
struct Pupil
{
    MemoryModel truth;
    QList<Place> places;
    QList<MemoryState> memory; // true state per place
};

Pupil makePupil(int n, QRandomGenerator &random)
{
    const Weights lo = Weights::lowerBounds(), hi = Weights::upperBounds();
    Weights w = Weights::defaults();
    for (int i = 0; i < Weights::Count; ++i) {
        // Box-Muller normal.
        const double z = std::sqrt(-2 * std::log(1 - random.generateDouble())) * std::cos(2 * M_PI * random.generateDouble());
        w[i] = std::clamp(w[i] * std::exp(0.25 * z), lo[i], hi[i]);
    }
    Pupil p{MemoryModel(w), {}, {}};
    const QString pupil = QStringLiteral("uczeń %1").arg(n);
    for (int t = 0; t < Tests; ++t) {
        for (int m = 1; m <= Markers; ++m) {
            Place place;
            const QString map = QStringLiteral("mapa %1").arg(t % Maps);
            place.key = ItemKey::of(pupil, map, QStringLiteral("miejsce %1-%2").arg(t).arg(m));
            place.where = {QStringLiteral("test %1").arg(t), m};
            const double z = std::sqrt(-2 * std::log(1 - random.generateDouble())) * std::cos(2 * M_PI * random.generateDouble());
            place.difficultyOffset = 1.5 * z;
            place.prior = 0.4 * random.generateDouble();
            p.places.append(place);
        }
    }
    p.memory.resize(Places);
    return p;
}

// One answer of the pupil to place i on `day`: right with the true recall (at a first meeting,
// with the place's prior), the true memory moved by it.
bool answer(Pupil &p, int i, const QDate &day, QRandomGenerator &random, double *recall = nullptr)
{
    MemoryState &s = p.memory[i];
    const bool first = s.isNew();
    const double r = first ? p.places[i].prior : MemoryModel::recallOn(s, day);
    if (recall)
        *recall = r;
    const bool right = random.generateDouble() < r;
    s = p.truth.review(s, day, right ? Rating::Good : Rating::Again);
    if (first)
        s.difficulty = std::clamp(s.difficulty + p.places[i].difficultyOffset, 1.0, 10.0);
    return right;
}

struct Measure
{
    double recallSum = 0;
    int recallDays = 0;
    long reviews = 0;
    // True recall of the places asked again from day 21, at the moment asked.
    double reviewRecallSum = 0;
    long laterReviews = 0;
    double recall() const { return recallDays ? 100 * recallSum / recallDays : 0; }
    double recallWhenAsked() const { return laterReviews ? 100 * reviewRecallSum / laterReviews : 0; }
};

// The daily probe: mean true recall of the places met so far.
void probe(const Pupil &p, const QDate &day, Measure *m)
{
    double sum = 0;
    int met = 0;
    for (const MemoryState &s : p.memory) {
        if (s.isNew())
            continue;
        sum += MemoryModel::recallOn(s, day);
        ++met;
    }
    if (met) {
        m->recallSum += sum / met;
        ++m->recallDays;
    }
}

// Runs one pupil through the 60 days; `ask` answers the day's chosen places (the policy calls it).
// New places are met first each day; then `review(day)` picks what the policy asks again.
void run(Pupil &p, QRandomGenerator &random, Measure *m, const std::function<void(int, const QDate &, bool)> &seen,
         const std::function<QList<int>(const QDate &)> &review)
{
    int next = 0;
    for (int d = 0; d < Days; ++d) {
        const QDate day = Start.addDays(d);
        if (d >= AllMetDay)
            probe(p, day, m);
        for (int k = 0; k < NewPerDay && next < Places; ++k, ++next)
            seen(next, day, answer(p, next, day, random));
        for (int i : review(day)) {
            double r = 0;
            const bool right = answer(p, i, day, random, &r);
            ++m->reviews;
            if (d >= AllMetDay) {
                m->laterReviews += 1;
                m->reviewRecallSum += r;
            }
            seen(i, day, right);
        }
    }
}

struct Prediction
{
    double fitted;   // predicted recall with the weights fitted on day 40
    double defaults; // the same with the default weights
    bool right;
};

// What the model makes of one pupil's answers: each place's state, with the weights fitted to
// the answers so far on days 20 and 40 (when the history is long enough). After the day-40 fit
// every answer is first predicted, with the fitted and with the default weights: held-out
// answers, which no fit has seen.
class Observer
{
public:
    Observer(const Pupil &pupil, QList<Prediction> *heldOut, int *fits) : m_pupil(pupil), m_heldOut(heldOut), m_fits(fits) {}

    const ItemMemories &memories() const { return m_memories; }

    void newDay(const QDate &day)
    {
        const int d = int(Start.daysTo(day));
        if (d != 20 && d != 40)
            return;
        const FitResult fit = MemoryFit(histories(m_log)).fit();
        if (fit.fitted) {
            ++*m_fits;
            m_model = MemoryModel(fit.weights);
            m_memories = buildMemories(m_log, m_model);
        }
        m_predicting = d == 40;
    }

    void seen(int i, const QDate &day, bool right)
    {
        const Place &place = m_pupil.places[i];
        ReviewEvent e;
        e.item = place.key;
        e.place = place.where;
        e.at = QDateTime(day, QTime(10, 0));
        e.correct = right;
        m_log.append(e);
        ItemMemory &mem = m_memories[place.key];
        MemoryState &plain = m_defaults[place.key];
        if (m_predicting && !mem.state.isNew())
            m_heldOut->append({MemoryModel::recallOn(mem.state, day), MemoryModel::recallOn(plain, day), right});
        if (mem.state.isNew()) {
            mem.key = place.key;
            mem.firstReview = day;
            mem.places = {place.where};
        }
        const Rating g = ratingFor(e, false);
        mem.state = m_model.review(mem.state, day, g);
        mem.lastCorrect = right;
        plain = MemoryModel().review(plain, day, g);
    }

private:
    const Pupil &m_pupil;
    QList<Prediction> *m_heldOut;
    int *m_fits;
    MemoryModel m_model;
    ItemMemories m_memories;
    QHash<ItemKey, MemoryState> m_defaults;
    QList<ReviewEvent> m_log;
    bool m_predicting = false;
};

// The model policy: the scheduler on the observer's view of the pupil.
void runModel(Pupil &p, double target, QRandomGenerator &random, Measure *m, QList<Prediction> *heldOut, int *fits)
{
    QHash<ItemKey, int> index;
    for (int i = 0; i < Places; ++i)
        index.insert(p.places[i].key, i);
    const ReviewScheduler scheduler(SchedulerOptions{target, 0, Markers});
    Observer observer(p, heldOut, fits);
    const auto seen = [&](int i, const QDate &day, bool right) { observer.seen(i, day, right); };
    const auto review = [&](const QDate &day) {
        observer.newDay(day);
        // (Places met today are at recall 1: never due the same day.)
        QList<int> out;
        for (const ReviewRound &round : scheduler.rounds(observer.memories(), {}, day))
            for (const ItemKey &key : round.items)
                out.append(index.value(key));
        return out;
    };
    run(p, random, m, seen, review);
}

void runMissed(Pupil &p, QRandomGenerator &random, Measure *m)
{
    QList<bool> wrong(Places, false);
    QList<QDate> metOn(Places);
    QList<QDate> lastAsked(Places);
    const auto seen = [&](int i, const QDate &day, bool right) {
        wrong[i] = !right;
        if (!metOn[i].isValid())
            metOn[i] = day;
        lastAsked[i] = day;
    };
    const auto review = [&](const QDate &day) {
        QList<int> out;
        for (int t = 0; t < Tests; ++t) {
            // A test is retaken whole a week after it was last taken whole (its first meeting
            // counts as taking it).
            const QDate taken = metOn[t * Markers + Markers - 1];
            const bool retake = taken.isValid() && taken.daysTo(day) > 0 && taken.daysTo(day) % 7 == 0;
            for (int k = 0; k < Markers; ++k) {
                const int i = t * Markers + k;
                if (lastAsked[i] != day && (retake || (wrong[i] && metOn[i].isValid())))
                    out.append(i);
            }
        }
        return out;
    };
    run(p, random, m, seen, review);
}

// Fixed intervals; the model watches (its predictions of these answers, spread over every
// recall, are the second held-out set).
void runFixed(Pupil &p, QRandomGenerator &random, Measure *m, QList<Prediction> *heldOut, int *fits)
{
    QList<QDate> metOn(Places);
    Observer observer(p, heldOut, fits);
    const auto seen = [&](int i, const QDate &day, bool right) {
        if (!metOn[i].isValid())
            metOn[i] = day;
        observer.seen(i, day, right);
    };
    const auto review = [&](const QDate &day) {
        observer.newDay(day);
        QList<int> out;
        for (int i = 0; i < Places; ++i) {
            if (!metOn[i].isValid())
                continue;
            const qint64 age = metOn[i].daysTo(day);
            if (age == 1 || age == 3 || age == 7 || age == 14 || (age >= 30 && age % 30 == 0))
                out.append(i);
        }
        return out;
    };
    run(p, random, m, seen, review);
}

// Log loss of the held-out answers (fitted weights, default weights, a constant guess) and the
// fitted weights' calibration table.
void report(const char *title, const QList<Prediction> &answers)
{
    double fitted = 0, defaults = 0;
    int right = 0;
    const auto loss = [](double p, bool right) {
        p = std::clamp(p, 1e-6, 1 - 1e-6);
        return right ? -std::log(p) : -std::log(1 - p);
    };
    for (const Prediction &p : answers) {
        fitted += loss(p.fitted, p.right);
        defaults += loss(p.defaults, p.right);
        right += p.right ? 1 : 0;
    }
    const double n = double(std::max<qsizetype>(1, answers.size()));
    const double base = std::clamp(right / n, 1e-6, 1 - 1e-6);
    std::printf("%s: %lld held-out answers, %.1f %% right; log loss %.4f fitted weights, %.4f default weights, "
                "%.4f a constant %.1f %%\n",
                title, static_cast<long long>(answers.size()), 100 * base, fitted / n, defaults / n,
                loss(base, true) * base + loss(base, false) * (1 - base), 100 * base);
    std::printf("  predicted recall   answers   mean predicted   share right\n");
    const double edges[] = {0, 0.5, 0.7, 0.8, 0.85, 0.9, 0.95, 1.0001};
    for (size_t b = 0; b + 1 < std::size(edges); ++b) {
        int count = 0, ok = 0;
        double sum = 0;
        for (const Prediction &p : answers) {
            if (p.fitted >= edges[b] && p.fitted < edges[b + 1]) {
                ++count;
                sum += p.fitted;
                ok += p.right ? 1 : 0;
            }
        }
        if (count)
            std::printf("  %3.0f-%3.0f %%        %7d   %13.1f %%   %9.1f %%\n", 100 * edges[b],
                        std::min(100.0, 100 * edges[b + 1]), count, 100 * sum / count, 100.0 * ok / count);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pupils = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    QElapsedTimer clock;
    clock.start();

    // The model at its target, and at lower targets to compare the policies at equal recall.
    const double lowerTargets[] = {0.8, 0.85};
    Measure model, missed, fixed, lower[std::size(lowerTargets)];
    QList<Prediction> modelAnswers, fixedAnswers, unused;
    int fits = 0, moreFits = 0;
    for (int n = 0; n < pupils; ++n) {
        // The same pupil (weights, places, luck) under each policy.
        QRandomGenerator make(1000 + n);
        const Pupil pupil = makePupil(n, make);
        Pupil a = pupil, b = pupil, c = pupil;
        QRandomGenerator ra(n), rb(n), rc(n);
        runModel(a, Target, ra, &model, &modelAnswers, &fits);
        runMissed(b, rb, &missed);
        runFixed(c, rc, &fixed, &fixedAnswers, &moreFits);
        for (size_t t = 0; t < std::size(lowerTargets); ++t) {
            Pupil d = pupil;
            QRandomGenerator rd(n);
            runModel(d, lowerTargets[t], rd, &lower[t], &unused, &moreFits);
        }
    }

    std::printf("%d simulated pupils, %d places each, %d days (%.1f s); under the model policy the weights were "
                "fitted to %d of %d histories (days 20 and 40)\n",
                pupils, Places, Days, clock.elapsed() / 1000.0, fits, 2 * pupils);
    report("answers of days 41-60, model policy", modelAnswers);
    report("answers of days 41-60, fixed intervals (the model watching)", fixedAnswers);

    // Recall at the daily probe (what a pupil knows on a random day), and the true recall of the
    // places at the moment they were asked again (what the target sets for the model: a place
    // comes due as its predicted recall falls below it).
    std::printf("policy            recall (daily probe)   recall when asked again   reviews\n");
    const auto row = [](const QString &name, const Measure &m) {
        std::printf("%-17s %17.1f %% %23.1f %% %9ld\n", qPrintable(name), m.recall(), m.recallWhenAsked(), m.reviews);
    };
    row(QStringLiteral("model, 90 %"), model);
    for (size_t t = 0; t < std::size(lowerTargets); ++t)
        row(QStringLiteral("model, %1 %").arg(100 * lowerTargets[t]), lower[t]);
    row(QStringLiteral("missed"), missed);
    row(QStringLiteral("fixed"), fixed);

    const auto line = [&](const char *name, const Measure &m) {
        std::printf("policy=%s recall=%.1f target=%.0f reviews=%ld\n", name, m.recall(), 100 * Target, m.reviews);
    };
    line("model", model);
    line("missed", missed);
    line("fixed", fixed);
    return 0;
}
