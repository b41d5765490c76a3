#pragma once
// The main window of Orbivo: the MDI frame the test windows open in, the menus and the toolbar
// of the program's commands, the title of the test in progress and the status panels. Its
// command states follow the session's lock. It launches tests (through the TestLauncher) and
// opens the result window with the Outcome a test window finishes with.

#include "shell/commandstates.h"
#include "shell/dailyreview.h"
#include "shell/testlauncher.h"

#include "quiz/testrun.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class AboutWindow;
class ClassroomClient;
class ClientServerSettingsDialog;
class TestLoadingWindow;
class LoginDialog;
class MapTestWindow;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QThread;
class QTimer;
class QToolBar;
class ResultDialog;
class ResultsFilterDialog;
class Session;
class Settings;
class SettingsDialog;
class TestWizard;
class WriteToAuthorDialog;
struct Outcome;

class MainWindow : public QMainWindow, private LaunchHost
{
    Q_OBJECT
public:
    static const QString Caption;       // "Orbivo v2.4 [Klient]"
    static const QString IdlePanelText; // "Test: Oczekiwanie..."

    // The other permanent windows the main window shows.
    struct Windows
    {
        TestLoadingWindow *loading = nullptr;
        TestWizard *wizard = nullptr;
        SettingsDialog *settings = nullptr;
        ResultDialog *result = nullptr;
        AboutWindow *about = nullptr;
        WriteToAuthorDialog *mail = nullptr;
        ClassroomClient *client = nullptr;
        LoginDialog *login = nullptr;
        ClientServerSettingsDialog *clientSettings = nullptr;
        ResultsFilterDialog *resultsFilter = nullptr;
    };

    // Reads konf.dat into the settings and classifies the system.
    MainWindow(Session &session, Settings &settings, QWidget *parent = nullptr);
    ~MainWindow() override;
    void setWindows(const Windows &windows);

    Session &session() const { return m_session; }
    Settings &settings() const { return m_settings; }
    TestLauncher &launcher() { return m_launcher; }
    int systemKind() const { return m_systemKind; }

    QLabel *titleLabel = nullptr; // Label1: title of the test in progress
    QTimer *pollTimer = nullptr;  // Timer1: server poll, 1000 ms
    QMdiArea *mdi = nullptr;      // Panel1: the area the child windows open in

    // --- status bar ---
    void setPanel(int index, const QString &text);
    QString panelText(int index) const;

    // The caption as set, without the " - [child]" a maximised child window adds to it.
    QString caption() const;

    // A command by the designer name of its menu item or toolbar button, or a menu by its name.
    QAction *command(const QString &name) const;
    QMenu *menu(const QString &name) const;
    bool backgroundShown() const { return m_backgroundShown; }
    // The results viewer opened or closed (the print command follows it).
    void setViewerOpen(bool open);
    void showBackground(bool shown);
    bool toolbarTransparent() const { return m_toolbarTransparent; }
    // The child window that is current in the MDI area, if any.
    QMdiSubWindow *activeChild() const;
    bool hasChildWindow() const;
    // Adds a window as a child of the main window and shows it maximised.
    QMdiSubWindow *addChild(QWidget *child);

    // --- start-up ---
    // Runs before the window is first shown; `then` hears whether the window is to show (false:
    // the program must end). A classroom client answers once its login window has closed, any
    // other program at once.
    void prepareFirstShow(const std::function<void(bool show)> &then);
    // Shows today's date in the status bar (on every activation).
    void refreshDate();

    // --- commands ---
    void closeActiveChild();
    void quit();
    bool canClose(); // the close rules
    void showResults();
    void filterResults();
    void printResults();
    void deleteResults();
    // The wizard; only the pupil's own command says that it is not there yet.
    void openWizard();
    void drawTest();
    void guessPlace();
    // "Postępy uczniów": the charts of this computer's results journal, in a window of their own.
    void showProgress();
    void toggleLiveScore();
    void openHardlook();
    void screenResolution();
    void restart();
    void openSettings();
    void clientServerSettings();
    void checkTestFiles();
    // "Edytor własnych testów" (not in client mode): one editor window at a time.
    void openOwnTestEditor();
    // Imports an own test from a ".orbivo-test" file chosen by the user.
    void importOwnTest();
    static void importOwnTestFrom(const QString &path);
    void openUsers();
    void showLegend();
    void openHelp();
    void visitWebPage();
    void writeToAuthor();
    // The write-to-author window with a prefilled subject and message (the test file checker).
    void writeToAuthorAbout(const QString &subject, const QString &body);
    void openLicence();
    void about();
    void pollTick();
    QString localAddress() const;

    // The test window open in the main window, if any.
    MapTestWindow *testWindow() const;

    // --- learning: study mode, practice of what was missed ---
    // "Nauka": the test of a catalogue key in the study mode (not in client mode).
    void openStudy(const QString &key);
    // A practice round of a pupil's remembered items on one map ("Do powtórki").
    void startReview(const QString &pupil, const QString &map);
    // Round `index` of a pupil's daily review (the plan shown in the "Do powtórki" menu).
    void startDailyRound(const QString &pupil, int index);
    // The pupil whose due reviews the status bar counts: the one last chosen for a review or
    // last saving a result, else the first registered pupil.
    QString reviewPupil() const;
    // Plans the daily review of a pupil off the window's thread; the menu and the status bar
    // follow when it is ready.
    void planReviews(const QString &pupil);
    // The plans are made again (after a result, at start): the status bar's pupil at once.
    void refreshReviews();
    // The daily review plan of a pupil made today, if any.
    const DailyReview::Plan *reviewPlan(const QString &pupil) const;
    // Plans still running (tests wait for them).
    bool reviewsPlanning() const;

signals:
    // A pupil's daily review has been planned.
    void reviewsPlanned(const QString &pupil);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // LaunchHost
    void beginLaunch(const QString &panelText, const QString &caption) override;
    void openTestWindow(const TestFileSet &files, std::unique_ptr<TestMode> mode) override;
    void abandonLaunch(bool toIdle) override;
    void resumeServerPoll() override;
    void tell(Notice kind, const QString &caption, const QString &text) override;

    // The command table, the menus and the toolbar (maincommands.cpp).
    void buildCommands();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void applyLock(int lock);
    // The command states from the current state (maincommands.cpp).
    void updateCommands();
    void openCompanion(const QString &file, const QString &missingText, bool program);
    void updateBackground();
    void testWindowClosed(MapTestWindow *window, TestRun::Sequel sequel);
    // Tells the user what went wrong remembering a pupil's answers.
    void showRememberProblems(const QStringList &messages);
    void showOutcome(MapTestWindow *window, const Outcome &outcome);
    void resultEnded(int ending);
    void fillReviewMenu(QMenu *menu);
    void fillPupilReviewMenu(QMenu *menu, const QString &pupil);
    void reviewPlanReady(const DailyReview::Plan &plan);
    // A pupil's ungraded round goes into the results journal as practice (never the results file).
    void recordPractice(const QString &pupil, const QList<JudgedAnswer> &answers);

    Session &m_session;
    Settings &m_settings;
    TestLauncher m_launcher;
    Windows m_windows;
    CommandState m_commands;
    QPointer<MapTestWindow> m_resultTest; // the test window whose result is shown
    QPointer<QWidget> m_ownTestEditor;
    void fillOwnTestsMenu(QMenu *menu);
    QToolBar *m_toolBar1 = nullptr;
    QToolBar *m_toolBar2 = nullptr;
    QLabel *m_panels[4] = {};
    QLabel *m_duePanel = nullptr; // items due today for the review pupil
    QString m_reviewPupil;
    QHash<QString, DailyReview::Plan> m_reviewPlans;
    QHash<QString, QPointer<QMenu>> m_reviewMenus;
    QList<QPointer<QThread>> m_planners;
    bool m_backgroundShown = true;
    bool m_toolbarTransparent = false;
    int m_systemKind = 2;
};
