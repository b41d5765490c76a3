#pragma once
// The keys of the test window, without any widget: F1..F6, Esc and Ctrl+0 as commands, Ctrl++
// and Ctrl+- as zoom, and answering by keyboard (Tab and the arrows through the free names,
// Enter to pick, the marker's number and Enter to place, Backspace to correct it, Esc to cancel
// the pick).

#include <QString>
#include <Qt>

class QuizRound;

class AnswerKeys
{
public:
    enum class Action {
        NotMine,     // not a key of the window
        Done,        // taken, nothing more to do
        FocusMoved,  // the keyboard is on another name
        Picked,      // the name under the keyboard is picked
        Typing,      // the typed marker number changed
        Place,       // Enter after a number: place the picked name on the typed marker
        Cancelled,   // the pick is cancelled
        NaturalSize, // Ctrl+0
        ZoomIn,      // Ctrl++ (Ctrl+= on keyboards where + needs Shift)
        ZoomOut,     // Ctrl+-
        Help,        // F1
        Legend,      // F2
        OtherTest,   // F3
        Result,      // F4
        Abort,       // F5, Esc
        Filter,      // F6
    };

    explicit AnswerKeys(const QuizRound &round) : m_round(round) {}

    Action press(int key, Qt::KeyboardModifiers modifiers);

    int focusedSlot() const { return m_focus; }
    int pickedSlot() const { return m_picked; }
    QString typedMarker() const { return m_typed; }

    // Moves the keyboard through the free names (slots still holding a name), in a ring.
    bool moveFocus(int step);
    void cancelPick();
    void clearTyped() { m_typed.clear(); }
    // Forgets focus and pick (a new round).
    void reset();

private:
    const QuizRound &m_round;
    int m_focus = 0;
    int m_picked = 0;
    QString m_typed;
};
