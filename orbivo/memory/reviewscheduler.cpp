/*
 * Turns a pupil's item memories into the day's practice rounds and into recall predictions for a
 * test. Due items and a capped number of new ones are joined into one list ordered by urgency, and
 * a greedy pass then cuts that list into rounds, each taken from one test on one map. The object
 * holds nothing but its options, so a result depends only on them and on the arguments. The
 * forecast functions are static: they add up predicted recall over a test's places instead of
 * choosing items.
 */
#include "reviewscheduler.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Memory {

ReviewScheduler::ReviewScheduler(const SchedulerOptions &options) : m_options(options) {}

QList<DueItem> ReviewScheduler::dueItems(const ItemMemories &memories, const QDate &day) const
{
    QList<DueItem> due;
    for (const ItemMemory &m : memories) {
        if (m.state.isNew())
            continue;
        const double r = MemoryModel::recallOn(m.state, day);
        // The comparison is strict: at the default target 0.9 an item at 0.89 is due, one at
        // exactly 0.9 is not.
        if (r < m_options.targetRecall)
            due.append({m.key, r});
    }
    // The memories come out of a hash in no fixed order, so equal recalls are ordered by key to
    // give the same list each time.
    std::sort(due.begin(), due.end(), [](const DueItem &a, const DueItem &b) {
        return a.recall != b.recall ? a.recall < b.recall : a.key < b.key;
    });
    return due;
}

int ReviewScheduler::newAllowance(const ItemMemories &memories, const QDate &day) const
{
    int metToday = 0;
    for (const ItemMemory &m : memories)
        metToday += m.firstReview == day ? 1 : 0;
    // With 10 a day and 4 met today, 6 are left; with 12 met the answer is 0, not -2.
    return std::max(0, m_options.newPerDay - metToday);
}

namespace {

struct Pending
{
    ItemKey key;
    QList<ItemPlace> places;
    bool isNew = false;
};

} // namespace

QList<ReviewRound> ReviewScheduler::rounds(const ItemMemories &memories, const QList<NewItem> &candidates,
                                           const QDate &day) const
{
    // Everything to ask today, most urgent first.
    QList<Pending> pending;
    for (const DueItem &d : dueItems(memories, day)) {
        const ItemMemory &m = memories[d.key];
        // The round loop below needs a place for each pending item, because the round's test is
        // picked from the places of its first item.
        if (!m.places.isEmpty())
            pending.append({d.key, m.places, false});
    }
    int allowance = newAllowance(memories, day);
    QSet<ItemKey> taken;
    for (const NewItem &n : candidates) {
        if (allowance <= 0)
            break;
        // A candidate listed under two tests spends the allowance once and keeps the place that
        // came first.
        if (memories.contains(n.key) || taken.contains(n.key))
            continue;
        taken.insert(n.key);
        pending.append({n.key, {n.place}, true});
        --allowance;
    }

    // A size of 0 or less would place nothing and produce empty rounds, so it counts as 1.
    const int size = std::max(1, m_options.roundSize);
    QList<ReviewRound> out;
    QList<bool> placed(pending.size(), false);
    for (int first = 0; first < pending.size(); ++first) {
        if (placed[first])
            continue;
        // The most urgent item left opens a round on its map; the round's test is the one of that
        // map asking most of the items left, the most urgent item's own tests winning ties.
        const QString map = pending[first].key.map;
        QHash<QString, int> asks;
        // Items before `first` are already placed, so counting can start here.
        for (int i = first; i < pending.size(); ++i) {
            if (placed[i] || pending[i].key.map != map)
                continue;
            for (const ItemPlace &p : pending[i].places)
                ++asks[p.testKey];
        }
        QString test;
        int most = -1;
        for (const ItemPlace &p : pending[first].places) {
            // Only a higher count replaces the choice, so on a tie the place listed earlier wins:
            // counts of 3, 5 and 5 pick the second test.
            if (asks.value(p.testKey) > most) {
                most = asks.value(p.testKey);
                test = p.testKey;
            }
        }
        ReviewRound round;
        round.map = map;
        round.testKey = test;
        QSet<int> markers;
        // The first item always finds its marker here, since the test is one of its own; so each
        // round places at least one item and the outer loop moves on.
        for (int i = first; i < pending.size() && round.markers.size() < size; ++i) {
            if (placed[i] || pending[i].key.map != map)
                continue;
            for (const ItemPlace &p : pending[i].places) {
                // If another item of this round already holds the marker, the item tries its other
                // places, and failing that waits for a later round.
                if (p.testKey != test || markers.contains(p.marker))
                    continue;
                markers.insert(p.marker);
                round.markers.append(p.marker);
                round.items.append(pending[i].key);
                round.newItems += pending[i].isNew ? 1 : 0;
                placed[i] = true;
                break;
            }
        }
        out.append(round);
    }
    return out;
}

Forecast ReviewScheduler::forecast(const ItemMemories &memories, const QString &pupil, const QString &map,
                                   const QStringList &names, const QDate &day)
{
    Forecast f;
    QSet<ItemKey> counted;
    for (const QString &name : names) {
        const ItemKey key = ItemKey::of(pupil, map, name);
        // Names that normalise to the same key count once, in both the total and the expected
        // number.
        if (counted.contains(key))
            continue;
        counted.insert(key);
        ++f.items;
        const auto it = memories.constFind(key);
        // An item never answered stays in `items` but adds nothing to `expected`: of 20 places, 15
        // seen at 0.8 each expect 12, a share of 0.6.
        if (it == memories.constEnd() || it->state.isNew())
            continue;
        ++f.seen;
        f.expected += MemoryModel::recallOn(it->state, day);
    }
    return f;
}

double ReviewScheduler::classShare(const QList<Forecast> &pupils)
{
    double sum = 0;
    int n = 0;
    for (const Forecast &f : pupils) {
        if (f.items == 0)
            continue;
        // Each pupil weighs the same whatever the number of places: shares of 0.5 and 1.0 give
        // 0.75. With no pupil left to count the result is 0.
        sum += f.share();
        ++n;
    }
    return n ? sum / n : 0;
}

} // namespace Memory
