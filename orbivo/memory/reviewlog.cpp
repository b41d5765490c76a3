#include "reviewlog.h"

#include <algorithm>

namespace Memory {

ItemKey ItemKey::of(const QString &pupil, const QString &map, const QString &asked)
{
    return {pupil, normalisedMap(map), normalisedName(asked)};
}

QString ItemKey::normalisedName(const QString &name)
{
    return name.simplified().toCaseFolded();
}

QString ItemKey::normalisedMap(const QString &map)
{
    return map.trimmed().toCaseFolded();
}

bool ItemKey::operator<(const ItemKey &o) const
{
    if (pupil != o.pupil)
        return pupil < o.pupil;
    if (map != o.map)
        return map < o.map;
    return name < o.name;
}

size_t qHash(const ItemKey &key, size_t seed)
{
    return qHashMulti(seed, key.pupil, key.map, key.name);
}

Rating ratingFor(const ReviewEvent &event, bool wrongEarlierToday)
{
    if (!event.correct)
        return Rating::Again;
    if (wrongEarlierToday || event.kind == ReviewEvent::Kind::Study)
        return Rating::Hard;
    return Rating::Good;
}

QDate dayOf(const QDateTime &at)
{
    return at.toLocalTime().date();
}

namespace {

void sortByTime(QList<ReviewEvent> &events)
{
    std::stable_sort(events.begin(), events.end(),
                     [](const ReviewEvent &a, const ReviewEvent &b) { return a.at < b.at; });
}

// Walks the events in time order, telling each one's day and rating.
template<typename F>
void replay(QList<ReviewEvent> &events, F &&visit)
{
    sortByTime(events);
    QHash<ItemKey, QDate> lastWrongDay;
    for (const ReviewEvent &e : std::as_const(events)) {
        if (!e.at.isValid())
            continue;
        const QDate day = dayOf(e.at);
        const bool wrongToday = lastWrongDay.value(e.item) == day;
        visit(e, day, ratingFor(e, wrongToday));
        if (!e.correct)
            lastWrongDay.insert(e.item, day);
    }
}

} // namespace

ItemMemories buildMemories(QList<ReviewEvent> events, const MemoryModel &model)
{
    ItemMemories items;
    replay(events, [&](const ReviewEvent &e, const QDate &day, Rating g) {
        ItemMemory &m = items[e.item];
        if (m.state.isNew()) {
            m.key = e.item;
            m.firstReview = day;
        }
        m.state = model.review(m.state, day, g);
        m.asked = e.asked;
        m.lastCorrect = e.correct;
        m.places.removeAll(e.place);
        m.places.prepend(e.place);
    });
    return items;
}

QHash<ItemKey, ItemHistory> histories(QList<ReviewEvent> events)
{
    QHash<ItemKey, ItemHistory> out;
    replay(events, [&](const ReviewEvent &e, const QDate &day, Rating g) {
        ItemHistory &h = out[e.item];
        h.days.append(day);
        h.ratings.append(g);
    });
    return out;
}

} // namespace Memory
