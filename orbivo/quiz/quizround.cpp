/*
 * Holds the state of one attempt and changes it drop by drop. start copies the test and shuffles
 * its names into slots, place copies a slot's text to a marker and remembers that single drop, and
 * undo reverses it. judge compares the markers with the codes in the test data and changes
 * nothing. Reaching the last drop does not finish the round by itself: the caller does that with
 * setFinished.
 */
#include "quizround.h"

#include "quiz/grades.h"

#include <QRandomGenerator>
#include <QSet>

QuizRound::QuizRound(Random random) : m_random(std::move(random))
{
    if (!m_random)
        m_random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

int QuizRound::markerCount() const
{
    // Clamped because the count is used to index arrays that end at Slots.
    return qBound(0, int(m_data.markerCount), Slots);
}

void QuizRound::clear()
{
    m_data = TestData();
    m_names.clear();
    m_shuffled.clear();
    for (int k = 0; k <= Slots; ++k) {
        m_slots[k].clear();
        m_markers[k].clear();
        m_answered[k] = false;
    }
    m_last = LastDrop();
    m_finished = false;
}

void QuizRound::start(const TestData &data, bool removeNames)
{
    // The round is emptied before the copy, so data must not be a reference to this round's own
    // data().
    clear();
    m_data = data;
    m_removeNames = removeNames;
    const int n = markerCount();
    for (int k = 1; k <= n; ++k)
        m_names.append(TestFiles::nameOf(m_data.names[k]));
    // Names are drawn at random from the file's list until every distinct name has been
    // drawn once; a list with equal names (which the file checks refuse) still ends.
    const int distinct = int(QSet<QString>(m_names.cbegin(), m_names.cend()).size());
    // A name already drawn is simply drawn again, so a custom random source must in time reach
    // every distinct name. With no names the loop is skipped and m_random is not called with 0.
    while (m_shuffled.size() < distinct) {
        const QString &name = m_names.at(m_random(int(m_names.size())));
        if (!m_shuffled.contains(name, Qt::CaseSensitive))
            m_shuffled.append(name);
    }
    // Equal names leave the last slots empty: five markers with four distinct names fill slots 1
    // to 4.
    for (int k = 1; k <= n; ++k)
        m_slots[k] = k - 1 < m_shuffled.size() ? m_shuffled.at(k - 1) : QString();
}

QString QuizRound::slotText(int slot) const
{
    return slot >= 1 && slot <= Slots ? m_slots[slot] : QString();
}

QString QuizRound::markerText(int marker) const
{
    return marker >= 1 && marker <= Slots ? m_markers[marker] : QString();
}

QString QuizRound::rightName(int marker) const
{
    const int n = markerCount();
    // Names may be listed in any order; the code, not the position, ties a name to its marker.
    for (int k = 1; k <= n; ++k) {
        if (TestFiles::codeOf(m_data.names[k]) == TestFiles::markerCode(marker))
            return TestFiles::nameOf(m_data.names[k]);
    }
    return QString();
}

bool QuizRound::markerAnswered(int marker) const
{
    return marker >= 1 && marker <= Slots && m_answered[marker];
}

QuizRound::Drop QuizRound::place(int marker, int slot)
{
    if (marker < 1 || marker > Slots || slot < 1 || slot > Slots)
        return Drop::Invalid;
    if (m_finished)
        return Drop::Refused;
    // Saved before the marker and slot are overwritten, since undo rebuilds both from m_last.
    m_last.previous = m_markers[marker];
    m_last.marker = marker;
    m_last.slot = slot;
    m_last.name = m_slots[slot];
    m_markers[marker] = m_slots[slot];
    m_answered[marker] = true;
    if (m_removeNames)
        m_slots[slot].clear();
    // With name removal, three markers give Placed, Placed, Last. Without it Last is not returned
    // and the count goes on falling.
    if (m_data.remainingDrops <= 1 && m_removeNames)
        return Drop::Last;
    --m_data.remainingDrops;
    return Drop::Placed;
}

bool QuizRound::undo(int *marker)
{
    if (marker)
        *marker = 0;
    if (m_last.slot == 0)
        return false;
    const int m = m_last.marker;
    if (m >= 1 && m <= Slots) {
        // If B was dropped over A, A comes back and the marker stays answered; a marker that was
        // empty becomes unanswered again.
        if (!m_last.previous.isEmpty()) {
            m_markers[m] = m_last.previous;
        } else {
            m_markers[m].clear();
            m_answered[m] = false;
        }
        ++m_data.remainingDrops;
        if (marker)
            *marker = m;
    }
    m_slots[m_last.slot] = m_last.name;
    // Only one drop is remembered, so a second undo in a row returns false.
    m_last = LastDrop();
    return true;
}

Outcome QuizRound::judge(const QString &title, int seconds) const
{
    Outcome o;
    o.title = title;
    o.tasks = markerCount();
    o.seconds = seconds;
    o.time = Grades::timeText(seconds);
    for (int k = 1; k <= o.tasks; ++k) {
        // The placed text is looked up in the test and its code compared with the marker's, so
        // good and bad together equal tasks.
        const bool right = TestFiles::codeOfName(m_data, m_markers[k]) == TestFiles::markerCode(k);
        o.verdicts.append(right);
        o.answers.append({0, k, rightName(k), m_markers[k], right});
        ++(right ? o.good : o.bad);
    }
    const Grades::Grade grade = Grades::forTest(o.tasks, o.good);
    o.grade = grade.text;
    o.gradeIcon = grade.iconFile;
    return o;
}
