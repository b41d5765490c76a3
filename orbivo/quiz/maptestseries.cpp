// An all-about series in the test window: the steps follow one another in the one window; the
// run (its SeriesRun, the progress kept in the session) says which step is next and sums the
// answers, the window shows the step, the live score, the pause and the series result.

#include "quiz/maptestwindow.h"

#include "quiz/catalogue.h"
#include "quiz/markerwidgets.h"
#include "platform/dialogs.h"
#include "platform/system.h"

#include <QAction>
#include <QTimer>

void MapTestWindow::judgeSeriesStep(const TestRun::Judgement &judgement)
{
    if (!judgement.summary.isEmpty()) {
        System::defaultCursor(); // nothing is busy while the pupil reads the summary
        // The next step once the pupil has read it (and only while this window is there).
        Dialogs::get().message(QStringLiteral("Orbivo"), judgement.summary, Dialogs::Icon::Information,
                               Dialogs::Buttons::Ok, this, [this](Dialogs::Answer) { nextSeriesStep(); });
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
    if (!m_run->seriesGoesOn())
        return;
    if (const Series::Step *step = m_run->beginStep()) {
        loadStep(*step);
        return;
    }
    clock->stop(); // the series clock runs up to the series result
    presentResult(m_run->finishSeries());
}

bool MapTestWindow::loadStep(const Series::Step &step)
{
    System::busyCursor();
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
