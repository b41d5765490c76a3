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

void MapTestWindow::setStudyMode()
{
    if (m_session.isClient())
        return; // the teacher decides what a classroom client does
    m_mode = Mode::Study;
}

void MapTestWindow::setPracticeRound(const TestData &data, const QList<Practice::Origin> &origins, const QString &map)
{
    if (m_session.isClient())
        return;
    m_mode = Mode::Practice;
    m_preset = true;
    m_loaded = data;
    m_origins = origins;
    m_map = map;
}

void MapTestWindow::showStudy()
{
    const int n = m_round.markerCount();
    m_round.setFinished(true); // nothing to drop, nothing to judge
    for (int k = 1; k <= n; ++k) {
        const QString name = m_round.rightName(k);
        markers[k]->setText(name);
        mapPanel->showAnswered(k, true);
        nameSlots[k]->showName(QStringLiteral("%1. %2").arg(k).arg(name));
        namesPanel->setSlotFocused(k, false);
    }
    namesPanel->setStudy(true);
    for (QAction *a : {resultAction, resultItem, undoAction, undoItem, answersAction, practiceAction})
        a->setEnabled(false);
    mapPanel->updateAccessibleNames();
    m_studyMarker = 0;
    m_studyTyped.clear();
    setHint(QStringLiteral("Nauka: kliknij pole lub wpisz jego numer"));
}

void MapTestWindow::pointAt(int marker)
{
    if (m_mode != Mode::Study || marker < 1 || marker > m_round.markerCount())
        return;
    m_studyMarker = marker;
    mapPanel->highlight(marker);
    for (int k = 1; k <= m_round.markerCount(); ++k)
        namesPanel->setSlotFocused(k, k == marker);
    setHint(QStringLiteral("%1: %2").arg(marker).arg(m_round.rightName(marker)));
}

// The study mode's keys: a marker's number points at it (two digits in a test of ten or more
// markers), the arrows and Tab go from marker to marker.
bool MapTestWindow::studyKey(int key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    const int n = m_round.markerCount();
    if (modifiers != Qt::NoModifier || n < 1)
        return false;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QChar digit('0' + (key - Qt::Key_0));
        QString typed = m_studyTyped + digit;
        if (typed.size() > 2 || typed.toInt() > n || typed.toInt() < 1)
            typed = digit;
        m_studyTyped = typed;
        pointAt(typed.toInt());
        return true;
    }
    int step = 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    if (step == 0)
        return false;
    m_studyTyped.clear();
    pointAt((m_studyMarker - 1 + step + n) % n + 1);
    return true;
}

QList<JudgedAnswer> MapTestWindow::judgedAnswers() const
{
    QList<JudgedAnswer> out;
    if (m_mode == Mode::Study)
        return out;
    for (int k = 1; k <= m_verdicts.size(); ++k) {
        JudgedAnswer a;
        if (m_mode == Mode::Practice && k - 1 < m_origins.size()) {
            a.test = m_origins.at(k - 1).test;
            a.marker = m_origins.at(k - 1).marker;
            a.name = m_origins.at(k - 1).name;
        } else {
            a.test = m_testKey;
            a.marker = k;
            a.name = m_round.rightName(k);
        }
        a.map = m_map;
        a.right = m_verdicts.at(k - 1);
        if (!a.test.isEmpty())
            out.append(a);
    }
    return out;
}

void MapTestWindow::updatePracticeCommand()
{
    practiceAction->setEnabled(m_resultShown && !m_missed.isEmpty() && !m_session.isClient() && !m_series.active());
}

void MapTestWindow::practiseMissed()
{
    if (m_missed.isEmpty() || m_session.isClient() || m_series.active() || m_closed || m_mode == Mode::Study)
        return;
    QList<Practice::Origin> origins;
    for (int k : std::as_const(m_missed)) {
        if (m_mode == Mode::Practice && k - 1 < m_origins.size())
            origins.append(m_origins.at(k - 1));
        else
            origins.append(Practice::Origin{m_testKey, k, m_round.rightName(k)});
    }
    m_loaded = Practice::subset(m_loaded, m_missed);
    m_origins = origins;
    m_mode = Mode::Practice;
    m_closeRule = CloseRule::Normal;
    clock->stop();
    m_elapsed = 0;
    resultButton->setEnabled(true);
    resultItem->setEnabled(true);
    if (!layOutMarkers())
        return;
    setHint(QStringLiteral("Powtórka: %1 do poprawienia").arg(m_round.markerCount()));
}

void MapTestWindow::judgePractice(const Outcome &outcome)
{
    m_round.setFinished(true);
    m_resultShown = true;
    m_closeRule = CloseRule::Normal;
    answersAction->setEnabled(outcome.bad > 0);
    updatePracticeCommand();
    System::defaultCursor();
    setHint(outcome.bad == 0 ? QStringLiteral("Powtórka: wszystko dobrze!")
                             : QStringLiteral("Powtórka: dobrze %1 z %2").arg(outcome.good).arg(outcome.tasks));
    emit practiceJudged(judgedAnswers());
}
