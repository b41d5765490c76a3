// The classroom client against a scripted teacher's server on 127.0.0.1: login and verdicts,
// every server command through the main window's poll, the ordered-test notice, the result and
// missing-file lines on the real connection, and the end of the connection.

#include "doubles.h"
#include "fakeserver.h"

#include "net/classroomclient.h"
#include "net/clientconfig.h"
#include "net/logindialog.h"
#include "protocol/protocol.h"
#include "net/serverconnection.h"
#include "net/servertestnotice.h"
#include "platform/system.h"
#include "quiz/catalogue.h"
#include "quiz/maptestwindow.h"
#include "quiz/series.h"
#include "results/resultdialog.h"
#include "session/session.h"
#include "shell/mainwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

namespace {
// The client's world for one test: a program folder, a system folder for ovpass.dat, the fake
// server and the permanent windows, with Net_konf.dat pointing at the server.
struct Classroom
{
    // Members are built in declaration order and destroyed in reverse, so the windows at the end
    // go first, while the server and both temporary folders still exist. Keep that order when
    // adding a member.
    TestEnvironment env;
    QTemporaryDir systemDir;
    // Read by the member initializer, before the constructor body overwrites the variable. qgetenv
    // gives a null array when the variable is unset, which the destructor tells apart from one set
    // to empty.
    QByteArray savedSystemDir = qgetenv("ORBIVO_SYSTEM_DIR");
    FakeTeacherServer server;
    PermanentWindows windows;

    // The windows already exist when this body runs, so the system folder and Net_konf.dat set
    // here reach only code that looks them up at the time of use.
    Classroom()
    {
        qputenv("ORBIVO_SYSTEM_DIR", systemDir.path().toUtf8());
        // This file decides whether a login takes place at all: with it prepareFirstShow opens the
        // login window, without it the main window shows at once, as startupShowsTheLogin checks.
        env.writeLines(QStringLiteral("Net_konf.dat"), {QStringLiteral("127.0.0.1")});
        // The poll is driven by the test, one tick at a time.
        mainWindow()->pollTimer->setInterval(3600 * 1000);
    }
    ~Classroom()
    {
        // An unset variable must be unset again. Putting back an empty value instead would leave
        // it defined for the tests that follow in this process.
        if (savedSystemDir.isNull())
            qunsetenv("ORBIVO_SYSTEM_DIR");
        else
            qputenv("ORBIVO_SYSTEM_DIR", savedSystemDir);
    }

    // Fetched anew on each call rather than kept in a member, so a test sees the connection the
    // client holds at that moment.
    ServerConnection &connection() { return classroomClient()->connection(); }

    // Types the name and presses OK; true once the server has the login line.
    bool startLogin(const QString &name)
    {
        // The server keeps its lines across connections, so the wait is for one more than it had.
        // On the second login in nameInUseAllowsAnotherName this is 1, and the wait is for 2
        // lines.
        const int before = server.lines().size();
        loginDialog()->userEdit->setText(name);
        loginDialog()->login();
        return server.waitForClient() && server.waitForLines(before + 1);
    }
    // A full login leaves exactly one line at the server, the login line at index 0. Tests that
    // call this therefore wait for 2 lines and read index 1 for the client's first answer.
    bool logIn(const QString &name)
    {
        if (!startLogin(name))
            return false;
        // "02" is the accepting verdict. It takes effect only when the poll reads it, hence the
        // tick.
        server.sendLine(QStringLiteral("02"));
        return tick();
    }
    // Waits for the server's next line to arrive, then runs one tick of the poll. Returns
    // whether the poll goes on.
    bool tick()
    {
        // A closed connection ends the wait too, because it is the poll that notices the end and
        // reacts to it. False stands for a timeout as well as for a stopped poll, so tests that
        // expect false go on to check which box was shown.
        if (!QTest::qWaitFor([this] { return connection().lineReady() || !connection().isOpen(); }, 5000))
            return false;
        // Called directly rather than through the timer, which is set to an hour. The timer stays
        // active meanwhile, so isActive still tells whether the client wants to go on polling.
        mainWindow()->pollTick();
        return mainWindow()->pollTimer->isActive();
    }
    // Puts the three files of a test into the program folder. Without them a launch takes the
    // missing-file path, which resultAndMissingFileLinesGoOut and serverClosingTheConnection use
    // on purpose by leaving this call out.
    void shipTest(const TestEntry &e) const
    {
        env.touch(QString::fromUtf8(e.config));
        env.touch(QString::fromUtf8(e.description));
        env.touch(QString::fromUtf8(e.picture));
    }
    int childWindows() const
    {
        int n = 0;
        for (QMdiSubWindow *w : mainWindow()->mdi->subWindowList())
            n += w->isVisible() ? 1 : 0;
        return n;
    }
};

// Shown when an established connection is lost. A connection that could not be opened starts with
// the same sentence but lacks the closing "zostanie zamknięta", since the program then goes on.
const QString NoConnectionText = QStringLiteral(
    "BŁĄD: Nie można połączyć się z serwerem Orbivo\r\nW architekturze Klient-Server jest to konieczne.\r\n"
    "Skontaktuj się z Administratorem. Aplikacja zostanie zamknięta");
} // namespace

// QtTest runs each private slot as a test, apart from the one ending in _data, which supplies the
// rows for its namesake. Each test builds its own Classroom, so none depends on what another left
// behind.
class TestClassroomClient : public QObject
{
    Q_OBJECT
private slots:
    void loginAcceptedLocksTheMainWindow();
    void nameInUseAllowsAnotherName();
    void tooManyPupilsEndsTheProgram();
    void emptyNameAndUnreachableServer();
    void teacherMessagesOneTickApart();
    void unreadableAndUnknownLinesArePassedOver();
    void statusRequestBothForms();
    void stopTestClosesItAndRelocks();
    void disconnectByTeacher();
    void removeConfigurationKeepsTheConnection();
    void testOrderCountsDownAndLaunches();
    void seriesOrderLaunchesTheSeries();
    void resultAndMissingFileLinesGoOut();
    void serverClosingTheConnection();
    void overlongServerLineEndsTheConnection_data();
    void overlongServerLineEndsTheConnection();
    void switchToLocalModeWithThePassword();
    void startupShowsTheLogin();
};

void TestClassroomClient::loginAcceptedLocksTheMainWindow()
{
    Classroom c;
    // Only the first half of the login, so that the state before the verdict can be checked: the
    // session is already a client and the poll already runs, because the poll has to fetch the
    // verdict.
    QVERIFY(c.startLogin(QStringLiteral(" Ala ")));
    QCOMPARE(c.server.lines(), QStringList{QStringLiteral("1 Ala ")}); // as typed, blanks kept
    QCOMPARE(loginDialog()->status(), ClassroomClient::ConnectedStatus);
    QVERIFY(session().isClient());
    QVERIFY(mainWindow()->pollTimer->isActive());
    QCOMPARE(loginDialog()->serverAddress(), QStringLiteral("127.0.0.1"));

    c.server.sendLine(QStringLiteral("02"));
    QVERIFY(c.tick());
    // The lock comes with the verdict, not with the connection. It shows in the panel text and in
    // the disabled menu command below.
    QCOMPARE(session().lock(), Session::Lock::ClientLock);
    QCOMPARE(mainWindow()->panelText(2), QStringLiteral("Tryb: Klient-Server"));
    QVERIFY(!mainWindow()->command(QStringLiteral("esty1"))->isEnabled());
    // The name keeps its blanks here too, so the name in the session equals the one the server was
    // given.
    QCOMPARE(session().pupilName(), QStringLiteral(" Ala "));
    QCOMPARE(loginDialog()->result(), int(QDialog::Accepted));
    QVERIFY(c.env.dialogs.calls.isEmpty());
}

void TestClassroomClient::nameInUseAllowsAnotherName()
{
    Classroom c;
    QVERIFY(c.startLogin(QStringLiteral("kot żółw")));
    c.server.sendLine(QStringLiteral("04"));
    QVERIFY(!c.tick()); // the connection has ended
    QCOMPARE(c.env.dialogs.calls.size(), 1);
    QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Information);
    // Only the ASCII letters of the name are raised in this box: "kot żółw" becomes "KOT żółW",
    // with ż, ó and ł left as typed.
    QCOMPARE(c.env.dialogs.last().text,
             QStringLiteral("Nie możesz się zalogować, ponieważ użytkownik:\r\n[KOT żółW] jest już zalogowany w "
                            "systemie\r\nZmień swoją nazwę i spróbuj ponownie..."));
    QCOMPARE(c.env.shell.ended, 0);
    // The refused name must not linger in the session, and the OK button has to work again, or the
    // pupil could not try another name.
    QVERIFY(session().pupilName().isEmpty());
    QVERIFY(loginDialog()->okButton->isEnabled());

    // Another name opens a new connection.
    QVERIFY(c.startLogin(QStringLiteral("Ola")));
    QCOMPARE(c.server.lines().last(), QStringLiteral("1Ola"));
    c.server.sendLine(QStringLiteral("02"));
    QVERIFY(c.tick());
    QCOMPARE(session().pupilName(), QStringLiteral("Ola"));
    QCOMPARE(c.env.shell.ended, 0);

    // The refusal is history: losing this connection is the "cannot connect" end.
    c.server.closeClient();
    QVERIFY(!c.tick());
    QCOMPARE(c.env.dialogs.last().text, NoConnectionText);
    QCOMPARE(c.env.shell.ended, 1);
}

void TestClassroomClient::tooManyPupilsEndsTheProgram()
{
    Classroom c;
    QVERIFY(c.startLogin(QStringLiteral("Ala")));
    c.server.sendLine(QStringLiteral("07"));
    QVERIFY(!c.tick());
    QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Information);
    // Only the beginning and the end of the text are compared; the part between them is left open.
    QVERIFY(c.env.dialogs.last().text.startsWith(QStringLiteral("Nie możesz się teraz zalogować, ponieważ obecnie")));
    QVERIFY(c.env.dialogs.last().text.endsWith(QStringLiteral("\r\nOrbivo zostanie zamknięty")));
    QCOMPARE(c.env.shell.ended, 1);
    // Unlike "04", this verdict gives no second try: the program is ended once and the client
    // records that it is ending.
    QVERIFY(classroomClient()->endingProgram());
}

void TestClassroomClient::emptyNameAndUnreachableServer()
{
    Classroom c;
    loginDialog()->userEdit->clear();
    loginDialog()->login();
    QCOMPARE(c.env.dialogs.texts(), QStringList{QStringLiteral("Aby wejść do systemu, musisz wpisać swoje Imię i Nazwisko")});
    QCOMPARE(loginDialog()->status(), ClassroomClient::WaitingStatus);
    // The empty name is refused before any connection is opened, so the server sees no client and
    // the status stays at waiting.
    QVERIFY(!c.server.clientConnected());

    // A port where nobody listens: an error box, and the window stays for another try.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Closing the probe at once leaves a number on which
    // nothing listens, so the connection is refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QByteArray deadPort = QByteArray::number(probe.serverPort());
    probe.close();
    // The server was built earlier, so only the client is steered to the dead port, which it looks
    // up when it connects.
    qputenv("ORBIVO_SERVER_PORT", deadPort);
    c.env.dialogs.clear();
    loginDialog()->userEdit->setText(QStringLiteral("Ala"));
    QTest::keyClick(loginDialog()->userEdit, Qt::Key_Return); // Enter acts like OK
    // The refusal arrives through the event loop, so the box is waited for. Ten seconds leave room
    // for platforms that are slow to report a refused local connection.
    QTRY_COMPARE_WITH_TIMEOUT(c.env.dialogs.calls.size(), 1, 10000);
    QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(c.env.dialogs.last().text.startsWith(QStringLiteral("BŁĄD: Nie można połączyć się z serwerem Orbivo")));
    QVERIFY(!c.env.dialogs.last().text.contains(QStringLiteral("zostanie zamknięta")));
    // The reason is kept in the session even though the program goes on, while the status and the
    // OK button return to where they were before the attempt.
    QCOMPARE(session().disconnectReason(), Session::DisconnectReason::ConnectFailed);
    QCOMPARE(loginDialog()->status(), ClassroomClient::WaitingStatus);
    QVERIFY(loginDialog()->okButton->isEnabled());
    QCOMPARE(c.env.shell.ended, 0);
}

void TestClassroomClient::teacherMessagesOneTickApart()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // Sent at once, split across reads, one with LF alone: each tick shows one box.
    c.server.send("05Zbi\xF3rka");
    // Runs the event loop so that this piece can be read on its own before the next is sent;
    // otherwise the pieces could arrive as one.
    QTest::qWait(20);
    // One piece ends the first message with CR LF, carries a whole second one ended by LF alone,
    // and begins a third. The last send completes that third one, which has a code but no text.
    c.server.send(" o 10\r\n05Hello\n05");
    QTest::qWait(20);
    c.server.send("\r\n");
    // By now three lines may be waiting, yet a tick takes just one, so a pupil closes one box
    // before the next is shown.
    QVERIFY(c.tick());
    QCOMPARE(c.env.dialogs.texts(), QStringList{QStringLiteral("Wiadomość od Administratora - Nauczyciela:\r\nZbiórka o 10")});
    QCOMPARE(c.env.dialogs.last().caption, QStringLiteral("Orbivo: Wiadomość"));
    QVERIFY(c.tick());
    QCOMPARE(c.env.dialogs.last().text, QStringLiteral("Wiadomość od Administratora - Nauczyciela:\r\nHello"));
    QVERIFY(c.tick());
    // A message with no text is still shown, as the heading alone, and is not dropped as
    // unreadable.
    QCOMPARE(c.env.dialogs.last().text, QStringLiteral("Wiadomość od Administratora - Nauczyciela:\r\n"));
    QCOMPARE(c.env.dialogs.calls.size(), 3);
}

void TestClassroomClient::unreadableAndUnknownLinesArePassedOver()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // A mix of a command with a malformed number, codes cut short, letters and unused codes. "166"
    // has the form of a test order, like "120", but its number brings up no notice. None of them
    // may stop the poll, show a box or swallow the line after it.
    for (const char *line : {"1ab", "0", "2abc", "x", "166", "09", "03"}) {
        c.server.sendLine(QString::fromLatin1(line));
        QVERIFY2(c.tick(), line);
    }
    QVERIFY(c.env.dialogs.calls.isEmpty());
    QVERIFY(!serverTestNotice()->isVisible());
    // A normal message afterwards proves that the reader is still in step with the line ends.
    c.server.sendLine(QStringLiteral("05dalej"));
    QVERIFY(c.tick());
    QCOMPARE(c.env.dialogs.calls.size(), 1);
}

void TestClassroomClient::statusRequestBothForms()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    const QString ip = System::localIPv4();
    // Characters after the "06" are ignored: "0699" gets the same kind of answer as the bare "06"
    // sent further down.
    c.server.sendLine(QStringLiteral("0699"));
    QVERIFY(c.tick());
    QVERIFY(c.server.waitForLines(2));
    // The answer is code 3 and then three fields parted by "^": a fixed user word, what the pupil
    // is doing, and the machine's address. The address is asked of the system because it differs
    // between machines.
    QCOMPARE(c.server.lines().at(1), QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^") + ip);

    const TestEntry *e = Catalogue::byCode(20);
    c.shipTest(*e);
    // Started through the launcher instead of a teacher's order, so no notice with its countdown
    // gets in the way.
    QVERIFY(mainWindow()->launcher().launchByCode(20));
    QVERIFY(mainWindow()->hasChildWindow());
    c.server.sendLine(QStringLiteral("06"));
    QVERIFY(c.tick());
    QVERIFY(c.server.waitForLines(3));
    QCOMPARE(c.server.lines().at(2), QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: Europa - Góry^") + ip);
}

void TestClassroomClient::stopTestClosesItAndRelocks()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    c.shipTest(*Catalogue::byCode(20));
    QVERIFY(mainWindow()->launcher().launchByCode(20));
    // Kept to check that the pupil's own attempt leaves the test open. After the stop command the
    // main window is asked again, and this pointer is not used any more.
    MapTestWindow *test = mainWindow()->testWindow();
    QVERIFY(test);
    // The pupil cannot close a client's test before its result went out.
    mainWindow()->closeActiveChild();
    QVERIFY(!test->isClosed());

    // The teacher's stop gets through where the pupil's close did not: the window goes although no
    // result was sent.
    c.server.sendLine(QStringLiteral("01"));
    QVERIFY(c.tick());
    QCOMPARE(c.env.dialogs.last().caption, QStringLiteral("Orbivo: Test przerwany..."));
    QCOMPARE(c.env.dialogs.last().text,
             QStringLiteral("Administrator - Nauczyciel: Wyłączył Tobie aktualny test który rozwiązywałeś(aś)"));
    QVERIFY(mainWindow()->testWindow() == nullptr);
    // The stop must bring back the state after login, client lock and disabled commands included,
    // or the pupil would be left with a free main window.
    QCOMPARE(session().lock(), Session::Lock::ClientLock);
    QVERIFY(session().isClient());
    QVERIFY(!mainWindow()->command(QStringLiteral("esty1"))->isEnabled());

    // The closed test no longer counts as a window the pupil works in.
    c.server.sendLine(QStringLiteral("06"));
    QVERIFY(c.tick());
    QVERIFY(c.server.waitForLines(2));
    QVERIFY(c.server.lines().at(1).startsWith(QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^")));

    // With no test open: only the box and the lock.
    c.server.sendLine(QStringLiteral("01"));
    QVERIFY(c.tick());
    // One box for each of the two stops; the status request between them shows none.
    QCOMPARE(c.env.dialogs.calls.size(), 2);
    QCOMPARE(session().lock(), Session::Lock::ClientLock);
}

void TestClassroomClient::disconnectByTeacher()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // "00" ends the program, with a box of its own in place of the one for a lost connection.
    c.server.sendLine(QStringLiteral("00"));
    QVERIFY(!c.tick());
    QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Error);
    QCOMPARE(c.env.dialogs.last().text, QStringLiteral("UWAGA: Zostełeś(aś) rozłączony przez Administratora - "
                                                       "Nauczyciela\r\nOrbivo zostanie zamknięty"));
    QCOMPARE(c.env.shell.ended, 1);
    QVERIFY(session().pupilName().isEmpty());
    QVERIFY(!c.connection().isOpen());
    // The client's side is closed at once, but the server learns of it only through the event
    // loop, so this check retries.
    QTRY_VERIFY(!c.server.clientConnected());
}

void TestClassroomClient::removeConfigurationKeepsTheConnection()
{
    Classroom c;
    const int kind = mainWindow()->systemKind();
    QVERIFY(ClientConfig::writePassword(kind, QStringLiteral("tajne")));
    QVERIFY(QFile::exists(ClientConfig::passwordDeletePath(kind)));
    // Makes sure the file about to be deleted lies in the temporary system folder, so that the
    // test cannot remove a real one from the machine it runs on.
    QVERIFY(ClientConfig::passwordDeletePath(kind).startsWith(c.systemDir.path()));
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // "08" deletes the password file and Net_konf.dat without a box. The running session is not
    // touched; the missing files matter at the next start.
    c.server.sendLine(QStringLiteral("08"));
    QVERIFY(c.tick());
    QVERIFY(!QFile::exists(ClientConfig::passwordDeletePath(kind)));
    QVERIFY(!QFile::exists(c.env.path(QStringLiteral("Net_konf.dat"))));
    QVERIFY(c.connection().isOpen());
    QVERIFY(c.env.dialogs.calls.isEmpty());
}

void TestClassroomClient::testOrderCountsDownAndLaunches()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // Only test 20 gets its files. The order for 21 below shows its notice regardless, since the
    // files are looked for at the launch and not at the order.
    c.shipTest(*Catalogue::byCode(20));
    ServerTestNotice *notice = serverTestNotice();
    // The first digit is the command and the rest the test's code: "121" orders test 21 and "120"
    // orders test 20.
    c.server.sendLine(QStringLiteral("121"));
    QVERIFY(c.tick());
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->testLabel->text(), QStringLiteral("Europa - Wyspy"));
    // A second order while it is shown replaces the code and both titles.
    c.server.sendLine(QStringLiteral("120"));
    QVERIFY(c.tick());
    QCOMPARE(notice->codeEdit->text(), QStringLiteral("20"));
    QCOMPARE(notice->userLabel->text(), QStringLiteral("Użytkowniku: Ala"));
    QCOMPARE(notice->testLabel->text(), QStringLiteral("Europa - Góry"));
    QVERIFY(notice->timer->isActive());

    // The countdown is driven by hand. The first tick shows 60, 59 more bring it down to 1, and
    // the next one launches, which makes 61 in all.
    notice->activate();
    notice->tick();
    QCOMPARE(notice->label1->text(), QStringLiteral("Jeżeli jesteś gotowy(a). Wciśnij OK, lub poczekaj 60 sekund"));
    for (int i = 0; i < 59; ++i)
        notice->tick();
    QCOMPARE(notice->label1->text(), QStringLiteral("Jeżeli jesteś gotowy(a). Wciśnij OK, lub poczekaj 1 sekund"));
    QVERIFY(!mainWindow()->testWindow());
    notice->tick(); // the 61st tick starts the test
    QVERIFY(!notice->isVisible());
    QVERIFY(!notice->timer->isActive());
    MapTestWindow *test = mainWindow()->testWindow();
    QVERIFY(test);
    // The files prove that the second order won: the test launched is 20, not the 21 announced
    // first.
    QCOMPARE(test->files().config, QStringLiteral("EG.dat"));
    QCOMPARE(session().testTitle(), QStringLiteral("Test: Europa - Góry"));
}

void TestClassroomClient::seriesOrderLaunchesTheSeries()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    // With nothing shipped yet, the missing files are the ones the series needs, so creating them
    // all makes it launchable without naming them here.
    for (const QString &f : Series::missingFiles(1))
        c.env.touch(f);
    // Orders for a series share the command with single tests. Code 59 stands for series 1, as the
    // session shows after OK.
    c.server.sendLine(QStringLiteral("159"));
    QVERIFY(c.tick());
    QCOMPARE(serverTestNotice()->testLabel->text(), QStringLiteral("Wszystko o Polsce"));
    QTest::mouseClick(serverTestNotice()->okButton, Qt::LeftButton); // OK starts at once
    QVERIFY(session().series().running);
    QCOMPARE(session().series().number, 1);
    QVERIFY(mainWindow()->testWindow());
}

void TestClassroomClient::resultAndMissingFileLinesGoOut()
{
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Uczen7")));

    Outcome outcome;
    outcome.title = QStringLiteral("Test: Polska - Rzeki");
    outcome.tasks = 20;
    outcome.good = 18;
    outcome.bad = 2;
    outcome.time = QStringLiteral("3 min 7 sek");
    outcome.grade = QStringLiteral("Bardzo dobry (5)");
    // The outcome is put in directly and sent as the result window would send it, so no test has
    // to be solved to get a line.
    resultDialog()->setOutcome(outcome);
    resultDialog()->sendToServer();
    QVERIFY(c.server.waitForLines(2));
    // After the code 2 come name, title, time, tasks, good, bad and grade, each closed by "^", the
    // last one too. Good stands before bad: 20^18^2.
    QCOMPARE(c.server.lines().at(1),
             QStringLiteral("2Uczen7^Test: Polska - Rzeki^3 min 7 sek^20^18^2^Bardzo dobry (5)^"));
    // Ties the literal above to the function that builds the line, so the two cannot drift apart
    // unnoticed.
    QCOMPARE(c.server.lines().at(1), Protocol::resultLine({QStringLiteral("Uczen7"), outcome.title, outcome.time, 20,
                                                           18, 2, outcome.grade}));

    // Group S in client mode: no box, one "9" line, the missing-file reason.
    const TestEntry *e = Catalogue::byCode(20);
    QCOMPARE(e->group, 'S');
    c.env.dialogs.clear();
    // No files were shipped, so the launch runs into the missing configuration file. It still
    // returns true, and the teacher is told instead of the pupil.
    QVERIFY(mainWindow()->launcher().launchByCode(20));
    QVERIFY(c.server.waitForLines(3));
    QCOMPARE(c.server.lines().at(2),
             QStringLiteral("9UzytkownikUczen7 Test: Europa - Góry brakuje pliku konfiguracyjnego"));
    QVERIFY(c.env.dialogs.calls.isEmpty());
    // The session remembers the reason. It changes nothing while the connection lasts, but decides
    // which box is shown when it ends.
    QCOMPARE(session().disconnectReason(), Session::DisconnectReason::MissingFile);
    QVERIFY(mainWindow()->pollTimer->isActive());
}

void TestClassroomClient::serverClosingTheConnection()
{
    {
        Classroom c;
        QVERIFY(c.logIn(QStringLiteral("Ala")));
        c.server.sendLine(QStringLiteral("05pa"));
        // The close follows the line directly, so both may have arrived before the first tick.
        // Waiting lines go first, and the end is reported one tick later.
        c.server.closeClient();
        QVERIFY(c.tick()); // a line sent before the close is still read
        QCOMPARE(c.env.dialogs.calls.size(), 1);
        QVERIFY(!c.tick());
        QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Error);
        QCOMPARE(c.env.dialogs.last().text, NoConnectionText);
        QCOMPARE(c.env.shell.ended, 1);
        mainWindow()->pollTick(); // the poll stays stopped, nothing shown twice
        QCOMPARE(c.env.dialogs.calls.size(), 2);
        QVERIFY(!mainWindow()->pollTimer->isActive());
    }
    {
        // After a launch that found a file missing, the missing-file box instead.
        Classroom c;
        // The block before has already destroyed its Classroom, so this login starts with a new
        // server and nothing remembered from the first loss.
        QVERIFY(c.logIn(QStringLiteral("Ala")));
        QVERIFY(mainWindow()->launcher().launchByCode(20));
        c.server.closeClient();
        QVERIFY(!c.tick());
        QCOMPARE(c.env.dialogs.last().caption, QStringLiteral("Orbivo: Brak pliku"));
        QCOMPARE(c.env.dialogs.last().icon, Dialogs::Icon::Warning);
        QCOMPARE(c.env.shell.ended, 1);
    }
}

void TestClassroomClient::overlongServerLineEndsTheConnection_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // With "05" in front, each line is at least two bytes over MaxLineLength, so the rows hold
    // whether or not the limit counts the code.
    const QByteArray past(Protocol::MaxLineLength, 'x');
    QTest::newRow("no LF yet") << "05" + past;
    // The line end is there and a further command follows in the same piece. The limit must
    // therefore apply to complete lines too, not just to a buffer still waiting for its end.
    QTest::newRow("whole, in one piece") << "05" + past + "\r\n06\r\n";
    QTest::newRow("64 KB whole") << "05" + QByteArray(65536, 'x') + "\r\n";
}

void TestClassroomClient::overlongServerLineEndsTheConnection()
{
    QFETCH(QByteArray, bytes);
    Classroom c;
    QVERIFY(c.logIn(QStringLiteral("Ala")));
    c.server.send(bytes);
    // The client itself gives up the connection here; the server has not closed it. The last check
    // waits until the server notices.
    QVERIFY(!c.tick());
    // Nothing of it is shown as the teacher's message: the connection has ended.
    QCOMPARE(c.env.dialogs.calls.size(), 1);
    QCOMPARE(c.env.dialogs.last().text, NoConnectionText);
    QCOMPARE(c.env.shell.ended, 1);
    QTRY_VERIFY(!c.server.clientConnected());
}

void TestClassroomClient::switchToLocalModeWithThePassword()
{
    Classroom c;
    const int kind = mainWindow()->systemKind();
    QVERIFY(ClientConfig::writePassword(kind, QStringLiteral("tajne")));
    LoginDialog *login = loginDialog();
    login->revealPassword();
    QCOMPARE(login->height(), LoginDialog::RevealedHeight);
    QVERIFY(!login->passEdit->isHidden());
    login->passEdit->setText(QStringLiteral("zle"));
    login->confirmPassword();
    QCOMPARE(c.env.dialogs.last().text,
             QStringLiteral("Błędne hasło dostępu. Dostęp zmiany trybu ZABRONIONY\r\nWprowadź hasło ponownie"));
    // A wrong password must leave the client configuration in place, or anybody could leave client
    // mode by guessing once.
    QVERIFY(QFile::exists(c.env.path(QStringLiteral("Net_konf.dat"))));

    // As after a failed login attempt, the session is a client until the switch.
    session().setMode(Session::Mode::Client);
    login->passEdit->setText(QStringLiteral("tajne"));
    QTest::keyClick(login->passEdit, Qt::Key_Return);
    // Still the one box from the wrong attempt: the right password switches without a word,
    // deletes both files and closes the window as accepted.
    QCOMPARE(c.env.dialogs.calls.size(), 1);
    QVERIFY(!QFile::exists(c.env.path(QStringLiteral("Net_konf.dat"))));
    QVERIFY(!QFile::exists(ClientConfig::passwordDeletePath(kind)));
    QCOMPARE(login->result(), int(QDialog::Accepted));
    QVERIFY(!session().isClient());
}

void TestClassroomClient::startupShowsTheLogin()
{
    {
        // "Anuluj" ends the program before the main window shows.
        Classroom c;
        QList<bool> answers;
        // The callback's answers are collected in a list rather than a flag, so the comparisons
        // also catch a second call.
        mainWindow()->prepareFirstShow([&answers](bool show) { answers << show; });
        QVERIFY(answers.isEmpty()); // the login window is open, nothing decided yet
        QVERIFY(loginDialog()->isVisible());
        loginDialog()->cancelButton->click();
        QCOMPARE(answers, QList<bool>{false});
        QCOMPARE(c.env.shell.ended, 1);
    }
    {
        // Accepted by the server: the main window shows, locked.
        Classroom c;
        QList<bool> answers;
        mainWindow()->prepareFirstShow([&answers](bool show) { answers << show; });
        QVERIFY(c.startLogin(QStringLiteral("Ala")));
        c.server.sendLine(QStringLiteral("02"));
        QVERIFY(c.tick());
        QCOMPARE(answers, QList<bool>{true});
        QCOMPARE(session().lock(), Session::Lock::ClientLock);
    }
    {
        // No client configuration: no login.
        TestEnvironment env;
        PermanentWindows windows;
        QList<bool> answers;
        mainWindow()->prepareFirstShow([&answers](bool show) { answers << show; });
        QCOMPARE(answers, QList<bool>{true}); // at once
        QVERIFY(!loginDialog()->isVisible());
        QVERIFY(!session().isClient());
    }
}

// Supplies main with a QApplication. The moc file has to be included below it because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_MAIN(TestClassroomClient)
#include "tst_classroomclient.moc"
