// An all-about series in the test window: the steps follow one another in the one window; the
// series logic (SeriesRun, its progress kept in the session) says which step is next and sums
// the answers, the window shows the step, the live score and the series result.

#include "quiz/maptestwindow.h"

#include "quiz/catalogue.h"
#include "quiz/grades.h"
#include "quiz/markerwidgets.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "session/session.h"

#include <QAction>
#include <QTimer>

void MapTestWindow::judgeSeriesStep(const Outcome &outcome)
{
    sameTestItem->setEnabled(false);
    sameTestAction->setEnabled(false);
    if (m_series.finished()) {
        // Asked again after the end: the series result as it stands.
        showSeriesResult();
        return;
    }
    m_series.add(outcome);
    if (m_session.liveScore()) {
        System::defaultCursor(); // nothing is busy while the pupil reads the summary
        // The next step once the pupil has read it (and only while this window is there).
        Dialogs::get().message(QStringLiteral("Orbivo"),
                               Series::summary(m_session.testTitle(), outcome.good, outcome.bad,
                                               Grades::timeText(m_seriesElapsed)),
                               Dialogs::Icon::Information, Dialogs::Buttons::Ok, this,
                               [this](Dialogs::Answer) { nextSeriesStep(); });
        return;
    }
    if (m_stepPauseMs <= 0) {
        nextSeriesStep();
        return;
    }
    // The windows stay painted during the pause, and take no input.
    m_pausing = true;
    QTimer::singleShot(m_stepPauseMs, this, [this] {
        m_pausing = false;
        nextSeriesStep();
    });
}

void MapTestWindow::nextSeriesStep()
{
    if (!m_series.active() || m_closed)
        return;
    if (const Series::Step *step = m_series.currentStep())
        loadStep(*step);
    else
        showSeriesResult();
}

bool MapTestWindow::loadStep(const Series::Step &step)
{
    System::busyCursor();
    m_session.setTestTitle(QString::fromUtf8(step.title));
    emit seriesStepShown(step.series, step.step);
    emit loadingShown(QString());
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->clear();
        markers[k]->hide();
        nameSlots[k]->clear();
        nameSlots[k]->hide();
    }
    // A file that went missing or is damaged since the series started closes the window with
    // its message; the series ends there without a result.
    if (!loadFiles(step.test().files(), true))
        return false;
    System::defaultCursor();
    emit loadingHidden();
    clock->start();
    activate();
    return true;
}

void MapTestWindow::showSeriesResult()
{
    m_series.finish();
    clock->stop(); // the series clock runs up to the series result
    const Outcome outcome = m_series.result(m_seriesElapsed);
    m_session.setTestTitle(outcome.title);
    presentResult(outcome);
}
