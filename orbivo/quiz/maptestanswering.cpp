// Answering in the test window: picking a name, placing it by mouse or by keyboard, undoing, and
// the right answers shown after the result.

#include "quiz/maptestwindow.h"

#include "quiz/catalogue.h"
#include "quiz/markerwidgets.h"
#include "quiz/zoompolicy.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/sound.h"
#include "platform/system.h"
#include "quiz/series.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>


namespace {
const QString NoPick = QStringLiteral("Wybrano:?");
} // namespace

// ---------------------------------------------------------------- answering

void MapTestWindow::setHint(const QString &text)
{
    hint->setText(text);
    hint->repaint();
}

void MapTestWindow::setUndoEnabled(bool enabled)
{
    undoAction->setEnabled(enabled);
    undoItem->setEnabled(enabled);
}

void MapTestWindow::pickName(int slot)
{
    if (slot < 1 || slot > Slots)
        return;
    if (m_run->studying()) {
        pointAt(slot); // the study list holds marker k's name in slot k
        return;
    }
    setHint(QStringLiteral("Wybrano: ") + nameSlots[slot]->text());
}

// The keyboard moves through the free names (slots still holding a name), in a ring.
void MapTestWindow::moveNameFocus(int step)
{
    if (!m_pausing && m_keys.moveFocus(step))
        showSlotFocus();
}

void MapTestWindow::showSlotFocus()
{
    for (int k = 1; k <= Slots; ++k)
        namesPanel->setSlotFocused(k, k == m_keys.focusedSlot() && !nameSlots[k]->text().isEmpty());
}

void MapTestWindow::cancelPick()
{
    m_keys.cancelPick();
    setHint(NoPick);
}

void MapTestWindow::showTyped()
{
    setHint(QStringLiteral("Wybrano: ") + nameSlots[m_keys.pickedSlot()]->text() + QStringLiteral(" → pole ")
            + m_keys.typedMarker());
}

void MapTestWindow::placeTyped()
{
    const int typed = m_keys.typedMarker().toInt();
    const int marker = m_run->markerForNumber(typed);
    const int slot = m_keys.pickedSlot();
    if (marker < 1 || marker > round().markerCount()) {
        m_keys.clearTyped(); // the name stays picked
        setHint(QStringLiteral("Nie ma pola o numerze ") + QString::number(typed));
        return;
    }
    m_keys.cancelPick();
    dropName(marker, slot);
    // The keyboard goes on to the next free name.
    if (!m_run->isClosed() && nameSlots[slot]->text().isEmpty())
        moveNameFocus(1);
}

void MapTestWindow::showRightAnswers()
{
    if (!m_run->canShowAnswers())
        return;
    for (int k = 1; k <= round().markerCount(); ++k) {
        if (mapPanel->judgedWrong(k)) {
            markers[k]->setCorrection(round().rightName(k));
            mapPanel->showCorrection(k, round().rightName(k));
        }
    }
    mapPanel->updateAccessibleNames();
}

void MapTestWindow::dropName(int marker, int slot)
{
    if (marker < 1 || marker > Slots || slot < 1 || slot > Slots || m_pausing || !m_run->takesAnswers())
        return;
    setHint(NoPick);
    const QuizRound::Drop drop = m_run->place(marker, slot);
    if (drop == QuizRound::Drop::Refused) {
        setHint(QStringLiteral("TEST ZAKOŃCZONY"));
        return;
    }
    if (drop == QuizRound::Drop::Invalid)
        return;
    mapPanel->resetVerdict(marker);
    mapPanel->showAnswered(marker, true);
    markers[marker]->setText(round().markerText(marker));
    nameSlots[slot]->showName(round().slotText(slot));
    if (slot == m_keys.focusedSlot() && nameSlots[slot]->text().isEmpty())
        namesPanel->setSlotFocused(slot, false);
    mapPanel->updateAccessibleNames();
    setUndoEnabled(true);
    Sound::playIfExists(m_settings.dropSound());
    if (drop == QuizRound::Drop::Last)
        showResult();
}

void MapTestWindow::showMarkerValue(int marker)
{
    if (marker < 1 || marker > Slots)
        return;
    const QString caption = markers[marker]->text();
    const QString value = caption.isEmpty() ? QStringLiteral("Nie zaznaczono jeszcze wartości") : caption;
    Msg::plain(m_session.testTitle() + QStringLiteral("\r\n") + QStringLiteral("Wartość pola: ")
               + Ascii::upper(value));
}

void MapTestWindow::undo()
{
    int marker = 0;
    if (!m_run->undo(&marker)) {
        Msg::plain(QStringLiteral("Operacja: Cofnij zaznaczenie, obecnie nie jest dostępna"));
        return;
    }
    mapPanel->resetVerdict(marker);
    showRound();
    setHint(NoPick);
}
