/*
 * Runs an action that may open the result dialog and hands back what the dialog held. watchResult
 * filters the dialog's events; on Show the filter queues a step that copies the labels into a
 * ShownResult, runs the caller's callback and closes the dialog, which works even inside a modal
 * loop. mainWindowIdle calls settleWindows first, so closed windows awaiting deletion don't count
 * as open.
 */
#include "testrun.h"

#include "doubles.h"
#include "results/resultdialog.h"
#include "session/session.h"
#include "shell/loadingwindow.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QThread>
#include <QTimer>

namespace {

class ResultWatch : public QObject
{
public:
    ResultWatch(ShownResult *r, std::function<void()> whileShown) : m_r(r), m_whileShown(std::move(whileShown)) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sees Show before the dialog has handled it, so the reading is queued for the
        // loop that runs next.
        if (watched == resultDialog() && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { seen(); });
        return false;
    }
    bool done() const { return m_done; }

private:
    void seen()
    {
        // Wait until the window is up (opened without a loop of its own, or in a modal loop).
        if (!resultDialog()->isVisible()) {
            QTimer::singleShot(0, this, [this] { seen(); });
            return;
        }
        ResultDialog *d = resultDialog();
        m_r->shown = true;
        m_r->title = d->titleLabel->text();
        m_r->time = d->timeLabel->text();
        m_r->good = d->goodLabel->text();
        m_r->bad = d->badLabel->text();
        m_r->tasks = d->tasksLabel->text();
        m_r->grade = d->gradeLabel->text();
        m_r->icon = !d->gradeImage->pixmap().isNull();
        m_r->iconImage = d->gradeImage->pixmap().toImage();
        if (m_whileShown)
            m_whileShown();
        // The callback may already have closed the dialog with one of its buttons; otherwise
        // rejecting it here ends a modal loop that action() may be waiting in.
        if (d->isVisible())
            d->done(QDialog::Rejected);
        m_done = true;
    }

    ShownResult *m_r;
    std::function<void()> m_whileShown;
    bool m_done = false;
};

} // namespace

ShownResult watchResult(const std::function<void()> &action, const std::function<void()> &whileShown)
{
    ShownResult r;
    ResultWatch watch(&r, whileShown);
    resultDialog()->installEventFilter(&watch);
    action();
    // The result window opens once the handler that finished the test has returned.
    for (int i = 0; i < 20 && !watch.done(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    resultDialog()->removeEventFilter(&watch);
    return r;
}

void settleWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Handling events can itself post new deletions, which the first pass was too early to catch.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool mainWindowIdle()
{
    settleWindows();
    MainWindow *w = mainWindow();
    return w->mdi->subWindowList().isEmpty() && !loadingWindow()->isVisible()
        && !w->command("Zamknij_MDI")->isEnabled() && w->command("esty1")->isEnabled()
        && w->titleLabel->text().isEmpty() && session().testTitle().isEmpty()
        && w->panelText(1) == MainWindow::IdlePanelText;
}
