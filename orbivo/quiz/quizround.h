#pragma once
// One attempt at a map test, without any widget: the markers with the names the pupil placed,
// the shuffled names still to place, placing and undoing, and judging into an Outcome. The test
// window draws a round and forwards the pupil's gestures to it.

#include "quiz/outcome.h"
#include "quiz/testfiles.h"

#include <QStringList>
#include <functional>

class QuizRound
{
public:
    // A source of random numbers: returns a number in [0, bound).
    using Random = std::function<int(int bound)>;

    static constexpr int Slots = TestData::Capacity;

    // The system's random source unless another is given (tests fix the order with their own).
    explicit QuizRound(Random random = {});

    // Starts a round on loaded test data: every marker empty, the names shuffled into the name
    // slots, nothing to undo, not finished. removeNames: a placed name leaves its slot, and the last drop
    // ends the test.
    void start(const TestData &data, bool removeNames);
    // Forgets the round (no markers, no names).
    void clear();

    const TestData &data() const { return m_data; }
    int markerCount() const;
    void setRemoveNames(bool on) { m_removeNames = on; }

    // The names in file order, and the order they were shuffled into the name slots.
    const QStringList &names() const { return m_names; }
    const QStringList &shuffled() const { return m_shuffled; }

    // The text of name slot 1..17 (empty once placed with name removal, or outside the test).
    QString slotText(int slot) const;
    // The text placed on marker 1..17, and whether the pupil has dropped anything on it.
    QString markerText(int marker) const;
    bool markerAnswered(int marker) const;

    // The right name of marker 1..N: the name with the marker's code.
    QString rightName(int marker) const;

    // The drops still expected before the last drop ends the test.
    int remainingDrops() const { return m_data.remainingDrops; }

    enum class Drop {
        Invalid,  // marker or slot out of range: nothing changed
        Refused,  // the test is finished: nothing changed
        Placed,   // the name stands on the marker
        Last,     // placed, and it was the last drop: the test ends
    };
    // Drops the text of a name slot onto a marker.
    Drop place(int marker, int slot);

    bool canUndo() const { return m_last.slot != 0; }
    // Undoes the last drop; the marker whose drop was undone in *marker (0: none). False when
    // there is nothing to undo.
    bool undo(int *marker = nullptr);
    // Forgets the last drop, so that it can no longer be undone.
    void forgetUndo() { m_last = LastDrop(); }

    // While finished, drops are refused (the result is being shown).
    bool finished() const { return m_finished; }
    void setFinished(bool finished) { m_finished = finished; }

    // Judges every marker: right when the name on it is the name with its marker code.
    Outcome judge(const QString &title, int seconds) const;

private:
    struct LastDrop
    {
        int slot = 0;     // name slot of the last drop, 0: nothing to undo
        int marker = 0;
        QString name;     // the text dropped
        QString previous; // the marker's text before the drop
    };

    Random m_random;
    TestData m_data;
    QStringList m_names;
    QStringList m_shuffled;
    QString m_slots[Slots + 1];
    QString m_markers[Slots + 1];
    bool m_answered[Slots + 1] = {};
    LastDrop m_last;
    bool m_removeNames = true;
    bool m_finished = false;
};
