#pragma once
// The daily reviews of one pupil: which items are due, in which order, in which rounds; and what
// share of a test's places a pupil (or a class) is predicted to recall on a chosen date.
//
// An item is due when its predicted recall today has fallen below the target (90 % unless set
// otherwise). Due items go first, lowest predicted recall first; then new items, a few a day
// (the cap counts the items first met today, so a second review the same day adds none). A
// round is a practice round on one map: the markers of one test, at most a map test's 17; the
// items of a map asked by several tests go to the test that asks most of them, the rest to the
// next such test. Rounds come in the order of their most urgent item.

#include "memory/reviewlog.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace Memory {

struct SchedulerOptions
{
    double targetRecall = 0.9;
    int newPerDay = 10;
    int roundSize = 17;
};

struct DueItem
{
    ItemKey key;
    double recall = 0; // predicted for the day
};

// An item never answered yet that may be introduced, where it is asked.
struct NewItem
{
    ItemKey key;
    ItemPlace place;
};

struct ReviewRound
{
    QString map;
    QString testKey;
    QList<int> markers;   // markers of testKey, most urgent first
    QList<ItemKey> items; // the same items in the same order
    int newItems = 0;     // how many of them are met for the first time
};

// The predicted recall of one test's places on a day.
struct Forecast
{
    int items = 0;        // places of the test
    int seen = 0;         // of them, answered at least once
    double expected = 0;  // expected number recalled (never-answered places count as not recalled)
    double share() const { return items ? expected / items : 0; }
};

class ReviewScheduler
{
public:
    explicit ReviewScheduler(const SchedulerOptions &options = {});
    const SchedulerOptions &options() const { return m_options; }

    // The items (of one pupil's memories) due on `day`, lowest predicted recall first.
    QList<DueItem> dueItems(const ItemMemories &memories, const QDate &day) const;
    int dueCount(const ItemMemories &memories, const QDate &day) const { return int(dueItems(memories, day).size()); }
    // How many new items may still start on `day`.
    int newAllowance(const ItemMemories &memories, const QDate &day) const;
    // The day's rounds: due items, then new ones taken in the order of `candidates` (those already
    // answered are skipped).
    QList<ReviewRound> rounds(const ItemMemories &memories, const QList<NewItem> &candidates, const QDate &day) const;

    // The predicted recall on `day` of the places `names` of a test drawn on `map`, for `pupil`.
    static Forecast forecast(const ItemMemories &memories, const QString &pupil, const QString &map,
                             const QStringList &names, const QDate &day);
    // The class's share: the mean of its pupils' shares (pupils with no places left out).
    static double classShare(const QList<Forecast> &pupils);

private:
    SchedulerOptions m_options;
};

} // namespace Memory
