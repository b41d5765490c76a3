// The test window in the study mode and in practice rounds: the map with its answers, the
// highlighted marker, the rounds of the markers that were missed.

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


// ---------------------------------------------------------------- study and practice

void MapTestWindow::showStudy()
{
    // Runs after showRound() in layOutMarkers() and overwrites what that drew: each marker carries
    // its right name as if answered, and slot 3 reads "3. " and the name of marker 3.
    const int n = round().markerCount();
    m_run->startStudy();
    for (int k = 1; k <= n; ++k) {
        const QString name = round().rightName(k);
        markers[k]->setText(name);
        mapPanel->showAnswered(k, true);
        nameSlots[k]->showName(QStringLiteral("%1. %2").arg(k).arg(name));
        namesPanel->setSlotFocused(k, false);
    }
    namesPanel->setStudy(true);
    // Study has nothing to judge or undo, so the toolbar and menu actions of these commands go off
    // together.
    for (QAction *a : {resultAction, resultItem, undoAction, undoItem, answersAction, practiceAction})
        a->setEnabled(false);
    mapPanel->updateAccessibleNames();
    setHint(QStringLiteral("Nauka: kliknij pole lub wpisz jego numer"));
}

void MapTestWindow::pointAt(int marker)
{
    // Clicks on markers arrive here in every mode; when the run does not take the marker, the
    // click changes nothing.
    if (m_run->pointAt(marker))
        showPointed();
}

// Shows the marker the study mode points at, and its name.
void MapTestWindow::showPointed()
{
    const int marker = m_run->studyMarker();
    if (marker < 1)
        return;
    mapPanel->highlight(marker);
    // Goes through all slots, so the slot of the marker shown before loses its focus look.
    for (int k = 1; k <= round().markerCount(); ++k)
        namesPanel->setSlotFocused(k, k == marker);
    setHint(QStringLiteral("%1: %2").arg(marker).arg(round().rightName(marker)));
}

void MapTestWindow::updatePracticeCommand()
{
    practiceAction->setEnabled(m_run->canPractise());
}

void MapTestWindow::practiseMissed()
{
    if (!m_run->practiseMissed())
        return;
    // Practice goes straight to layOutMarkers(), past loadTest(), so the texts are not read again
    // and the clock stays stopped.
    clock->stop();
    // showResult() turned these off when it judged the last round; the practice round needs them
    // to be judged in turn.
    resultButton->setEnabled(true);
    resultItem->setEnabled(true);
    if (!layOutMarkers())
        return;
    setHint(QStringLiteral("Powtórka: %1 do poprawienia").arg(round().markerCount()));
}

void MapTestWindow::judgePractice(const TestRun::Judgement &judgement)
{
    // Right answers are offered only if something was wrong: with bad = 0 the command is off.
    answersAction->setEnabled(judgement.round.bad > 0);
    updatePracticeCommand();
    System::defaultCursor();
    setHint(judgement.hint);
    if (!judgement.problems.isEmpty())
        emit rememberProblems(judgement.problems);
}
