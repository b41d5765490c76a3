#pragma once
// Launching a map test or an all-about series: by catalogue key, by the server's test code, by
// title. Widget-free: the launcher decides, checks the files and reports; the windows it needs
// are reached through a LaunchHost (the main window; a recording one in tests).

#include "quiz/catalogue.h"
#include "quiz/testmode.h"

#include <memory>

class Session;

class LaunchHost
{
public:
    virtual ~LaunchHost() = default;
    // The launch begins (the session holds the test's title): busy cursor, the status panel
    // text, the main window in test mode, the loading window shown. An empty caption keeps the
    // main window's caption.
    virtual void beginLaunch(const QString &panelText, const QString &caption) = 0;
    // Every file is there: the test window opens on these files, running them in `mode`.
    virtual void openTestWindow(const TestFileSet &files, std::unique_ptr<TestMode> mode) = 0;
    // The launch stops: loading window closed; back to the idle state when toIdle is set.
    virtual void abandonLaunch(bool toIdle) = 0;
    // The classroom client waits for the server's next order.
    virtual void resumeServerPoll() = 0;
    // What the user is to be told about the launch (a missing file, a damaged own test): the
    // launcher shows nothing itself.
    enum class Notice { Information, Warning };
    virtual void tell(Notice kind, const QString &caption, const QString &text) = 0;
};

class TestLauncher
{
public:
    TestLauncher(Session &session, LaunchHost &host) : m_session(session), m_host(host) {}

    // The launch of one catalogue entry (what its menu item does); the graded test unless
    // another mode is given (the study mode of the "Nauka" menu).
    void launch(const TestEntry &entry, std::unique_ptr<TestMode> mode = nullptr);
    bool launchByKey(const QString &key);
    // A server test code 10..65 (the series included); false for any other code.
    bool launchByCode(int code);
    bool launchByTitle(const QString &title);
    // The launch from the wizard's topic pages: the status panel shows panelText, and a missing
    // file always ends with its message and the idle state, in both modes (no disconnect
    // reason, no report to the server). True when the test window opened.
    bool launchFromWizard(const TestEntry &entry, const QString &panelText);
    // A teacher's own test in its folder: the session's title is "Test: " + its title. A missing
    // or damaged file ends with its message and the idle state; in client mode the server hears
    // of it as of a missing file.
    bool launchOwn(const QString &folder, const QString &title);
    // The own test of that title in "Własne testy"; false when there is none.
    bool launchOwnByTitle(const QString &title);
    // Why a review could not start: the text for the user, told as a warning (the pupil's file
    // was damaged) or as information (nothing left to review).
    struct Refusal
    {
        QString text;
        bool warning = false;
    };
    // A round of a pupil's remembered mistakes on one map ("Do powtórki"); false, with why in
    // *refusal, when there is nothing to review (never in client mode: the teacher decides).
    bool launchReview(const QString &pupil, const QString &map, Refusal *refusal);
    // A round of the pupil's daily review: the given items (all of one map) as a practice round.
    bool launchRound(const QString &pupil, const QList<MissedItem> &items, Refusal *refusal);
    // All-about series 1..7; refused with a warning when a file of the series is missing.
    // The wizard's series page gives its own title label and status/caption texts for the
    // first test; empty ones are the main menu's.
    void launchSeries(int number, const QString &label = QString(), const QString &status = QString());

    // True when every file of the series is in the program folder.
    static bool seriesFilesPresent(int number);
    // The "9" line that tells the server a file of the test in progress is missing.
    QString missingFileReport() const;

private:
    bool launchItems(const QString &pupil, const QList<MissedItem> &items, const QString &map, Refusal *refusal);
    // Index 0..2 (configuration, description, picture) of the first missing file, or -1.
    static int firstMissing(const TestFileSet &files);
    void showMissingFile(int missingFile);
    void fail(const TestEntry &entry, int missingFile);

    Session &m_session;
    LaunchHost &m_host;
};
