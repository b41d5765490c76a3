// Launching tests without any window: the launcher's decisions, checks and reports, seen
// through a recording host.
#include "doubles.h"

#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "quiz/testfiles.h"
#include "quiz/testload.h"
#include "session/session.h"
#include "shell/testlauncher.h"

#include "quiz/misseditems.h"
#include "platform/programdir.h"

#include <QDateTime>
#include <QtTest>

// Lets this enum be a column of the test data and be read back with QFETCH. It has to stand
// outside any namespace and before addColumn() uses the type.
Q_DECLARE_METATYPE(Session::DisconnectReason)

namespace {

// Stands in for the main window. It notes in calls the order in which the launcher asks for things
// and keeps the last values handed over, so a test can compare a whole launch with one list, such
// as "begin", "open".
struct RecordingHost : LaunchHost
{
    QStringList calls;
    QString panel, caption;
    TestFileSet opened;
    TestMode::Kind openedKind = TestMode::Kind::Test;

    void beginLaunch(const QString &p, const QString &c) override
    {
        calls << "begin";
        panel = p;
        caption = c;
    }
    void openTestWindow(const TestFileSet &files, std::unique_ptr<TestMode> mode) override
    {
        calls << "open";
        // The mode is destroyed when this method returns, so only its kind is kept. A null mode is
        // recorded as Test, which means the tests can't tell a null mode from an explicit Test
        // one.
        opened = files;
        openedKind = mode ? mode->kind() : TestMode::Kind::Test;
    }
    // The two texts keep apart giving up with a return to the idle state and giving up without it;
    // the tables of expected calls below depend on this difference.
    void abandonLaunch(bool toIdle) override { calls << (toIdle ? "abandon, idle" : "abandon"); }
    void resumeServerPoll() override { calls << "poll"; }
    // Shown through the dialog seam, as the main window does.
    void tell(Notice kind, const QString &caption, const QString &text) override
    {
        // A notice adds nothing to calls; tests look for it in env.dialogs instead. Each kind
        // other than Warning is shown as information.
        if (kind == Notice::Warning)
            Msg::warning(caption, text);
        else
            Msg::info(caption, text);
    }
};

// Puts all three files of an entry in place for tests that only need them to be present. A test
// that reads their contents needs copyShipped() instead.
void shipAll(const TestEnvironment &env, const TestFileSet &files)
{
    env.touch(files.config);
    env.touch(files.description);
    env.touch(files.picture);
}

} // namespace

// Each test builds its own TestEnvironment, Session, RecordingHost and TestLauncher, so no state
// passes from one to the next. The usual pattern is to prepare files and session, launch, then
// compare the host's calls, the session and the dialogs. Methods ending in _data supply the rows
// for the method of the same name without that ending.
class TestTestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void launchesByKeyCodeAndTitle_data();
    void launchesByKeyCodeAndTitle();
    void launchHandsItsModeToTheWindow();
    void reviewStartsOnThePupilsRememberedMistakes();
    void unknownEntriesLaunchNothing();
    void seriesStartsWithItsFirstStep();
    void seriesWithAMissingFileIsRefused();
    void missingFileFailurePaths_data();
    void missingFileFailurePaths();
    void wizardLaunchShowsItsPanelAndAlwaysFailsPlainly_data();
    void wizardLaunchShowsItsPanelAndAlwaysFailsPlainly();
};

// The second column is a catalogue key in all three rows, also where the launch goes by code or
// title; the test looks the entry up by key and takes its code or title from there.
void TestTestLauncher::launchesByKeyCodeAndTitle_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("key");
    QTest::newRow("key") << "key" << "miasta_polski";
    QTest::newRow("code") << "code" << "E_morza";
    QTest::newRow("title") << "title" << "stacje_antarktyda";
}

void TestTestLauncher::launchesByKeyCodeAndTitle()
{
    QFETCH(QString, how);
    QFETCH(QString, key);
    TestEnvironment env;
    Session session;
    session.startSeries(2, 92); // a single test ends any series
    RecordingHost host;
    TestLauncher launcher(session, host);
    // The pointer is used without a check, so each key in the table must exist in the catalogue.
    const TestEntry *e = Catalogue::byKey(key);
    shipAll(env, e->files());
    const bool launched = how == "key"    ? launcher.launchByKey(key)
                          : how == "code" ? launcher.launchByCode(e->code)
                                          : launcher.launchByTitle(e->titleText());
    QVERIFY(launched);
    // The exact list also shows that a good launch neither abandons anything nor resumes the
    // server poll.
    QCOMPARE(host.calls, (QStringList{"begin", "open"}));
    QCOMPARE(session.testTitle(), e->titleText());
    QCOMPARE(host.panel, QString::fromUtf8(e->panelText));
    QCOMPARE(host.caption, QString()); // the caption stays
    QCOMPARE(host.opened.config, QString::fromUtf8(e->config));
    QCOMPARE(host.opened.description, QString::fromUtf8(e->description));
    QCOMPARE(host.opened.picture, QString::fromUtf8(e->picture));
    QCOMPARE(host.openedKind, TestMode::Kind::Test);
    // The series started at the top must have been ended by the launch, whichever of the three
    // ways was taken.
    QVERIFY(!session.series().running);
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestTestLauncher::launchHandsItsModeToTheWindow()
{
    TestEnvironment env;
    Session session;
    RecordingHost host;
    TestLauncher launcher(session, host);
    const TestEntry *e = Catalogue::byKey("miasta_polski");
    shipAll(env, e->files());
    // Preset to a value that this launch must not leave behind: Test is also the member's initial
    // value, so without this the next comparison would pass even if nothing had been recorded.
    host.openedKind = TestMode::Kind::Review;
    launcher.launch(*e);
    QCOMPARE(host.openedKind, TestMode::Kind::Test);
    launcher.launch(*e, TestModes::study());
    // calls is not cleared between the two launches, so it holds both pairs.
    QCOMPARE(host.calls, (QStringList{"begin", "open", "begin", "open"}));
    QCOMPARE(host.openedKind, TestMode::Kind::Study);
    QCOMPARE(host.opened.config, QString::fromUtf8(e->config));
}

// Goes through the pupil's file in stages: nothing remembered, two mistakes remembered, a damaged
// file, and last the client mode. The stages share one environment and session, so their order
// matters.
void TestTestLauncher::reviewStartsOnThePupilsRememberedMistakes()
{
    TestEnvironment env;
    Session session;
    RecordingHost host;
    TestLauncher launcher(session, host);
    const TestEntry *e = Catalogue::byKey("miasta_polski");
    const TestFileSet files = e->files();
    // Real copies are needed here, since TestLoad::readTexts() below takes the place names from
    // the contents.
    QVERIFY(env.copyShipped(files.config) && env.copyShipped(files.description) && env.copyShipped(files.picture));
    const QString pupil = QStringLiteral("Ala");

    // Nothing remembered: nothing to review, told as information.
    TestLauncher::Refusal refusal;
    // The refusal is filled in by the launcher for the caller to show; no begin is recorded, so a
    // refused review leaves the host untouched.
    QVERIFY(!launcher.launchReview(pupil, files.picture, &refusal));
    QVERIFY(!refusal.warning);
    QVERIFY(!refusal.text.isEmpty());
    QVERIFY(host.calls.isEmpty());

    // Two places the pupil missed, remembered under their names on the map: the round finds
    // each place by its name.
    TestData test;
    TestLoad::Problem problem;
    QVERIFY(TestLoad::readTexts(files, false, &test, &problem, [] {}));
    QList<JudgedAnswer> answers;
    // Takes the names at positions 2 and 5 from the texts just read instead of writing them out,
    // so the answers agree with the shipped files.
    for (int k : {2, 5})
        answers.append(JudgedAnswer{"miasta_polski", k, TestFiles::nameOf(test.names[k]), files.picture, false});
    QStringList messages;
    // Saved under the same folder and pupil name that the launch below looks in. If this failed,
    // the launch would be refused as in the first stage.
    QVERIFY(MissedItems::remember(ProgramDir::writablePath(), pupil, answers, QDateTime::currentDateTime(), &messages));
    session.startSeries(2, 92); // a review ends any series
    QVERIFY2(launcher.launchReview(pupil, files.picture, &refusal), qPrintable(refusal.text));
    QCOMPARE(host.calls, (QStringList{"begin", "open"}));
    QCOMPARE(host.panel, QStringLiteral("Powtórka błędnych odpowiedzi"));
    QCOMPARE(session.testTitle(), QStringLiteral("Powtórka: Ala"));
    QCOMPARE(host.openedKind, TestMode::Kind::Review);
    QCOMPARE(host.opened.config, files.config);
    QVERIFY(!session.series().running);

    // A damaged file of the pupil's is set aside, and told as a warning.
    env.writeBytes(MissedItems::fileNameFor(pupil), QByteArray("\xff\xfe nie do odczytu\n"));
    // Drops the calls of the successful launch; only then does an empty list prove that the
    // refused one did not begin.
    host.calls.clear();
    QVERIFY(!launcher.launchReview(pupil, files.picture, &refusal));
    QVERIFY(refusal.warning);
    QVERIFY2(refusal.text.contains(QStringLiteral("uszkodzony")), qPrintable(refusal.text));
    QVERIFY(host.calls.isEmpty());

    // A classroom client reviews nothing.
    session.setMode(Session::Mode::Client);
    QVERIFY(!launcher.launchReview(pupil, files.picture, &refusal));
    QVERIFY(host.calls.isEmpty());
}

void TestTestLauncher::unknownEntriesLaunchNothing()
{
    TestEnvironment env;
    Session session;
    RecordingHost host;
    TestLauncher launcher(session, host);
    // An entry that isn't found makes the launcher return false before it calls beginLaunch(),
    // whether the search goes by key, code or title. The title used here ends in a space.
    QVERIFY(!launcher.launchByKey("nie_ma"));
    QVERIFY(!launcher.launchByCode(9));
    QVERIFY(!launcher.launchByCode(66));
    QVERIFY(!launcher.launchByTitle("Test: Polska - Największe miasta ")); // titles match exactly
    QVERIFY(host.calls.isEmpty());
}

void TestTestLauncher::seriesStartsWithItsFirstStep()
{
    TestEnvironment env;
    Session session;
    RecordingHost host;
    TestLauncher launcher(session, host);
    // A series needs the files of all its steps at the start, not just those of the first one.
    for (const QString &f : Series::requiredFiles(2))
        env.touch(f);
    QVERIFY(launcher.launchByCode(60)); // the server's code of series 2
    QCOMPARE(host.calls, (QStringList{"begin", "open"}));
    // The step text "Obecny test (1) z (7): Europa - Góry" stands in brackets after the series
    // title, and alone as panel and caption. A single test passes an empty caption instead.
    QCOMPARE(session.testTitle(), QStringLiteral("Test: Wszystko o Europie [Obecny test (1) z (7): Europa - Góry]"));
    QCOMPARE(host.panel, QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    QCOMPARE(host.caption, QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    QCOMPARE(host.opened.config, QStringLiteral("EG.dat"));
    QVERIFY(session.series().running);
    QCOMPARE(session.series().number, 2);
    // The total is not the number of tests in the series: it is 92 here, while the step text
    // counts 7.
    QCOMPARE(session.series().total, 92);
    // Steps count from 1, in agreement with the "(1)" in the step text.
    QCOMPARE(session.series().step, 1);
}

void TestTestLauncher::seriesWithAMissingFileIsRefused()
{
    TestEnvironment env;
    Session session;
    RecordingHost host;
    TestLauncher launcher(session, host);
    const QStringList files = Series::requiredFiles(1);
    // mid(1) skips the first required file, so one absent file is enough to refuse the whole
    // series.
    for (const QString &f : files.mid(1))
        env.touch(f);
    QVERIFY(!TestLauncher::seriesFilesPresent(1));
    launcher.launchSeries(1);
    // The check comes before beginLaunch(), unlike a single test, where "begin" is recorded before
    // the absent file is found.
    QVERIFY(host.calls.isEmpty());
    QVERIFY(!session.series().running);
    QCOMPARE(env.dialogs.calls.size(), 1);
    // A series is refused with a warning and a caption of its own; a single test with an absent
    // file gives an information box captioned "Orbivo: Brak pliku".
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo-Brak plików..."));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
}

// The outcome depends on the entry, on which file is absent and on the mode. For polwyspy_europy
// in client mode an absent configuration file is reported and the poll resumes, while an absent
// description ends in the idle state with no report.
void TestTestLauncher::missingFileFailurePaths_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("missing"); // 0 configuration, 1 description, 2 picture
    QTest::addColumn<bool>("client");
    QTest::addColumn<QString>("message"); // empty: no box
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<Session::DisconnectReason>("reason");
    using Reason = Session::DisconnectReason;

    const QString conf = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego";
    const QString desc = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia opisu";
    const QString pic = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia tego testu";
    // The two possible endings: idle gives up and returns to the idle state, waits gives up
    // without it and lets the server poll go on. In this table waits goes together with a report
    // over the link.
    const QStringList idle = {"begin", "abandon, idle"};
    const QStringList waits = {"begin", "abandon", "poll"};
    QTest::newRow("P picture") << "E_morza" << 2 << false << pic << false << idle << Reason::NotConnected;
    QTest::newRow("P client config") << "E_morza" << 0 << true << conf << false << idle << Reason::NotConnected;
    QTest::newRow("R description") << "miasta_polski" << 1 << false << desc << false << idle << Reason::MissingFile;
    QTest::newRow("C local config") << "polwyspy_europy" << 0 << false << conf << false << idle << Reason::NotConnected;
    QTest::newRow("C client config") << "polwyspy_europy" << 0 << true << conf << true << waits << Reason::NotConnected;
    QTest::newRow("C client description") << "polwyspy_europy" << 1 << true << desc << false << idle << Reason::NotConnected;
    QTest::newRow("S local") << "GryEuropy1" << 0 << false << conf << false << idle << Reason::NotConnected;
    // The null QString in the message column means that no box may appear: for this entry in
    // client mode the report over the link takes its place.
    QTest::newRow("S client config") << "GryEuropy1" << 0 << true << QString() << true << waits << Reason::MissingFile;
    QTest::newRow("S client picture") << "GryEuropy1" << 2 << true << QString() << true << waits << Reason::MissingFile;
}

void TestTestLauncher::missingFileFailurePaths()
{
    QFETCH(QString, key);
    QFETCH(int, missing);
    QFETCH(bool, client);
    QFETCH(QString, message);
    QFETCH(bool, reported);
    QFETCH(QStringList, calls);
    QFETCH(Session::DisconnectReason, reason);

    TestEnvironment env;
    Session session;
    RecordingLink link;
    session.setLink(&link);
    session.setMode(client ? Session::Mode::Client : Session::Mode::Local);
    session.setPupilName("Uczen7");
    RecordingHost host;
    TestLauncher launcher(session, host);
    const TestEntry *e = Catalogue::byKey(key);
    // The order must match the numbers in the missing column: 0 configuration, 1 description, 2
    // picture. In the row "C client config" missing is 0, so only files[1] and files[2] are
    // created.
    const QString files[3] = {e->files().config, e->files().description, e->files().picture};
    for (int i = 0; i < 3; ++i) {
        if (i != missing)
            env.touch(files[i]);
    }
    // True although the test can't be opened: launchByKey() tells that the entry was found, not
    // that the launch succeeded. The failure shows in the calls, the box and the link.
    QVERIFY(launcher.launchByKey(key));

    QCOMPARE(host.calls, calls);
    if (message.isEmpty()) {
        QVERIFY(env.dialogs.calls.isEmpty());
    } else {
        QCOMPARE(env.dialogs.calls.size(), 1);
        QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo: Brak pliku"));
        QCOMPARE(env.dialogs.last().text, message);
        QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Information);
    }
    // The line joins a fixed prefix, the pupil's name, a space and the test's title. Its ending
    // speaks of the configuration file even in the row where the picture is absent.
    if (reported)
        QCOMPARE(link.lines, QStringList{"9UzytkownikUczen7 " + e->titleText() + " brakuje pliku konfiguracyjnego"});
    else
        QVERIFY(link.lines.isEmpty());
    QCOMPARE(session.disconnectReason(), reason);
}

// The entries behave differently when launched by key in the table above; here they must all give
// the same result.
void TestTestLauncher::wizardLaunchShowsItsPanelAndAlwaysFailsPlainly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("client");
    QTest::newRow("R local") << "miasta_polski" << false;
    QTest::newRow("S client") << "GryEuropy1" << true;
    QTest::newRow("C client") << "polwyspy_europy" << true;
}

void TestTestLauncher::wizardLaunchShowsItsPanelAndAlwaysFailsPlainly()
{
    QFETCH(QString, key);
    QFETCH(bool, client);
    TestEnvironment env;
    Session session;
    RecordingLink link;
    session.setLink(&link);
    session.setMode(client ? Session::Mode::Client : Session::Mode::Local);
    // A running series, so that the check further down can show that even a failed launch ends it.
    session.startSeries(1, 97);
    RecordingHost host;
    TestLauncher launcher(session, host);
    const TestEntry *e = Catalogue::byKey(key);

    // A missing configuration file: the message and the idle state, whatever the entry's group.
    QVERIFY(!launcher.launchFromWizard(*e, "Panel z kreatora"));
    QCOMPARE(host.calls, (QStringList{"begin", "abandon, idle"}));
    QCOMPARE(host.panel, QStringLiteral("Panel z kreatora"));
    // All three files are absent, yet there is one message, about the configuration file. With
    // polwyspy_europy in client mode a launch by key would also send a report and resume the poll;
    // the wizard's launch does neither.
    QCOMPARE(env.dialogs.texts(),
             QStringList{"Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego"});
    QVERIFY(link.lines.isEmpty());
    QCOMPARE(session.disconnectReason(), Session::DisconnectReason::NotConnected);
    QVERIFY(!session.series().running);

    // The second half uses the same launcher and session again, so it also shows that a failed
    // launch does not stand in the way of the next one.
    host.calls.clear();
    shipAll(env, e->files());
    QVERIFY(launcher.launchFromWizard(*e, "Panel z kreatora"));
    QCOMPARE(host.calls, (QStringList{"begin", "open"}));
    QCOMPARE(session.testTitle(), e->titleText());
}

// Runs with a QCoreApplication only, so no widget may be created in these tests; windows and boxes
// have to go through the recording host and the dialog double.
QTEST_GUILESS_MAIN(TestTestLauncher)
#include "tst_testlauncher.moc"
