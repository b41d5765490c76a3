#pragma once
// The answers the memory model learns from, and the state of every item built from them.
//
// An item is one place a pupil learns: the same name asked on the same map is the same item,
// whichever test asks it, so "Wisła" answered in two tests of Poland is remembered once. Which
// map a test asks about is the caller's word (the journal's reader takes the catalogue's region).
// Names are compared with their spacing simplified and letter case folded, maps case folded.
//
// From an answer to a rating: a wrong answer is Again; a right one is Good, except a right answer
// that follows a wrong one on the same item the same day (the right name was just shown) and a
// study-mode self-check "I knew it" (the pupil's own word, no name placed), which are Hard:
// evidence of recall, weaker than placing the name unaided.

#include "memory/memorymodel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace Memory {

struct ItemKey
{
    QString pupil;
    QString map;  // normalised map (region) the place lies on
    QString name; // normalised asked name

    static ItemKey of(const QString &pupil, const QString &map, const QString &asked);
    static QString normalisedName(const QString &name);
    static QString normalisedMap(const QString &map);

    bool operator==(const ItemKey &o) const { return pupil == o.pupil && map == o.map && name == o.name; }
    bool operator!=(const ItemKey &o) const { return !(*this == o); }
    bool operator<(const ItemKey &o) const;
};

size_t qHash(const ItemKey &key, size_t seed = 0);

// Where an item is asked: a test (its catalogue key, or an own test's key) and a marker of it.
struct ItemPlace
{
    QString testKey;
    int marker = 0;
    bool operator==(const ItemPlace &o) const { return testKey == o.testKey && marker == o.marker; }
};

// One answer to one marker.
struct ReviewEvent
{
    enum class Kind { Test, Practice, Study, Classroom };

    ItemKey item;
    ItemPlace place;
    QString asked;   // the name as the test spells it
    QDateTime at;
    bool correct = false;
    Kind kind = Kind::Test;
};

// The rating of an answer; `wrongEarlierToday`: the same item was answered wrongly earlier that day.
Rating ratingFor(const ReviewEvent &event, bool wrongEarlierToday);

// The pupil's calendar day of a moment (local time).
QDate dayOf(const QDateTime &at);

// One item as the model sees it after its answers.
struct ItemMemory
{
    ItemKey key;
    QString asked;           // the name as last asked
    MemoryState state;
    QList<ItemPlace> places; // every test and marker that asked it, most recently asked first
    QDate firstReview;
    bool lastCorrect = false;
};

using ItemMemories = QHash<ItemKey, ItemMemory>;

// The items' states after all `events` (in any order: they are replayed by time).
ItemMemories buildMemories(QList<ReviewEvent> events, const MemoryModel &model);

// The events of one item, oldest first, as day and rating: what fitting replays.
struct ItemHistory
{
    QList<QDate> days;
    QList<Rating> ratings;
};
QHash<ItemKey, ItemHistory> histories(QList<ReviewEvent> events);

} // namespace Memory
