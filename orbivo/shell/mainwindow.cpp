/*
 * Builds the program's main window and routes control between its MDI test windows, the session
 * and the dialogs around it. The session's lock drives the shell: a lockChanged signal reaches
 * applyLock, which sets the command flags, background and titles. A launch takes the Test lock and
 * opens a MapTestWindow. Its finished signal shows the result dialog, and the dialog's ending goes
 * back to the run, which decides what follows. Review plans are computed on worker threads, stored
 * per pupil and dropped whenever refreshReviews starts afresh; menus and the status bar read them
 * from that store.
 */
#include "mainwindow.h"

#include "owntests/owntestarchive.h"
#include "owntests/owntesteditor.h"
#include "owntests/owntestlibrary.h"

#include "game/guessplacegame.h"
#include "extras/aboutwindow.h"
#include "extras/addresslink.h"
#include "extras/helpfile.h"
#include "extras/legenddialog.h"
#include "extras/screenresolutiondialog.h"
#include "extras/textwindow.h"
#include "extras/writetoauthordialog.h"
#include "common/author.h"
#include "shell/growin.h"
#include "shell/loadingwindow.h"
#include "net/classroomclient.h"
#include "net/clientconfig.h"
#include "net/clientserversettingsdialog.h"
#include "net/logindialog.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "quiz/maptestwindow.h"
#include "quiz/practice.h"
#include "quiz/series.h"
#include "results/journalwriter.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"
#include "results/resultsfilterdialog.h"
#include "results/resultsviewer.h"
#include "selection/randomdrawwindow.h"
#include "selection/testfilechecker.h"
#include "selection/testwizard.h"
#include "session/session.h"
#include "settings/konffile.h"
#include "settings/settings.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

const QString MainWindow::Caption = QStringLiteral("Orbivo v2.4 [Klient]");
const QString MainWindow::IdlePanelText = QStringLiteral("Test: Oczekiwanie...");

namespace {
// The MDI area with the program's background picture. The picture is held once, at its own size,
// and drawn to the area's size as the area is painted, so a new size of the window costs nothing
// and keeps no second copy. Decoded through QImage: QPixmap(file) would keep another copy in the
// pixmap cache. Hidden, the area is grey.
class BackgroundArea : public QMdiArea
{
public:
    explicit BackgroundArea(QWidget *parent)
        : QMdiArea(parent), m_picture(QPixmap::fromImage(QImage(QStringLiteral(":/img/tlo.png"))))
    {
        setBackground(QBrush(QColor(128, 128, 128)));
    }

    void showPicture(bool shown)
    {
        // Repaints only on a real change, so callers may set the same state repeatedly at no cost.
        if (shown != m_shown) {
            m_shown = shown;
            viewport()->update();
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // A picture that failed to load is treated like a hidden one: the base class then paints
        // the grey brush.
        if (!m_shown || m_picture.isNull()) {
            QMdiArea::paintEvent(event);
            return;
        }
        QPainter painter(viewport());
        // Drawing is limited to the exposed part, while the picture is still scaled to the whole
        // viewport, so partial repaints line up with what is already on screen.
        painter.setClipRegion(event->region());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(viewport()->rect(), m_picture);
    }

private:
    QPixmap m_picture;
    bool m_shown = true;
};

} // namespace

// The order matters: the MDI area exists before updateBackground uses it, and the builders run
// before updateCommands and before the connections that need their widgets. Settings are read near
// the end, once the window is able to show the outcome.
MainWindow::MainWindow(Session &session, Settings &settings, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_settings(settings), m_launcher(session, *this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    QIcon icon(QStringLiteral(":/img/orbivo.png"));
    icon.addFile(QStringLiteral(":/img/orbivo_32.png"));
    setWindowIcon(icon);
    resize(734, 545);

    mdi = new BackgroundArea(this);
    mdi->setObjectName(QStringLiteral("Panel1"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);
    updateBackground();

    buildCommands();
    buildMenus();
    buildToolbar();
    buildStatusBar();
    updateCommands();

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("Timer1"));
    // Only the one-second interval is set here; polling begins when resumeServerPoll starts the
    // timer.
    pollTimer->setInterval(1000);
    connect(pollTimer, &QTimer::timeout, this, &MainWindow::pollTick);

    connect(&m_session, &Session::lockChanged, this, [this](Session::Lock lock) { applyLock(int(lock)); });
    // titleLabel must exist by now, because connect refuses a null receiver and the title would
    // then never be shown.
    connect(&m_session, &Session::testTitleChanged, titleLabel, &QLabel::setText);

    // The mere presence of the file selects the transparent toolbar; its contents are not read
    // here.
    m_toolbarTransparent = ProgramDir::exists(QStringLiteral("Skins.dat"));
    if (m_toolbarTransparent) {
        m_toolBar1->setAutoFillBackground(false);
        m_toolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: transparent; border: 0; }"));
    } else {
        m_toolBar1->setAutoFillBackground(true);
    }
    m_session.stopSeries();
    m_session.setDisconnectReason(Session::DisconnectReason::NotConnected);
    // Trouble with the settings file is reported in a box but does not stop start-up; the window
    // state is applied either way.
    KonfFile::Report report;
    const bool maximised = KonfFile::readAtStartup(&m_settings, &report);
    if (report.kind == KonfFile::Report::Kind::Error)
        Msg::error(KonfFile::caption(), report.text);
    else if (report.kind == KonfFile::Report::Kind::Warning)
        Msg::warning(KonfFile::caption(), report.text);
    setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    m_systemKind = System::systemKind(System::platform());
    // The zero timer puts the first review plan off until the event loop runs, after construction
    // has finished and the users have been read from the settings.
    QTimer::singleShot(0, this, [this] { refreshReviews(); });
}

// The previous result dialog is disconnected first. Without that, setting the same dialog twice
// would make one ending run resultEnded twice.
void MainWindow::setWindows(const Windows &windows)
{
    if (m_windows.result)
        disconnect(m_windows.result, nullptr, this, nullptr);
    m_windows = windows;
    if (m_windows.result)
        connect(m_windows.result, &ResultDialog::ended, this, [this](ResultDialog::Ending ending) { resultEnded(int(ending)); });
}

// Entries whose thread object has already deleted itself read as null through QPointer, so only
// planners that still exist are waited for.
MainWindow::~MainWindow()
{
    // A plan still being made finishes before the window goes (it touches nothing of it).
    for (const QPointer<QThread> &t : std::as_const(m_planners))
        if (t)
            t->wait();
}

// ---------------------------------------------------------------- building the window

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setStyleSheet(QStringLiteral("QStatusBar { background: white; }"));
    bar->setSizeGripEnabled(false);
    // These are minimum widths. Panel 1, which holds the test's name, alone has a stretch factor
    // and takes the spare room; the panels are, in order, caption, test, mode and date.
    const int widths[4] = {130, 350, 130, 90};
    const QString texts[4] = {Caption, IdlePanelText, QStringLiteral("Tryb: Lokalny"), QStringLiteral("Data: ")};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(texts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
    // This label stays outside m_panels, so setPanel and panelText cannot reach it. It remains
    // hidden until refreshReviews finds a pupil or a plan arrives.
    m_duePanel = new QLabel(bar);
    m_duePanel->setObjectName(QStringLiteral("PanelPowtorki"));
    m_duePanel->setTextFormat(Qt::PlainText);
    m_duePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_duePanel->setAccessibleName(QStringLiteral("Powtórki na dziś"));
    m_duePanel->setVisible(false);
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    bar->addPermanentWidget(m_duePanel);
}

// ---------------------------------------------------------------- state

void MainWindow::setPanel(int index, const QString &text)
{
    // An index outside 0 to 3 is ignored here, and panelText answers it with an empty string.
    if (index >= 0 && index < 4)
        m_panels[index]->setText(text);
}

QString MainWindow::panelText(int index) const
{
    return index >= 0 && index < 4 ? m_panels[index]->text() : QString();
}

void MainWindow::updateBackground()
{
    // The cast holds because the constructor creates mdi as a BackgroundArea; another kind of area
    // there would make this call undefined.
    static_cast<BackgroundArea *>(mdi)->showPicture(m_backgroundShown);
}

void MainWindow::showBackground(bool shown)
{
    m_backgroundShown = shown;
    updateBackground();
}

// Qt adds the title of a maximised child to the main window's own title. This cuts it off again:
// "Orbivo v2.4 [Klient] - [Mapa]" gives "Orbivo v2.4 [Klient]" when the child is titled "Mapa".
QString MainWindow::caption() const
{
    QString title = windowTitle();
    if (const QMdiSubWindow *child = activeChild()) {
        const QString suffix = QStringLiteral(" - [") + child->windowTitle() + QLatin1Char(']');
        if (title.endsWith(suffix))
            title.chop(suffix.size());
    }
    return title;
}

QMdiSubWindow *MainWindow::activeChild() const
{
    // With focus outside the MDI area, for example in a dialog, no subwindow counts as active;
    // currentSubWindow still gives the one that was last in use.
    if (QMdiSubWindow *w = mdi->activeSubWindow())
        return w;
    return mdi->currentSubWindow();
}

bool MainWindow::hasChildWindow() const
{
    // Hidden subwindows count too, so a child that is not visible still keeps canClose from
    // agreeing.
    return !mdi->subWindowList().isEmpty();
}

QMdiSubWindow *MainWindow::addChild(QWidget *child)
{
    QMdiSubWindow *sub = mdi->addSubWindow(child);
    // Closing the frame also destroys the child inside it, so anything that outlives a close must
    // hold the test window through a guarded pointer.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    mdi->setActiveSubWindow(sub);
    return sub;
}

MapTestWindow *MainWindow::testWindow() const
{
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        // A closed window can remain in the list until its deferred deletion, so it is skipped;
        // otherwise a finished test would block the start of the next one.
        if (auto *w = qobject_cast<MapTestWindow *>(sub->widget()); w && !w->isClosed())
            return w;
    }
    return nullptr;
}

// The command states: each switches its own commands off and on, as the session's lock says.
void MainWindow::setViewerOpen(bool open)
{
    m_commands.viewerOpen = open;
    updateCommands();
}

// Each case changes its flag before updateCommands, so that the commands are worked out from the
// new state. The value comes as an int and is cast back to Session::Lock.
void MainWindow::applyLock(int lock)
{
    m_commands.lock = Session::Lock(lock);
    switch (m_commands.lock) {
    case Session::Lock::Test:
        m_commands.clientTestActive = false;
        updateCommands();
        showBackground(false);
        break;
    case Session::Lock::ClientLock:
        m_commands.clientLocked = true;
        updateCommands();
        setPanel(2, QStringLiteral("Tryb: Klient-Server"));
        break;
    case Session::Lock::Idle:
        m_commands.wizardOpen = false;
        updateCommands();
        // Clearing the session's title also empties titleLabel through testTitleChanged. A caller
        // that wants its own title or panel text must set it after the lock has gone to Idle.
        m_session.setTestTitle(QString());
        setPanel(1, IdlePanelText);
        setWindowTitle(Caption);
        showBackground(true);
        break;
    }
}

// ---------------------------------------------------------------- start-up

void MainWindow::prepareFirstShow(const std::function<void(bool show)> &then)
{
    // The callback gets whether the main window may be shown. It is called at once with true,
    // except for a client that has a login window, where the answer waits until the login closes.
    TestWizard *wizard = m_windows.wizard;
    if (ClientConfig::isClient()) {
        // A classroom client: the login comes first; the main window shows once it has closed.
        if (wizard)
            wizard->close();
        if (!m_windows.login) {
            then(true);
            return;
        }
        // The single-shot connection keeps a later login in the same run from calling the callback
        // again. The window is shown only if the login was accepted and the client is not already
        // ending the program.
        connect(m_windows.login, &QDialog::finished, this, [this, then](int result) {
            then(result == QDialog::Accepted && !(m_windows.client && m_windows.client->endingProgram()));
        }, Qt::SingleShotConnection);
        m_windows.login->open();
        return;
    }
    if (m_settings.opensWizardAtStart() && wizard) {
        // The flag is changed before show because Qt hides a widget when its window flags change.
        wizard->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        wizard->show();
    } else if (wizard) {
        wizard->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        wizard->close();
    }
    then(true);
}

void MainWindow::refreshDate()
{
    setPanel(3, QStringLiteral("Data: [") + System::shortDate() + QLatin1Char(']'));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The event comes on losing activation as well as gaining it, and the test keeps only the
    // latter. A program left open past midnight thus shows the new date when the user returns to
    // it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshDate();
}

// ---------------------------------------------------------------- closing

bool MainWindow::canClose()
{
    // A client session refuses without a message; an open child refuses with an explanation. Both
    // closeEvent and quit ask here, so the two ways out follow one rule.
    if (m_session.isClient())
        return false;
    if (hasChildWindow()) {
        Msg::warning(QStringLiteral("Orbivo"),
                     QStringLiteral("Nie można zamknąć teraz programu, ponieważ jesteś obecnie w trybie "
                                    "rozwiązywania testu lub masz otwarte okno podrzędne.\r\nJeżeli chcesz "
                                    "zakończyć program: Skończ lub przerwij test i wówczas będzie można wyjść"));
        showBackground(false);
        return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (canClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::quit()
{
    if (canClose())
        Shell::get().endApplication();
}

void MainWindow::closeActiveChild()
{
    if (QMdiSubWindow *w = activeChild())
        w->close();
    // The title goes back to the plain caption even when there was no child to close.
    setWindowTitle(Caption);
}

void MainWindow::pollTick()
{
    // At most one server line per tick; a command that shows a box holds the poll meanwhile.
    pollTimer->stop();
    // The timer runs again only if poll returns true. After false, or with no client set, polling
    // stays off until resumeServerPoll is called.
    if (m_windows.client && m_windows.client->poll())
        pollTimer->start();
}

QString MainWindow::localAddress() const
{
    return System::localIPv4();
}

// ---------------------------------------------------------------- tests

void MainWindow::beginLaunch(const QString &panelText, const QString &caption)
{
    // First half of a launch: panel and title are set before the lock is taken, and the loading
    // window comes last. An empty caption leaves the window title as it was.
    System::busyCursor();
    setPanel(1, panelText);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_session.setLock(Session::Lock::Test);
    if (m_windows.loading)
        m_windows.loading->showCentred();
}

// With toIdle false only the loading window goes and the lock stays as it is, for a caller that
// settles the state itself.
void MainWindow::abandonLaunch(bool toIdle)
{
    if (m_windows.loading)
        m_windows.loading->close();
    if (toIdle)
        m_session.setLock(Session::Lock::Idle);
}

void MainWindow::resumeServerPoll()
{
    pollTimer->start();
}

void MainWindow::tell(Notice kind, const QString &caption, const QString &text)
{
    if (kind == Notice::Warning)
        Msg::warning(caption, text);
    else
        Msg::info(caption, text);
}

// The window owns the run, and the run takes over the mode. All connections are made before
// addChild shows the window, so signals sent while it opens are not lost.
void MainWindow::openTestWindow(const TestFileSet &files, std::unique_ptr<TestMode> mode)
{
    auto *w = new MapTestWindow(std::make_unique<TestRun>(files, m_session, m_settings, std::move(mode)), this);
    connect(w, &MapTestWindow::rememberProblems, this, &MainWindow::showRememberProblems);
    // Practice answers leave the run through this callback and reach the journal in
    // recordPractice.
    w->run().setPracticeSink(
        [this](const QString &pupil, const QList<JudgedAnswer> &answers) { recordPractice(pupil, answers); });
    // The result window opens once the test window's own handler has returned.
    connect(w, &MapTestWindow::finished, w, [this, w](const Outcome &outcome) { showOutcome(w, outcome); },
            Qt::QueuedConnection);
    connect(w, &MapTestWindow::loadingShown, this, [this](const QString &action) {
        if (!m_windows.loading)
            return;
        // An empty action still brings up the loading window but keeps the text it already has.
        m_windows.loading->showCentred();
        if (!action.isEmpty())
            m_windows.loading->setAction(action);
    });
    connect(w, &MapTestWindow::loadingHidden, this, [this] {
        if (m_windows.loading)
            m_windows.loading->close();
    });
    connect(w, &MapTestWindow::seriesStepShown, this, [this](int series, int step) {
        // A series or step that Series::step does not know gives null, and the panel and title
        // then stay unchanged.
        if (const Series::Step *s = Series::step(series, step)) {
            setPanel(1, QString::fromUtf8(s->status));
            setWindowTitle(QString::fromUtf8(s->caption));
        }
    });
    connect(w, &MapTestWindow::activated, this, [this] {
        if (m_session.isClient()) {
            m_commands.clientTestActive = true;
            updateCommands();
        }
    });
    connect(w, &MapTestWindow::closed, this, [this, w](TestRun::Sequel sequel) { testWindowClosed(w, sequel); });
    connect(w, &MapTestWindow::helpRequested, this, &MainWindow::openHelp);
    connect(w, &MapTestWindow::legendRequested, this, &MainWindow::showLegend);
    connect(w, &MapTestWindow::filterRequested, this, &MainWindow::filterResults);
    connect(w, &MapTestWindow::otherTestRequested, this, [this] { openWizard(); });
    addChild(w);
}

// Two ways out: outside ClientWait the shell returns to Idle, opening the wizard if asked, while a
// waiting client goes back to ClientLock and keeps its mode. Reviews are refreshed first in both
// cases, as the test may have changed what is due.
void MainWindow::testWindowClosed(MapTestWindow *window, TestRun::Sequel sequel)
{
    refreshReviews();
    if (sequel != TestRun::Sequel::ClientWait) {
        setWindowTitle(Caption);
        if (sequel == TestRun::Sequel::Wizard)
            openWizard();
        m_session.setLock(Session::Lock::Idle);
        return;
    }
    m_session.setLock(Session::Lock::ClientLock);
    bool otherChild = false;
    // The closing window may still be in the list, so it is left out by comparing widgets; the
    // picture returns only when no other child is visible.
    for (QMdiSubWindow *sub : mdi->subWindowList())
        otherChild = otherChild || (sub->widget() != window && sub->isVisible());
    if (!otherChild)
        showBackground(true);
    System::defaultCursor();
    m_session.setTestTitle(QString());
}

void MainWindow::showOutcome(MapTestWindow *window, const Outcome &outcome)
{
    ResultDialog *dialog = m_windows.result;
    if (!dialog)
        return;
    // The test is remembered before the dialog opens, because resultEnded looks it up when the
    // dialog ends.
    m_resultTest = window;
    dialog->showOutcome(outcome);
}

// The result window closed: the run it was shown for says what follows, the windows do it.
void MainWindow::resultEnded(int endingValue)
{
    ResultDialog *dialog = m_windows.result;
    // The member is moved to a local and cleared, so one outcome is followed up only once. The
    // local is a QPointer, which turns null if the window is destroyed while this method is still
    // working.
    QPointer<MapTestWindow> test = m_resultTest;
    m_resultTest = nullptr;
    if (!test || test->isClosed())
        return;
    // The dialog and the run have separate enums, joined only by this switch; a new ending must be
    // added here, or it would be treated as Closed.
    TestRun::ResultEnding ending = TestRun::ResultEnding::Closed;
    switch (ResultDialog::Ending(endingValue)) {
    case ResultDialog::Ending::Saved:
        ending = TestRun::ResultEnding::Saved;
        break;
    case ResultDialog::Ending::Cancelled:
        ending = TestRun::ResultEnding::Cancelled;
        break;
    case ResultDialog::Ending::SentToServer:
        ending = TestRun::ResultEnding::SentToServer;
        break;
    case ResultDialog::Ending::Closed:
        ending = TestRun::ResultEnding::Closed;
        break;
    case ResultDialog::Ending::ShowAnswers:
        ending = TestRun::ResultEnding::ShowAnswers;
        break;
    }
    const TestRun::FollowUp followUp = test->run().resultClosed(ending, dialog->record().user, dialog->closesTest());
    showRememberProblems(followUp.problems);
    // Only a registered user becomes the pupil shown in the status bar; a result saved under any
    // other name leaves the review panel alone.
    if (ending == TestRun::ResultEnding::Saved && m_settings.users().contains(dialog->record().user)) {
        m_reviewPupil = dialog->record().user;
        refreshReviews();
    }
    // Checked again because the message boxes above let other events run, and the test window may
    // have closed meanwhile.
    if (!test || test->isClosed())
        return;
    switch (followUp.action) {
    case TestRun::FollowUp::Action::ShowAnswers:
        // Nothing saved; the test window stays with the right names on the map.
        test->activate();
        test->showRightAnswers();
        return;
    case TestRun::FollowUp::Action::CloseSent:
        // The parent is the MDI frame that addChild put around the window. Closing that frame hits
        // this very test, whichever child is active.
        if (QWidget *sub = test->parentWidget())
            sub->close();
        setWindowTitle(Caption);
        showBackground(true);
        break;
    case TestRun::FollowUp::Action::Close:
        closeActiveChild();
        break;
    case TestRun::FollowUp::Action::GoOn:
        break;
    }
    // Closing the result window makes the test window the active one again.
    if (test && !test->isClosed())
        test->activate();
}

// ---------------------------------------------------------------- learning

void MainWindow::openStudy(const QString &key)
{
    // An unknown key or a client session is ignored without a message.
    const TestEntry *entry = Catalogue::byKey(key);
    if (!entry || m_session.isClient())
        return;
    m_launcher.launch(*entry, TestModes::study());
    // The launch can fail to open a window, so the study titles are set only if the open test
    // really is a study run.
    if (testWindow() && testWindow()->run().studying()) {
        QString title = entry->titleText();
        // "Test: " is six characters long, so "Test: Europa" becomes "Nauka: Europa" rather than
        // "Nauka: Test: Europa".
        if (title.startsWith(QStringLiteral("Test: ")))
            title = title.mid(6);
        m_session.setTestTitle(QStringLiteral("Nauka: ") + title);
        setPanel(1, QStringLiteral("Nauka: ") + title);
    }
}

void MainWindow::showRememberProblems(const QStringList &messages)
{
    for (const QString &m : messages)
        Msg::warning(QStringLiteral("Orbivo: Powtórki"), m);
}

void MainWindow::fillReviewMenu(QMenu *menu)
{
    menu->clear();
    if (m_settings.users().isEmpty()) {
        menu->addAction(QStringLiteral("Brak zarejestrowanych uczniów (Ustawienia, Użytkownicy)"))->setEnabled(false);
        return;
    }
    const QStringList pupils = m_settings.users();
    for (const QString &pupil : pupils) {
        QMenu *sub = menu->addMenu(pupil);
        // The submenu is remembered under the pupil's name so that reviewPlanReady can refill it
        // if it is open when the plan arrives.
        m_reviewMenus.insert(pupil, sub);
        connect(sub, &QMenu::aboutToShow, this, [this, sub, pupil] {
            // The menu first shows the stored plan, or a note that it is being worked out, and
            // opens without waiting for the new one.
            fillPupilReviewMenu(sub, pupil);
            // Planned again each time: the answers may have changed since.
            planReviews(pupil);
        });
    }
}

void MainWindow::fillPupilReviewMenu(QMenu *menu, const QString &pupil)
{
    menu->clear();
    // A null plan means none for today is ready yet, while a plan without rounds means nothing is
    // due; the two get different texts.
    const DailyReview::Plan *plan = reviewPlan(pupil);
    if (!plan) {
        menu->addAction(QStringLiteral("Obliczanie powtórek..."))->setEnabled(false);
        return;
    }
    if (plan->rounds.isEmpty()) {
        menu->addAction(QStringLiteral("Nic do powtórki"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < plan->rounds.size(); ++i) {
        const DailyReview::Round &round = plan->rounds.at(i);
        // A round of 7 items, 2 of them new, reads "(7 do powtórki), nowe: 2" after its title; the
        // last part is left out when none is new.
        QString caption = round.title + QStringLiteral("  (%1 do powtórki)").arg(round.items.size());
        if (round.newItems > 0)
            caption += QStringLiteral(", nowe: %1").arg(round.newItems);
        // The action keeps only the round's index, not the round, so startDailyRound looks the
        // plan up again and checks the range.
        menu->addAction(caption, this, [this, pupil, i] { startDailyRound(pupil, i); });
    }
}

// Falls back to the first user when the remembered pupil is no longer registered, and to an empty
// string when there are no users.
QString MainWindow::reviewPupil() const
{
    const QStringList users = m_settings.users();
    if (users.contains(m_reviewPupil))
        return m_reviewPupil;
    return users.value(0);
}

const DailyReview::Plan *MainWindow::reviewPlan(const QString &pupil) const
{
    auto it = m_reviewPlans.constFind(pupil);
    // A plan made on an earlier day counts as missing, so nothing due yesterday is offered after
    // midnight. The pointer leads into m_reviewPlans and must not be kept across a call that
    // clears or replaces plans.
    if (it == m_reviewPlans.constEnd() || it->day != QDate::currentDate())
        return nullptr;
    return &*it;
}

bool MainWindow::reviewsPlanning() const
{
    for (const QPointer<QThread> &t : m_planners)
        if (t && !t->isFinished())
            return true;
    return false;
}

void MainWindow::planReviews(const QString &pupil)
{
    if (pupil.isEmpty())
        return;
    // The plan is shared between the worker, which fills it, and the finished handler, which reads
    // it afterwards. Everything else the worker needs is copied into the lambda, so it never
    // touches the window or the settings from its thread.
    auto plan = std::make_shared<DailyReview::Plan>();
    const QString journal = LocalJournal::path();
    const QString folder = ProgramDir::writablePath();
    const QDate day = QDate::currentDate();
    QThread *planner = QThread::create([plan, pupil, journal, folder, day] {
        *plan = DailyReview::plan(pupil, journal, folder, day);
    });
    // With the window as receiver, the handler runs on the window's own thread, where changing
    // menus and labels is allowed.
    connect(planner, &QThread::finished, this, [this, plan] { reviewPlanReady(*plan); });
    connect(planner, &QThread::finished, planner, &QObject::deleteLater);
    // Planners that have deleted themselves read as null and are dropped here, which keeps the
    // list from growing with every plan.
    m_planners.removeAll(nullptr);
    m_planners.append(planner);
    planner->start(QThread::LowPriority);
}

void MainWindow::refreshReviews()
{
    // The plans of all pupils are dropped, but only the status bar's pupil is planned at once; the
    // others are planned when their submenu opens.
    m_reviewPlans.clear();
    const QString pupil = reviewPupil();
    m_duePanel->setVisible(!pupil.isEmpty());
    planReviews(pupil);
}

void MainWindow::reviewPlanReady(const DailyReview::Plan &plan)
{
    m_reviewPlans.insert(plan.pupil, plan);
    showRememberProblems(plan.problems);
    // The pupil may have changed while the plan was being made. Such a plan is still stored for
    // the menu but leaves the status bar alone.
    if (plan.pupil == reviewPupil()) {
        m_duePanel->setText(QStringLiteral("Do powtórki: %1").arg(plan.due));
        m_duePanel->setToolTip(QStringLiteral("%1: miejsca do powtórzenia dzisiaj").arg(plan.pupil));
        m_duePanel->setAccessibleDescription(
            QStringLiteral("%1 ma dzisiaj do powtórzenia %2 miejsc").arg(plan.pupil).arg(plan.due));
        m_duePanel->setVisible(true);
    }
    QPointer<QMenu> menu = m_reviewMenus.value(plan.pupil);
    // A closed menu needs no work here, since opening it fills it from the store.
    if (menu && menu->isVisible())
        fillPupilReviewMenu(menu, plan.pupil);
    // Sent last, so a listener finds the plan stored and the panel and menu already up to date.
    emit reviewsPlanned(plan.pupil);
}

void MainWindow::recordPractice(const QString &pupil, const QList<JudgedAnswer> &answers)
{
    if (answers.isEmpty())
        return;
    JournalWriter &writer = LocalJournal::writer();
    // The outcome of the write is turned into a text for the user; an empty text means there is
    // nothing to report.
    const QString notice = writer.notice(writer.record(DailyReview::practiceEntry(pupil, answers, QDateTime::currentDateTime())));
    if (!notice.isEmpty())
        Msg::warning(LocalJournal::caption(), notice);
    if (pupil == reviewPupil())
        refreshReviews();
}

void MainWindow::startDailyRound(const QString &pupil, int index)
{
    // A client gets its tests from the server, and only one test may be open at a time, so the
    // request is dropped silently in both cases.
    if (m_session.isClient() || testWindow())
        return;
    const DailyReview::Plan *plan = reviewPlan(pupil);
    // The menu may be older than the plan: if the day has changed or the new plan has fewer
    // rounds, the click does nothing instead of reading past the list.
    if (!plan || index < 0 || index >= plan->rounds.size())
        return;
    // Choosing a round makes this pupil the one for the status bar, even if the launch is then
    // refused.
    m_reviewPupil = pupil;
    TestLauncher::Refusal refusal;
    if (m_launcher.launchRound(pupil, plan->rounds.at(index).items, &refusal))
        return;
    // A refusal without a warning or a text is passed over in silence.
    if (refusal.warning)
        Msg::warning(QStringLiteral("Orbivo: Powtórki"), refusal.text);
    else if (!refusal.text.isEmpty())
        Msg::info(QStringLiteral("Orbivo: Powtórki"), refusal.text);
}

// Works like startDailyRound, but for one named map: it needs no stored plan and leaves the status
// bar's pupil unchanged.
void MainWindow::startReview(const QString &pupil, const QString &map)
{
    if (m_session.isClient() || testWindow())
        return;
    TestLauncher::Refusal refusal;
    if (m_launcher.launchReview(pupil, map, &refusal))
        return;
    if (refusal.warning)
        Msg::warning(QStringLiteral("Orbivo: Powtórki"), refusal.text);
    else if (!refusal.text.isEmpty())
        Msg::info(QStringLiteral("Orbivo: Powtórki"), refusal.text);
}
