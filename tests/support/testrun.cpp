#include "testrun.h"

#include "shell/app.h"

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
        if (watched == wynik_test && event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { seen(); });
        return false;
    }

private:
    void seen()
    {
        // Wait until the modal loop runs: a message loop serviced while the window is being
        // shown must not close it before its loop has started.
        if (QThread::currentThread()->loopLevel() <= m_level) {
            QTimer::singleShot(0, this, [this] { seen(); });
            return;
        }
        m_r->shown = true;
        m_r->title = wynik_test->Test->text();
        m_r->time = wynik_test->lbl_czas->text();
        m_r->good = wynik_test->lbl_dobre->text();
        m_r->bad = wynik_test->lbl_zle->text();
        m_r->tasks = wynik_test->zadan->text();
        m_r->grade = wynik_test->ocena->text();
        m_r->icon = !wynik_test->Image1->pixmap().isNull();
        m_r->iconImage = wynik_test->Image1->pixmap().toImage();
        if (m_whileShown)
            m_whileShown();
        if (wynik_test->isVisible())
            wynik_test->done(QDialog::Rejected);
    }

    ShownResult *m_r;
    std::function<void()> m_whileShown;
    int m_level = QThread::currentThread()->loopLevel();
};

} // namespace

ShownResult watchResult(const std::function<void()> &action, const std::function<void()> &whileShown)
{
    ShownResult r;
    ResultWatch watch(&r, whileShown);
    wynik_test->installEventFilter(&watch);
    action();
    wynik_test->removeEventFilter(&watch);
    return r;
}

void settleWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool mainWindowIdle()
{
    settleWindows();
    return Form1->mdi->subWindowList().isEmpty() && !laduj->isVisible()
        && !Form1->action("Zamknij_MDI")->isEnabled() && Form1->action("esty1")->isEnabled()
        && Form1->Label1->text().isEmpty() && Form1->panelText(1) == TForm1::IdlePanelText;
}
