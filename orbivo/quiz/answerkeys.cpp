/*
 * Turns key presses of a quiz into actions, keeping the focused slot, the picked slot and the
 * digits typed so far. press() looks at modifier combinations first, then at the keys of a pending
 * pick, then at the general keys, so Escape cancels a pick if there is one and aborts otherwise.
 * It places nothing itself: on Place the pick and the digits stay set for the caller to read and
 * clear.
 */
#include "answerkeys.h"

#include "quiz/quizround.h"

AnswerKeys::Action AnswerKeys::press(int key, Qt::KeyboardModifiers modifiers)
{
    // Digits and Enter on the number pad carry this flag; left in, it would fail the NoModifier
    // test below and they would be turned away.
    modifiers &= ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key == Qt::Key_0)
        return Action::NaturalSize;
    if ((modifiers & ~Qt::ShiftModifier) == Qt::ControlModifier) {
        if (key == Qt::Key_Plus || key == Qt::Key_Equal)
            return Action::ZoomIn;
        if (key == Qt::Key_Minus || key == Qt::Key_Underscore)
            return Action::ZoomOut;
    }
    if (key == Qt::Key_Backtab && (modifiers == Qt::ShiftModifier || modifiers == Qt::NoModifier))
        return moveFocus(-1) ? Action::FocusMoved : Action::Done;
    if (modifiers != Qt::NoModifier)
        return Action::NotMine;
    // A picked name waits for its marker's number.
    if (m_picked != 0) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) {
            // A third digit is taken but dropped: typing 1, 2, 3 leaves "12".
            if (m_typed.size() < 2)
                m_typed += QChar('0' + (key - Qt::Key_0));
            return Action::Typing;
        }
        switch (key) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            return Action::Typing;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return Action::Place;
        case Qt::Key_Escape:
            cancelPick();
            return Action::Cancelled;
        default:
            // Tab, the arrows and the function keys go on to the switch below, so the focus can
            // move while the pick stays.
            break;
        }
    }
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Down:
    case Qt::Key_Right:
        return moveFocus(1) ? Action::FocusMoved : Action::Done;
    case Qt::Key_Up:
    case Qt::Key_Left:
        return moveFocus(-1) ? Action::FocusMoved : Action::Done;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focus == 0 || m_round.slotText(m_focus).isEmpty())
            return Action::Done;
        m_picked = m_focus;
        m_typed.clear();
        return Action::Picked;
    case Qt::Key_F1:
        return Action::Help;
    case Qt::Key_F2:
        return Action::Legend;
    case Qt::Key_F3:
        return Action::OtherTest;
    case Qt::Key_F4:
        return Action::Result;
    case Qt::Key_F5:
    case Qt::Key_Escape:
        return Action::Abort;
    case Qt::Key_F6:
        return Action::Filter;
    default:
        return Action::NotMine;
    }
}

bool AnswerKeys::moveFocus(int step)
{
    const int n = m_round.markerCount();
    int slot = m_focus;
    // At most n steps, so a ring without names ends in false with the focus unchanged. With 5
    // markers, 5 + 1 wraps to 1, and stepping back from the initial 0 gives -1, which wraps to 5.
    // A lone name finds itself again.
    for (int tries = 0; tries < n; ++tries) {
        slot += step;
        if (slot > n)
            slot = 1;
        if (slot < 1)
            slot = n;
        if (!m_round.slotText(slot).isEmpty()) {
            m_focus = slot;
            return true;
        }
    }
    return false;
}

void AnswerKeys::cancelPick()
{
    m_picked = 0;
    m_typed.clear();
}

void AnswerKeys::reset()
{
    cancelPick();
    m_focus = 0;
}
