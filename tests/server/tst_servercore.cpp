// The teacher's server on 127.0.0.1, spoken to byte for byte by plain sockets: options, the
// password file, the discovery reply and the password fetch, login verdicts, results in the
// results file, malformed and over-long lines, the login wait, the teacher's commands and the
// headless console; hostile pupils (spoofed names, bad results, odd names, garbage, floods,
// silence) and results kept across a failing disk and a stop.

#include "core/classroomserver.h"
#include "core/consoleinput.h"
#include "core/headlessconsole.h"
#include "core/passwordstore.h"
#include "core/replyaddress.h"
#include "core/serveroptions.h"
#include "platform/textfile.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {
const QHostAddress Loopback(QHostAddress::LocalHost);

// A pupil's computer as bytes on a socket.
struct RawPupil
{
    QTcpSocket socket;
    // Everything received since the connection began; it is not trimmed, so line numbers in the
    // tests count from the first answer.
    QByteArray received;

    // The connection is only begun here. The tests wait with connected() or login(), which also
    // let the server's side run, as both ends share one thread.
    explicit RawPupil(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(Loopback, port);
    }
    bool connected() { return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000); }
    void send(const QByteArray &bytes) { socket.write(bytes); }
    // Encodes the text as the server expects it, one byte for a Polish letter, and ends it with CR
    // LF. Bytes that are no valid text go through send() instead.
    void sendLine(const QString &line) { send(TextFile::encode(line) + "\r\n"); }
    QStringList lines() const
    {
        QStringList out = TextFile::splitLines(received);
        return out;
    }
    bool waitForLines(int n) { return QTest::qWaitFor([this, n] { return lines().size() >= n; }, 5000); }
    bool waitForClose()
    {
        return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }
    // Logs in and returns the server's verdict line.
    QString login(const QString &name)
    {
        if (!connected())
            return QStringLiteral("(no connection)");
        // The lines already there are counted first, so the verdict is the first new line. This
        // allows several attempts on one connection: after one refusal the answer to the next
        // login is the line at index 1.
        const int before = int(lines().size());
        sendLine(QStringLiteral("1") + name);
        return waitForLines(before + 1) ? lines().at(before) : QStringLiteral("(no answer)");
    }
};

// A running server with its own temporary folder, results file and password file, whose log and
// alerts are gathered in lists. The folder is declared before the server and so is destroyed after
// it.
struct Fixture
{
    QTemporaryDir dir;
    ServerOptions options;
    std::unique_ptr<ClassroomServer> server;
    QStringList log;
    QStringList alerts;

    explicit Fixture(std::function<void(ServerOptions &)> adjust = {})
    {
        options.bind = Loopback;
        // Zero lets the system choose free ports, so several servers can run side by side; the
        // tests ask the server for the real numbers.
        options.discoveryPort = options.passwordPort = options.serverPort = 0;
        options.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
        options.passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
        options.statusIntervalMs = 0;
        // Runs after the defaults are filled in and before the server is built, so a test can
        // override any of them.
        if (adjust)
            adjust(options);
        server = std::make_unique<ClassroomServer>(options);
        // Connected before the start, so that what the server says while starting is gathered too.
        QObject::connect(server.get(), &ClassroomServer::logged, [this](const QString &e) { log << e; });
        QObject::connect(server.get(), &ClassroomServer::alert, [this](const QString &a) { alerts << a; });
        // The password has Polish letters and a caret, which is also the separator of the
        // protocol, so the tests of discovery see both its encoding and its caret.
        server->setPassword(QStringLiteral("żółw^1"));
        QString error;
        if (!server->start(&error))
            qFatal("%s", qPrintable(error));
    }
    std::unique_ptr<RawPupil> pupil() { return std::make_unique<RawPupil>(server->serverPort()); }
    // A missing file reads as empty, so a test can ask for the bytes before any result has been
    // stored.
    QByteArray resultsBytes() const
    {
        QFile f(options.resultsPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 5000); }
    // A pupil logged in under the name.
    std::unique_ptr<RawPupil> loggedIn(const QString &name)
    {
        auto p = pupil();
        const QString verdict = p->login(name);
        // A refusal is only printed and the pupil is returned anyway; the test then fails at its
        // own checks, with this warning above them.
        if (verdict != QStringLiteral("02"))
            qWarning("login of %s: %s", qPrintable(name), qPrintable(verdict));
        return p;
    }
};

// A full disk for appends (the results file); files rewritten whole still go through.
class FullDisk : public DiskWrites
{
public:
    // Takes the place of the installed disk writer for the life of the object and puts the
    // previous one back in the destructor. The tests end the disk's trouble by closing a block.
    FullDisk() { m_previous = DiskWrites::install(this); }
    ~FullDisk() override { DiskWrites::install(m_previous); }
    // Reports failure without touching the file, so no part of a record is left behind.
    qint64 write(QFileDevice &, const QByteArray &) override { return -1; }

private:
    DiskWrites *m_previous = nullptr;
};

QByteArray fileBytes(const QString &path)
{
    // Gives an empty array for a file that cannot be opened, so a missing file and an empty one
    // look alike; tests that care ask QFile::exists as well.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The part of a result line after the name. "2Ola" followed by it is a complete line, and the
// results file must then hold "Ola", CR LF and the record below.
const QByteArray GoodTail = "^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n";
const QByteArray GoodRecord = "Test: A\r\n1 min 0 sek\r\n1\r\n1\r\n0\r\nBardzo dobry (5)\r\n";
} // namespace

// Runs the server's core against plain sockets and compares exact bytes: what goes over the wire,
// what lands in the results file, what the log and the teacher's alerts say. Most tests build a
// Fixture, log pupils in and wait in the event loop for a visible effect. Since lines of one
// connection are handled in order, several tests send a harmless status line last and take its
// effect as proof that the earlier lines were handled.
class TestServerCore : public QObject
{
    Q_OBJECT
private slots:
    void options_data();
    void options();
    void passwordFileIsOwnerOnly();
    void replyAddress_data();
    void replyAddress();
    void discoveryAndPasswordFetch();
    void loginVerdicts();
    void resultsBecomeRecords();
    void malformedLinesKeepTheConnection();
    void hostileResults_data();
    void hostileResults();
    void loginNames_data();
    void loginNames();
    void garbageBeforeLoginIsCountedAndClosed();
    void oneComputerCannotTakeEveryPlace();
    void resultsPerMinuteAreLimited();
    void floodDoesNotHoldUpOthers();
    void silentPupilIsDroppedAfterTheStatusWait();
    void failedAppendIsQueuedAndTakenUpAtStart();
    void failedAppendIsRetried();
    void twoServersShareOneQueue();
    void queueTakenUpOnceAfterAKill_data();
    void queueTakenUpOnceAfterAKill();
    void damagedTailIsReported();
    void overlongLineDropsOnlyThatPupil();
    void silentConnectionIsClosed();
    void commandsReachTheNamedPupils();
    void headlessConsole();
    void consoleInput_data();
    void consoleInput();
    void pupilsTableForgetsTheLongestGone();
};

void TestServerCore::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected"); // "discovery/password/server bind max results" or the start of the error
    QTest::newRow("defaults") << QStringList() << true << "3000/3001/3002 0.0.0.0 40 Wyniki.ovw";
    QTest::newRow("everything") << QStringList{"--port-base", "4100", "--bind", "127.0.0.1", "--max-pupils", "3",
                                               "--results", "/tmp/lekcja.ovw", "--headless"}
                                << true << "4100/4101/4102 127.0.0.1 3 /tmp/lekcja.ovw";
    // The three ports follow each other, so this base would need 65534, 65535 and 65536, and the
    // last is past the highest port.
    QTest::newRow("port base too high") << QStringList{"--port-base", "65534"} << false << "Port początkowy";
    QTest::newRow("port base not a number") << QStringList{"--port-base", "abc"} << false << "Port początkowy";
    QTest::newRow("bind not IPv4") << QStringList{"--bind", "::1"} << false << "Adres nasłuchu";
    QTest::newRow("no pupils") << QStringList{"--max-pupils", "0"} << false << "Największa liczba";
    QTest::newRow("unknown option") << QStringList{"--verbose"} << false << "Unknown option";
    QTest::newRow("stray argument") << QStringList{"lekcja"} << false << "Nieznany argument";
    // The blanks around the name are cut off, which is why a name of blanks alone counts as empty
    // in the next row.
    QTest::newRow("class") << QStringList{"--class", " 3b "} << true << "3000/3001/3002 0.0.0.0 40 Wyniki.ovw klasa 3b";
    QTest::newRow("empty class") << QStringList{"--class", " "} << false << "Podaj nazwę klasy";
    QTest::newRow("class with a control character") << QStringList{"--class", "3\tb"} << false << "Nazwa klasy nie może";
}

// Parses each row on top of the defaults and joins the outcome into one string, so that a single
// comparison covers the ports, address, limit, path and class.
void TestServerCore::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // The defaults without any port settings in the environment.
    const char *const names[] = {"ORBIVO_DISCOVERY_PORT", "ORBIVO_PASSWORD_PORT", "ORBIVO_SERVER_PORT"};
    // A null array means that the variable was not set, as opposed to set but empty; only
    // variables that were set are put back.
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    ServerOptions o = ServerOptions::defaults();
    // Restored before the first check, since a failing check leaves the function and would leave
    // the environment changed for the tests that follow.
    for (int i = 0; i < 3; ++i) {
        if (!saved[i].isNull())
            qputenv(names[i], saved[i]);
    }
    QVERIFY(o.resultsPath.isEmpty());
    QString error;
    QCOMPARE(ServerOptions::parse(arguments, &o, &error), ok);
    if (!ok) {
        QVERIFY2(error.startsWith(expected), qPrintable(error));
        return;
    }
    // The results path is empty after the defaults and may stay so after parsing; this step fills
    // it in, so it has to come before the path is compared.
    o.completePaths();
    const QString got = QStringLiteral("%1/%2/%3 %4 %5 %6")
                            .arg(o.discoveryPort)
                            .arg(o.passwordPort)
                            .arg(o.serverPort)
                            .arg(o.bind.toString())
                            .arg(o.maxPupils)
                            .arg(arguments.contains(QStringLiteral("--results"))
                                     ? o.resultsPath
                                     : QFileInfo(o.resultsPath).fileName()) // the program folder's
                            + (o.className.isEmpty() ? QString() : QStringLiteral(" klasa ") + o.className);
    QCOMPARE(got, expected);
    QCOMPARE(o.headless, arguments.contains(QStringLiteral("--headless")));
}

void TestServerCore::passwordFileIsOwnerOnly()
{
    QTemporaryDir dir;
    // The folder "nowy" does not exist yet, so writing the password has to create it.
    const QString path = dir.filePath(QStringLiteral("nowy/haslo.dat"));
    QVERIFY(PasswordStore::write(path, QStringLiteral("żółw^1")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    QVERIFY(!(QFile::permissions(path) & others));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds one byte for each letter and a CR LF at the end. Reading it back must drop
    // the line ending and keep the caret.
    QCOMPARE(f.readAll(), QByteArray("\xBF\xF3\xB3w^1\r\n"));
    f.close();
    QString password;
    QVERIFY(PasswordStore::read(path, &password));
    QCOMPARE(password, QStringLiteral("żółw^1"));

    // A file others can read is made owner-only when it is read.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QVERIFY(PasswordStore::read(path, &password));
    QVERIFY(!(QFile::permissions(path) & others));

    // The variable still holds the password from the previous read. A failed read must empty it,
    // so that a caller who overlooks the result does not go on with an old password.
    QVERIFY(!PasswordStore::read(dir.filePath(QStringLiteral("brak.dat")), &password));
    QVERIFY(password.isEmpty());
}

// The rows go down the order of choice: the address the server is bound to, then the server's own
// address the datagram was sent to, then the address in the sender's network, and last a fallback.
void TestServerCore::replyAddress_data()
{
    QTest::addColumn<QString>("bind");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bound to one address") << "192.168.5.2" << "255.255.255.255" << "10.0.0.9" << "192.168.5.2";
    QTest::newRow("sent to our address") << "0.0.0.0" << "10.0.0.1" << "192.168.1.50" << "10.0.0.1";
    QTest::newRow("broadcast from the class network") << "0.0.0.0" << "255.255.255.255" << "192.168.1.50" << "192.168.1.10";
    QTest::newRow("broadcast from the other network") << "0.0.0.0" << "255.255.255.255" << "10.0.0.77" << "10.0.0.1";
    QTest::newRow("loopback") << "0.0.0.0" << "" << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("unknown network") << "0.0.0.0" << "" << "172.16.0.5" << "192.168.1.10";
}

void TestServerCore::replyAddress()
{
    QFETCH(QString, bind);
    QFETCH(QString, destination);
    QFETCH(QString, sender);
    QFETCH(QString, expected);
    // Each entry is an address with its prefix length: 24 bits make 192.168.1.x one network, 8
    // bits make 10.x.x.x one.
    const QList<LocalAddress> locals = {{QHostAddress(QStringLiteral("127.0.0.1")), 8},
                                        {QHostAddress(QStringLiteral("192.168.1.10")), 24},
                                        {QHostAddress(QStringLiteral("10.0.0.1")), 8}};
    // The leading colons are needed: inside the class the plain name would mean this test method
    // and hide the function under test.
    QCOMPARE(::replyAddress(QHostAddress(bind), QHostAddress(destination), QHostAddress(sender), locals), expected);
}

void TestServerCore::discoveryAndPasswordFetch()
{
    Fixture f;
    QUdpSocket udp;
    QVERIFY(udp.bind(Loopback, 0));
    // Anything but "d" gets no answer.
    udp.writeDatagram("dd", Loopback, f.server->discoveryPort());
    // The wrong requests go out ahead of the right one, so an answer to either of them would show
    // up as a different or an additional datagram.
    udp.writeDatagram("x", Loopback, f.server->discoveryPort());
    udp.writeDatagram("d", Loopback, f.server->discoveryPort());
    QVERIFY(QTest::qWaitFor([&] { return udp.hasPendingDatagrams(); }, 5000));
    // The reply is the server's address, a caret and the password. As this password has a caret of
    // its own, there are two in the reply, and the first one is the separator.
    QCOMPARE(udp.receiveDatagram().data(), QByteArray("127.0.0.1^\xBF\xF3\xB3w^1"));
    // Leaves time for a late second answer, which the check just below would otherwise miss.
    QTest::qWait(100);
    QVERIFY(!udp.hasPendingDatagrams());

    // On this port the client sends nothing: the server writes the password, without a line
    // ending, and closes. Waiting for the close therefore means that everything has arrived.
    RawPupil fetch(f.server->passwordPort());
    QVERIFY(fetch.waitForClose());
    QCOMPARE(fetch.received, QByteArray("\xBF\xF3\xB3w^1"));
    // The password is never written to the log.
    QVERIFY(!f.log.join(QLatin1Char('\n')).contains(QStringLiteral("żółw")));
}

// Walks through the verdicts with room for two pupils: 02 lets a pupil in, 04 refuses the name, 07
// says that the places are taken. Refused attempts keep their connection and take no row in the
// table.
void TestServerCore::loginVerdicts()
{
    Fixture f([](ServerOptions &o) { o.maxPupils = 2; });
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala Żak")), QStringLiteral("02"));
    // The same name with other letter case and blanks is the same pupil.
    auto copy = f.pupil();
    QCOMPARE(copy->login(QStringLiteral("  ala żAK ")), QStringLiteral("04"));
    // So is the name with a soft hyphen or a zero-width space in it: it looks the same.
    QCOMPARE(copy->login(QStringLiteral("Ala Ż\u00ADak")), QStringLiteral("04"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    // Full: the refused connection may try again once a place is free.
    QCOMPARE(copy->login(QStringLiteral("Ela")), QStringLiteral("07"));
    QCOMPARE(f.server->presentNames(), (QStringList{"Ala Żak", "Ola"}));
    QCOMPARE(f.server->pupils().rowCount(), 2);

    // A pupil whose connection ends is gone, and the name is free.
    ala->socket.abort();
    QVERIFY(f.waitFor([&] { return f.server->presentNames() == QStringList{"Ola"}; }));
    // The row of a pupil who left stays in the table and is only marked as not present.
    QVERIFY(!f.server->pupils().pupil(0).present);
    QCOMPARE(PupilsModel::stateText(f.server->pupils().pupil(0)), QStringLiteral("rozłączony"));
    auto again = f.pupil();
    QCOMPARE(again->login(QStringLiteral("ALA ŻAK")), QStringLiteral("02"));
    QCOMPARE(f.server->pupils().rowCount(), 2); // the same row again
    QVERIFY(f.server->pupils().pupil(0).present);
    // The row is found by the name without regard to letter case, but shows the spelling of the
    // latest login.
    QCOMPARE(f.server->pupils().pupil(0).name, QStringLiteral("ALA ŻAK"));
    // A second login line on an accepted connection changes nothing.
    again->sendLine(QStringLiteral("1Ktoś"));
    // The log line shows that the second login was handled; only then does the unchanged number of
    // answers prove that none was sent.
    QVERIFY(f.waitFor([&] { return f.log.last().startsWith(QStringLiteral("ponowne logowanie")); }));
    QCOMPARE(again->lines().size(), 1);
}

void TestServerCore::resultsBecomeRecords()
{
    Fixture f;
    auto ala = f.pupil();
    // A name with a caret makes the result line one field longer. The server has to keep "Ala^Ma"
    // together as the name instead of taking "Ma" for the title.
    QCOMPARE(ala->login(QStringLiteral("Ala^Ma")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    ala->send("2Ala^Ma^Test: Europa - G\xF3ry^3 min 7 sek^20^18^2^Bardzo dobry (5)^\r\n");
    // This line ends with a bare LF. It is accepted like the others, and its record is still
    // written with CR LF.
    ola->send("2Ola^Test: Polska - Rzeki^0 min 59 sek^8^1^7^Niedostateczny (1)^\n");
    QVERIFY(f.waitFor([&] { return f.server->results().rowCount() == 2; }));
    QCOMPARE(f.resultsBytes(), QByteArray("Ala^Ma\r\nTest: Europa - G\xF3ry\r\n3 min 7 sek\r\n20\r\n18\r\n2\r\nBardzo dobry (5)\r\n"
                                          "Ola\r\nTest: Polska - Rzeki\r\n0 min 59 sek\r\n8\r\n1\r\n7\r\nNiedostateczny (1)\r\n"));
    QList<ResultRecord> records;
    QVERIFY(ResultsFile::read(f.options.resultsPath, &records));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).user, QStringLiteral("Ala^Ma"));
    QCOMPARE(f.server->pendingResults(), 0);
    const PupilsModel::Pupil &p = f.server->pupils().pupil(0);
    QCOMPARE(p.lastGrade, QStringLiteral("Bardzo dobry (5)"));
    QCOMPARE(p.lastScore, QStringLiteral("18/20"));
    // The arrival column would carry a mark if the result were still waiting for the disk.
    QVERIFY(!f.server->results().data(f.server->results().index(0, ResultsModel::Arrived)).toString().contains(QStringLiteral("niezapisany")));
}

void TestServerCore::malformedLinesKeepTheConnection()
{
    Fixture f;
    auto ala = f.pupil();
    // Before the login nothing but a login counts.
    QVERIFY(ala->connected());
    // A result sent before the login is dropped without an answer, so the first line this
    // connection receives is the verdict on the login that follows.
    ala->sendLine(QStringLiteral("2Ala^T^1 min 0 sek^1^1^0^Dobry (4)^"));
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    ala->send("xyz\r\n");
    // Breaks off after the fifth field, so it cannot be read as a result.
    ala->send("2Ala^Test: A^1 min 0 sek^1^1^\r\n");
    // The byte 0x81 has no character in cp1250, so the line is reported as badly encoded.
    ala->send("3U\x81ytkownik^Obecnie nie rozwi\xB9zuje \xBF" "adnego testu^1.2.3.4\r\n");
    ala->send("\r\n");
    // A good status line after the bad ones. When its effect is visible in the table, the lines
    // sent before it have been handled, and the checks below cannot run too early.
    ala->sendLine(QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: Europa - Góry^127.0.0.1"));
    QVERIFY(f.waitFor([&] { return f.server->pupils().pupil(0).solving; }));
    QCOMPARE(PupilsModel::stateText(f.server->pupils().pupil(0)), QStringLiteral("rozwiązuje: Test: Europa - Góry"));
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(f.server->results().rowCount(), 0);
    QVERIFY(f.resultsBytes().isEmpty());
    const QString log = f.log.join(QLatin1Char('\n'));
    QVERIFY(log.contains(QStringLiteral("wiersze od 127.0.0.1 przed zalogowaniem są pomijane")));
    // A result that cannot be read is a result lost: the teacher hears of it.
    QVERIFY(f.alerts.contains(QStringLiteral("Wynik od Ala odrzucony: wynik ma mniej niż siedem pól.")));
    QVERIFY(log.contains(QStringLiteral("nieznany pierwszy znak")));
    QVERIFY(log.contains(QStringLiteral("mniej niż siedem pól")));
    QVERIFY2(log.contains(QStringLiteral("nie jest tekst w kodowaniu cp1250")), qPrintable(log));

    // A missing test file on the pupil's computer is an alert for the teacher.
    ala->sendLine(QStringLiteral("9UzytkownikAla Test: Europa - Góry brakuje pliku konfiguracyjnego"));
    QVERIFY(f.waitFor([&] { return !f.alerts.isEmpty() && f.alerts.last().startsWith(QStringLiteral("Ala nie może")); }));
    QVERIFY(f.alerts.last().contains(QStringLiteral("„Test: Europa - Góry”")));
    // The status answer "not solving" clears it.
    ala->sendLine(QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^127.0.0.1"));
    QVERIFY(f.waitFor([&] { return !f.server->pupils().pupil(0).solving; }));

    // A stream of reports or of bad lines reaches the teacher only a few times.
    for (int i = 0; i < 50; ++i) {
        ala->sendLine(QStringLiteral("9UzytkownikAla Test: Europa - Góry brakuje pliku konfiguracyjnego"));
        // The grade is none of the known ones, so each of these lines is refused and would make an
        // alert if alerts were not limited.
        ala->sendLine(QStringLiteral("2Ala^Test: A^1 min 0 sek^1^1^0^Zły^"));
    }
    ala->sendLine(QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: B^127.0.0.1"));
    QVERIFY(f.waitFor([&] { return f.server->pupils().pupil(0).solving; }));
    // There have been 51 reports by now, one above and fifty in the loop, but the number of alerts
    // stops at the limit.
    QCOMPARE(f.alerts.filter(QStringLiteral("nie może rozpocząć")).size(), ClassroomServer::ProblemsShown);
    QVERIFY(f.alerts.filter(QStringLiteral("odrzucony")).size() <= ClassroomServer::ProblemsShown);
    ala->socket.abort();
    // Closing the connection writes the totals to the log, so what the teacher was spared is still
    // on record: 1 + 50 = 51.
    QVERIFY(f.waitFor([&] { return !f.log.filter(QStringLiteral("zgłoszeń braku pliku testu w tym połączeniu: 51")).isEmpty(); }));
    QVERIFY(!f.log.filter(QStringLiteral("błędnych wierszy w tym połączeniu")).isEmpty());
}

void TestServerCore::hostileResults_data()
{
    QTest::addColumn<QByteArray>("line");   // from the pupil logged in as "Ola"
    QTest::addColumn<QByteArray>("stored"); // what the results file then holds
    QTest::addColumn<QString>("alert");     // the start of the teacher's alert; empty: none
    QTest::addColumn<bool>("open");         // the connection stays open
    const QByteArray none;
    QTest::newRow("honest") << "2Ola" + GoodTail << "Ola\r\n" + GoodRecord << "" << true;
    // The result is kept, but under the name the pupil logged in with. The name in the line serves
    // only for the alert.
    QTest::newRow("another pupil's name") << "2Ewa" + GoodTail << "Ola\r\n" + GoodRecord
                                          << "Wynik od Ola podpisany nazwą „Ewa”" << true;
    // The line begins with "2Ola^", yet its name field is "Ola^Ewa". Comparing only the start of
    // the line would let it pass as Ola's own.
    QTest::newRow("caret names another pupil") << "2Ola^Ewa" + GoodTail << "Ola\r\n" + GoodRecord
                                               << "Wynik od Ola podpisany nazwą „Ola^Ewa”" << true;
    QTest::newRow("counts not numbers") << QByteArray("2Ola^Test: A^1 min 0 sek^x^1^0^Bardzo dobry (5)^\r\n") << none
                                        << "Wynik od Ola odrzucony: liczby zadań" << true;
    QTest::newRow("more good than tasks") << QByteArray("2Ola^Test: A^1 min 0 sek^1^5^0^Bardzo dobry (5)^\r\n") << none
                                          << "Wynik od Ola odrzucony: więcej dobrych" << true;
    // Each count fits into the 20 tasks by itself, so only their sum, 40, gives the line away.
    QTest::newRow("good and bad above the tasks") << QByteArray("2Ola^Test: A^1 min 0 sek^20^20^20^Bardzo dobry (5)^\r\n")
                                                  << none << "Wynik od Ola odrzucony: więcej dobrych i złych" << true;
    QTest::newRow("no tasks") << QByteArray("2Ola^Test: A^1 min 0 sek^0^0^0^Bardzo dobry (5)^\r\n") << none
                              << "Wynik od Ola odrzucony: liczba zadań spoza zakresu" << true;
    QTest::newRow("tasks past any test") << QByteArray("2Ola^Test: A^1 min 0 sek^1000^1^0^Bardzo dobry (5)^\r\n") << none
                                         << "Wynik od Ola odrzucony: liczba zadań spoza zakresu" << true;
    QTest::newRow("unknown grade") << QByteArray("2Ola^Test: A^1 min 0 sek^1^1^0^Genialny (7)^\r\n") << none
                                   << "Wynik od Ola odrzucony: nieznana ocena" << true;
    QTest::newRow("title of no test") << QByteArray("2Ola^Ala ma kota^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n") << none
                                      << "Wynik od Ola odrzucony: tytuł testu" << true;
    // Seconds run from 0 to 59; sixty of them belong to the next minute, so a real client would
    // have sent "2 min 0 sek".
    QTest::newRow("time of another form") << QByteArray("2Ola^Test: A^1 min 60 sek^1^1^0^Bardzo dobry (5)^\r\n") << none
                                          << "Wynik od Ola odrzucony: czas" << true;
    // The NUL is added as a separate character, because a byte array made from a string literal
    // would end at it.
    QTest::newRow("NUL inside") << QByteArray("2Ola^Test: A") + '\0' + "B^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n" << none
                                << "Wynik od Ola odrzucony: wiersz zawiera znaki sterujące" << true;
    QTest::newRow("CR inside") << QByteArray("2Ola^Test: A\rB^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n") << none
                               << "Wynik od Ola odrzucony: wiersz zawiera znaki sterujące" << true;
    QTest::newRow("byte cp1250 lacks") << QByteArray("2Ola^Test: \x98^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n") << none
                                       << "Wynik od Ola odrzucony: wiersz zawiera znaki sterujące" << true;
    // The first 8 characters of the tail, "^Test: A", are cut off and replaced by the long title.
    // The title alone already fills the permitted length, so the whole line is past it and the
    // connection is closed without an alert.
    QTest::newRow("whole line past the limit") << "2Ola^Test: " + QByteArray(Protocol::MaxLineLength, 'A') + GoodTail.mid(8)
                                               << none << "" << false;
    // The line as a whole is still within the limit, so this title is refused as a field and the
    // connection stays open.
    QTest::newRow("title past any test's") << "2Ola^Test: " + QByteArray(400, 'A') + GoodTail.mid(8) << none
                                           << "Wynik od Ola odrzucony: tytuł testu dłuższy" << true;
    QTest::newRow("64 KB line in one piece") << "2Ola^Test: " + QByteArray(65536, 'A') + GoodTail.mid(8) << none << ""
                                             << false;
}

// Sends one line as Ola and then compares the results file, the table and the alerts with the row.
// For a line that costs the connection, the close itself is the sign that the server is done with
// it.
void TestServerCore::hostileResults()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, stored);
    QFETCH(QString, alert);
    QFETCH(bool, open);
    Fixture f;
    auto ola = f.loggedIn(QStringLiteral("Ola"));
    ola->send(line);
    if (!open) {
        QVERIFY(ola->waitForClose());
    } else {
        // A status answer after it shows the line handled, and the connection still open.
        ola->sendLine(QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^127.0.0.1"));
        QVERIFY(f.waitFor([&] { return !f.log.filter(QStringLiteral("stan: Ola")).isEmpty(); }));
        QCOMPARE(ola->socket.state(), QAbstractSocket::ConnectedState);
    }
    QCOMPARE(f.resultsBytes(), stored);
    QCOMPARE(f.server->results().rowCount(), stored.isEmpty() ? 0 : 1);
    if (alert.isEmpty()) {
        QCOMPARE(f.alerts, QStringList());
    } else {
        // Exactly one alert: a renamed result is not also reported as refused, nor the other way
        // round.
        QCOMPARE(f.alerts.size(), 1);
        QVERIFY2(f.alerts.first().startsWith(alert), qPrintable(f.alerts.first()));
    }
}

void TestServerCore::loginNames_data()
{
    QTest::addColumn<QByteArray>("login"); // the bytes after "1"
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("name"); // as the teacher sees it and results are stored
    QTest::newRow("empty") << QByteArray() << "04" << "";
    QTest::newRow("blanks") << QByteArray("   ") << "04" << "";
    QTest::newRow("only a tab") << QByteArray("\t") << "04" << "";
    QTest::newRow("only control characters") << QByteArray("\x01\x0b\x0c", 3) << "04" << "";
    // Control characters are dropped and the blank is kept, so the eight characters of "Ala Kot"
    // and its remains shrink to the seven of the name.
    QTest::newRow("control characters inside") << QByteArray("Ala") + '\0' + "\x0b\x0c\x1b Kot\t" << "02" << "Ala Kot";
    QTest::newRow("byte cp1250 lacks") << QByteArray("Ala\x98") << "04" << "";
    // Looks like the place marks of QString::arg. If the server put the name into a text and then
    // filled that text in again, the name would come out changed.
    QTest::newRow("placeholders") << QByteArray("%1%2") << "02" << "%1%2";
    // The literal is split after the escape, because the letter "a" is a hexadecimal digit and
    // would be read as part of it.
    QTest::newRow("Polish letters") << QByteArray("\xAF" "aneta \xA3uk") << "02" << "Żaneta Łuk";
    QTest::newRow("only a soft hyphen") << QByteArray("\xAD") << "04" << "";
    QTest::newRow("soft hyphen inside") << QByteArray("Al\xAD" "a") << "02" << "Ala";
}

// Logs in with raw bytes. For an accepted name it follows the cleaned form through the list of
// pupils, an alert and the results file, which must agree.
void TestServerCore::loginNames()
{
    QFETCH(QByteArray, login);
    QFETCH(QString, verdict);
    QFETCH(QString, name);
    Fixture f;
    auto p = f.pupil();
    QVERIFY(p->connected());
    p->send("1" + login + "\r\n");
    QVERIFY(p->waitForLines(1));
    QCOMPARE(p->lines().first(), verdict);
    if (verdict != QStringLiteral("02"))
        return;
    QCOMPARE(f.server->presentNames(), QStringList{name});
    // The name goes whole into the teacher's alerts, and into the results file.
    p->sendLine(QStringLiteral("9Uzytkownik%1 Test: A brakuje pliku konfiguracyjnego").arg(name));
    p->send("2" + TextFile::encode(name) + GoodTail);
    QVERIFY(f.waitFor([&] { return f.server->results().rowCount() == 1; }));
    // The expected text is joined with plus signs and not with arg, so a name such as "%1%2" stays
    // as it is on this side of the comparison.
    QCOMPARE(f.alerts, QStringList{name + QStringLiteral(" nie może rozpocząć testu „Test: A”: na komputerze ucznia "
                                                         "brakuje pliku tego testu.")});
    QCOMPARE(f.resultsBytes(), TextFile::encode(name) + "\r\n" + GoodRecord);
}

// A computer that opens connection after connection without logging in gets a few places; a
// pupil at another computer still logs in at once.
void TestServerCore::oneComputerCannotTakeEveryPlace()
{
    // Set because the connections of this test come from loopback addresses, and the limit for one
    // address is what it checks.
    Fixture f([](ServerOptions &o) { o.limitLoopback = true; });
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 3 * ClassroomServer::WaitingPerAddress; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        QVERIFY(s->bind(QHostAddress(QStringLiteral("127.0.0.2"))));
        s->connectToHost(Loopback, f.server->serverPort());
        flood.push_back(std::move(s));
    }
    // Three times the permitted number is opened: one third may stay and wait for a login, two
    // thirds must be closed.
    QVERIFY(f.waitFor([&] {
        return std::count_if(flood.begin(), flood.end(), [](const auto &s) {
                   return s->state() == QAbstractSocket::UnconnectedState;
               }) == 2 * ClassroomServer::WaitingPerAddress;
    }));
    // The log tells of the address once, not for each refused connection.
    QCOMPARE(f.log.filter(QStringLiteral("zbyt wiele połączeń bez logowania z 127.0.0.2")).size(), 1);
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    QCOMPARE(f.server->presentNames(), QStringList{"Ola"});
}

// A pupil's program that sends results without end fills neither the results file nor the
// teacher's window.
void TestServerCore::resultsPerMinuteAreLimited()
{
    Fixture f;
    auto ola = f.loggedIn(QStringLiteral("Ola"));
    for (int i = 0; i < ClassroomServer::ResultsPerMinute + 30; ++i)
        ola->send("2Ola" + GoodTail);
    QVERIFY(f.waitFor([&] { return f.server->results().rowCount() == ClassroomServer::ResultsPerMinute; }));
    QVERIFY(f.waitFor([&] { return !f.log.filter(QStringLiteral("wyników w ciągu minuty")).isEmpty(); }));
    // The table has reached the limit already; the pause gives surplus results the time to appear
    // if they were let through.
    QTest::qWait(200);
    QCOMPARE(f.server->results().rowCount(), ClassroomServer::ResultsPerMinute);
    QVERIFY(f.alerts.size() <= ClassroomServer::ProblemsShown);
}

void TestServerCore::garbageBeforeLoginIsCountedAndClosed()
{
    Fixture f;
    auto noisy = f.pupil();
    QVERIFY(noisy->connected());
    QByteArray garbage;
    // Each turn adds three lines, a good result, a line of garbage and an empty one, so 30000
    // lines wait on a connection that has not logged in.
    for (int i = 0; i < 10000; ++i)
        garbage += "2Ola" + GoodTail + "xyz\x98\r\n\r\n";
    noisy->send(garbage);
    // Ala logs in while the garbage is on its way, which shows that the noisy connection does not
    // keep others out.
    auto ala = f.loggedIn(QStringLiteral("Ala"));
    QVERIFY(noisy->waitForClose());
    QVERIFY(noisy->received.isEmpty());
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
    // Told once and closed: two lines of the log, no result, nothing for the teacher.
    QCOMPARE(f.log.filter(QStringLiteral("przed zalogowaniem")).size(), 1);
    QCOMPARE(f.log.filter(QStringLiteral("wierszy bez zalogowania, połączenie zamknięte")).size(), 1);
    QCOMPARE(f.server->results().rowCount(), 0);
    QVERIFY(f.alerts.isEmpty());

    // A connection that keeps trying names that are taken is answered each time, then closed.
    auto guesser = f.pupil();
    QVERIFY(guesser->connected());
    // Sends five attempts more than a connection may make before it is logged in.
    for (int i = 0; i < ClassroomServer::LinesBeforeLogin + 5; ++i)
        guesser->sendLine(QStringLiteral("1Ala"));
    QVERIFY(guesser->waitForClose());
    const QStringList answers = guesser->lines();
    // The number of answers is given only an upper bound, but each of them must be the refusal of
    // the name.
    QVERIFY2(!answers.isEmpty() && answers.size() <= ClassroomServer::LinesBeforeLogin
                 && answers.count(QStringLiteral("04")) == answers.size(),
             qPrintable(answers.join(QLatin1Char(' '))));
    QCOMPARE(f.log.filter(QStringLiteral("odmowa logowania")).size(), 1);
}

// Checks that the server takes turns between connections instead of emptying one first, by
// counting how much of a flood is done when another pupil gets an answer.
void TestServerCore::floodDoesNotHoldUpOthers()
{
    Fixture f;
    auto flood = f.loggedIn(QStringLiteral("Ola"));
    int handled = 0;
    // Each handled status line leaves one entry in the log, so the entries serve as the measure of
    // progress.
    QObject::connect(f.server.get(), &ClassroomServer::logged, [&](const QString &e) {
        handled += e.startsWith(QStringLiteral("stan: Ola")) ? 1 : 0;
    });
    constexpr int Lines = 4000;
    QByteArray status;
    for (int i = 0; i < Lines; ++i)
        status += "3U\xBFytkownik^Obecnie nie rozwi\xB9zuje \xBF" "adnego testu^127.0.0.1\r\n";
    flood->send(status);
    // Waits until the server is at work on the flood; a login before that would prove nothing.
    QVERIFY(f.waitFor([&] { return handled > 0; }));
    // A pupil logging in meanwhile is answered long before the flood is through.
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    // If the server had handled the 4000 lines in one go, the count would be complete by the time
    // Ala has her verdict.
    QVERIFY2(handled < Lines, qPrintable(QString::number(handled)));
    // Taking turns must not lose anything: in the end the whole flood is handled and its sender is
    // still connected.
    QVERIFY(QTest::qWaitFor([&] { return handled == Lines; }, 30000));
    QCOMPARE(flood->socket.state(), QAbstractSocket::ConnectedState);
}

void TestServerCore::silentPupilIsDroppedAfterTheStatusWait()
{
    Fixture f([](ServerOptions &o) {
        // A short wait keeps the test quick; the checks below depend on its 300 ms.
        o.statusAnswerMs = 300;
        o.maxPupils = 2;
    });
    auto silent = f.loggedIn(QStringLiteral("Cichy"));
    auto ala = f.loggedIn(QStringLiteral("Ala"));
    // Ala answers each request; the other one never does.
    QObject::connect(&ala->socket, &QTcpSocket::readyRead, [&] {
        // The handler made in the constructor of RawPupil was connected first and so runs first;
        // the new bytes are already in the buffer when this one looks at them.
        if (ala->received.endsWith("06\r\n"))
            ala->sendLine(QStringLiteral("3Użytkownik^Obecnie nie rozwiązuje żadnego testu^127.0.0.1"));
    });
    QCOMPARE(f.server->requestStatus(), 2);
    QTest::qWait(150);
    // Sent 150 ms into the wait of 300 ms. If each request began the wait anew, a server asking
    // often enough would never drop a silent pupil.
    QCOMPARE(f.server->requestStatus(), 2); // a second request does not restart the wait
    QVERIFY(silent->waitForClose());
    QCOMPARE(f.server->presentNames(), QStringList{"Ala"});
    // The wait of 300 ms is told as 1 s, so the alert does not speak of zero seconds.
    QCOMPARE(f.alerts, QStringList{"Cichy nie odpowiada na pytanie o stan od 1 s: połączenie zamknięte, miejsce zwolnione."});
    // The place is free for another pupil; the one who answered stays.
    QCOMPARE(f.pupil()->login(QStringLiteral("Ela")), QStringLiteral("02"));
    // Longer than the status wait, so Ala would be gone by now if her answer had not ended it.
    QTest::qWait(400);
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
}

// Follows two results through a full disk: into the queue file, past a refused retry and a
// hesitant quit, over the stop of the server, and into the results file when the next server
// starts.
void TestServerCore::failedAppendIsQueuedAndTakenUpAtStart()
{
    // On the heap, so that the server can be ended in the middle of the test while the disk is
    // still full.
    auto fixture = std::make_unique<Fixture>();
    Fixture &f = *fixture;
    // A copy, because the fixture is gone by the time the second server needs the same paths.
    const ServerOptions options = f.options;
    const QString queue = f.options.resultsPath + QStringLiteral(".kolejka");
    QStringList out;
    // Console lines begin with the time; the first 13 characters are cut off so that the rest can
    // be compared.
    HeadlessConsole console(*f.server, [&out](const QString &line) { out << line.mid(13); });
    QSignalSpy quit(&console, &HeadlessConsole::quitRequested);
    {
        FullDisk full;
        auto ala = f.loggedIn(QStringLiteral("Ala"));
        ala->sendLine(QStringLiteral("2Ala^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^"));
        ala->sendLine(QStringLiteral("2Ala^Test: B^2 min 0 sek^1^0^1^Niedostateczny (2)^"));
        QVERIFY(f.waitFor([&] { return f.server->pendingResults() == 2; }));
        // At once in the queue file, as the results file would hold them.
        QCOMPARE(fileBytes(queue), "Ala\r\n" + GoodRecord + "Ala\r\nTest: B\r\n2 min 0 sek\r\n1\r\n0\r\n1\r\nNiedostateczny (2)\r\n");
        QVERIFY(f.server->pendingQueued());
        QCOMPARE(f.alerts.size(), 1); // told once, not for each result
        QVERIFY(f.alerts.first().startsWith(QStringLiteral("Nie można zapisać wyniku ucznia Ala")));
        QVERIFY(f.alerts.first().contains(QDir::toNativeSeparators(queue)));
        // The table shows the result at once, but marks it as not yet saved.
        QVERIFY(f.server->results().data(f.server->results().index(1, ResultsModel::Arrived)).toString().contains(QStringLiteral("niezapisany")));
        // A retry that fails must leave the results waiting, not drop them or count them twice.
        f.server->retryTick(); // still full: still waiting
        QCOMPARE(f.server->pendingResults(), 2);

        // quit asks first, and holds only for the very next command.
        console.handleCommand(QStringLiteral("quit"));
        QCOMPARE(quit.count(), 0);
        QVERIFY(out.last().startsWith(QStringLiteral("UWAGA: wyniki czekające na zapis w pliku wyników: 2; są w pliku")));
        console.handleCommand(QStringLiteral("list"));
        console.handleCommand(QStringLiteral("quit"));
        QCOMPARE(quit.count(), 0);
        console.handleCommand(QStringLiteral("quit"));
        QCOMPARE(quit.count(), 1);

        // The server stops with the disk still full (under kill -9 too, the queue file holds them).
        fixture->dir.setAutoRemove(false);
        // Stands inside the block of the full disk, so the stopping server has no chance to write
        // the results out after all.
        fixture.reset();
    }
    const QString results = options.resultsPath;
    QVERIFY(fileBytes(results).isEmpty());
    QVERIFY(QFile::exists(queue));

    // The start alone has to take up the queue: this server gets no pupil and no retry.
    ClassroomServer again(options);
    QStringList alerts;
    QObject::connect(&again, &ClassroomServer::alert, [&](const QString &a) { alerts << a; });
    QString error;
    QVERIFY(again.start(&error));
    QCOMPARE(again.pendingResults(), 0);
    QCOMPARE(again.results().rowCount(), 2);
    QCOMPARE(fileBytes(options.resultsPath),
             "Ala\r\n" + GoodRecord + "Ala\r\nTest: B\r\n2 min 0 sek\r\n1\r\n0\r\n1\r\nNiedostateczny (2)\r\n");
    // The queue must go once its results are stored, or the following start would find them again.
    QVERIFY(!QFile::exists(queue));
    QVERIFY(alerts.last().contains(QStringLiteral("poprzedniej pracy serwera (2) zapisano")));
    again.stop();
    QDir(QFileInfo(options.resultsPath).absolutePath()).removeRecursively();
}

// Two servers writing into one results file on a full disk: each keeps its waiting results in
// the shared queue file without overwriting the other's, and after both are killed the next
// start stores all of them, each once.
void TestServerCore::twoServersShareOneQueue()
{
    auto first = std::make_unique<Fixture>();
    first->dir.setAutoRemove(false);
    const ServerOptions options = first->options;
    // Built from the same options, so it shares the results file and thereby the queue, while the
    // zero ports give it ports of its own.
    auto second = std::make_unique<ClassroomServer>(options);
    QString error;
    QVERIFY2(second->start(&error), qPrintable(error));
    {
        FullDisk full;
        auto ala = first->loggedIn(QStringLiteral("Ala"));
        auto ola = std::make_unique<RawPupil>(second->serverPort());
        QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
        // The results are sent in turns, so that the additions of the two servers to the one queue
        // file can mix.
        ala->sendLine(QStringLiteral("2Ala^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^"));
        ola->sendLine(QStringLiteral("2Ola^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^"));
        ala->sendLine(QStringLiteral("2Ala^Test: B^2 min 0 sek^1^0^1^Niedostateczny (2)^"));
        ola->sendLine(QStringLiteral("2Ola^Test: B^2 min 0 sek^1^0^1^Niedostateczny (2)^"));
        QVERIFY(first->waitFor([&] { return first->server->pendingResults() == 2 && second->pendingResults() == 2; }));
        QList<ResultRecord> queued;
        QVERIFY(ResultsFile::read(options.resultsPath + QStringLiteral(".kolejka"), &queued));
        // Two from each server. A server that wrote the file from its own list alone would leave
        // two here.
        QCOMPARE(queued.size(), 4);
        // Both stop on the full disk (as under kill -9).
        second.reset();
        first.reset();
    }
    ClassroomServer again(options);
    QVERIFY2(again.start(&error), qPrintable(error));
    QCOMPARE(again.pendingResults(), 0);
    QList<ResultRecord> stored;
    QVERIFY(ResultsFile::read(options.resultsPath, &stored));
    QCOMPARE(stored.size(), 4);
    // Sorted before the comparison, because the order of the two servers' results in the queue is
    // not fixed. Exactly four different entries show that none is lost and none doubled.
    QStringList who;
    for (const ResultRecord &r : stored)
        who << r.user + QLatin1Char(' ') + r.title;
    who.sort();
    QCOMPARE(who, (QStringList{"Ala Test: A", "Ala Test: B", "Ola Test: A", "Ola Test: B"}));
    again.stop();
    QDir(QFileInfo(options.resultsPath).absolutePath()).removeRecursively();
}

void TestServerCore::queueTakenUpOnceAfterAKill_data()
{
    QTest::addColumn<bool>("appended"); // the server was killed after the append, before the queue went
    QTest::newRow("killed after the append") << true;
    QTest::newRow("killed before the append") << false;
}

// A server killed while it was taking its queue into the results file: at the next start the
// results the file took then are not appended again, the others are.
void TestServerCore::queueTakenUpOnceAfterAKill()
{
    // Builds by hand the files a killed server leaves behind and lets a new server start on them.
    // The two rows differ in whether the results file already holds the queued results.
    QFETCH(bool, appended);
    QTemporaryDir dir;
    ServerOptions options;
    options.bind = Loopback;
    options.discoveryPort = options.passwordPort = options.serverPort = 0;
    options.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
    options.passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
    options.statusIntervalMs = 0;
    const QByteArray earlier = "Ola\r\n" + GoodRecord;
    const QByteArray queued = "Ala\r\n" + GoodRecord + "Ala\r\nTest: B\r\n2 min 0 sek\r\n1\r\n0\r\n1\r\nNiedostateczny (2)\r\n";
    // Replaces the file's content and returns false when it cannot be opened or takes fewer bytes
    // than given.
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString queue = options.resultsPath + QStringLiteral(".kolejka");
    QVERIFY(write(options.resultsPath, appended ? earlier + queued : earlier));
    QVERIFY(write(queue, queued));
    // The note beside the queue holds the length of the results file before the append, here 54
    // bytes. In the one row the file is longer than that and the queued records follow; in the
    // other it ends there, and they still have to be added.
    QVERIFY(write(queue + QStringLiteral(".zapisywana"), QByteArray::number(earlier.size()) + "\r\n"));

    ClassroomServer server(options);
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QCOMPARE(server.pendingResults(), 0);
    // Both rows must end with the same bytes, whichever moment the server was killed at.
    QCOMPARE(fileBytes(options.resultsPath), earlier + queued); // each result once
    QVERIFY(!QFile::exists(queue));
    QVERIFY(!QFile::exists(queue + QStringLiteral(".zapisywana")));
}

// The disk recovers while the server runs: one retry moves the waiting result into the results
// file, removes the queue and clears the mark in the table, without a restart.
void TestServerCore::failedAppendIsRetried()
{
    Fixture f;
    const QString queue = f.options.resultsPath + QStringLiteral(".kolejka");
    auto ala = f.loggedIn(QStringLiteral("Ala"));
    {
        FullDisk full;
        ala->send("2Ala" + GoodTail);
        // The block ends only after the append has failed; otherwise the result could be handled
        // with the disk already working.
        QVERIFY(f.waitFor([&] { return f.server->pendingResults() == 1; }));
        QVERIFY(QFile::exists(queue));
    }
    f.server->retryTick(); // the disk has room again
    QCOMPARE(f.server->pendingResults(), 0);
    QCOMPARE(f.resultsBytes(), "Ala\r\n" + GoodRecord);
    QVERIFY(!QFile::exists(queue));
    QVERIFY(f.alerts.last().startsWith(QStringLiteral("Zaległe wyniki (1) zapisano")));
    QVERIFY(!f.server->results().data(f.server->results().index(0, ResultsModel::Arrived)).toString().contains(QStringLiteral("niezapisany")));
}

void TestServerCore::damagedTailIsReported()
{
    Fixture f;
    {
        QFile file(f.options.resultsPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One whole record and then the beginning of a second, cut off in its third line. It is
        // written while the server is running, so the damage is met when the next result is added.
        file.write("Ola\r\n" + GoodRecord + "Ola\r\nTest: A\r\n1 mi");
    }
    auto ola = f.loggedIn(QStringLiteral("Ola"));
    ola->send("2Ola" + GoodTail);
    QVERIFY(f.waitFor([&] { return f.server->pendingResults() == 0 && f.server->results().rowCount() == 1; }));
    // The broken piece is gone and the new record follows the whole one. Added straight after "1
    // mi", it would have shifted the fields of the records behind it.
    QCOMPARE(f.resultsBytes(), "Ola\r\n" + GoodRecord + "Ola\r\n" + GoodRecord);
    QCOMPARE(f.alerts.size(), 1);
    QVERIFY2(f.alerts.first().startsWith(QStringLiteral("Koniec pliku wyników")), qPrintable(f.alerts.first()));
    // The lost lines are "Ola", "Test: A" and "1 mi", which makes three.
    QVERIFY(f.alerts.first().contains(QStringLiteral("(wierszy: 3)")));
}

void TestServerCore::overlongLineDropsOnlyThatPupil()
{
    Fixture f;
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    // A result just before the long line is still stored.
    ola->send("2Ola^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^\r\n" + QByteArray(Protocol::MaxLineLength + 1, 'a'));
    QVERIFY(ola->waitForClose());
    QCOMPARE(f.server->results().rowCount(), 1);
    QCOMPARE(f.server->presentNames(), QStringList{"Ala"});
    // A line exactly at the limit is still a line.
    ala->send("2" + QByteArray(Protocol::MaxLineLength - 1, 'b') + "\r\n");
    QCOMPARE(f.server->sendMessage(QStringLiteral("dalej")), 1);
    QVERIFY(ala->waitForLines(2));
    QCOMPARE(ala->lines().at(1), QStringLiteral("05dalej"));
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
}

void TestServerCore::silentConnectionIsClosed()
{
    // The login wait is 150 ms here; Ala logs in within it and the other connection stays silent.
    Fixture f([](ServerOptions &o) { o.loginTimeoutMs = 150; });
    auto silent = f.pupil();
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    QVERIFY(silent->waitForClose());
    // Twice the login wait later, Ala must still be connected: logging in has ended the wait for
    // her.
    QTest::qWait(300);
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(f.server->connectionCount(), 1);
}

// The return value of each command is the number of pupils it was sent to, and the lines received
// show the form it has on the wire.
void TestServerCore::commandsReachTheNamedPupils()
{
    // The time between the parting line and the closing of the connection, within which the last
    // result may still arrive.
    Fixture f([](ServerOptions &o) { o.kickGraceMs = 100; });
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));

    // The name is matched without regard to case and outer blanks. On the wire the order is "1"
    // and the code, so 20 becomes "120".
    QCOMPARE(f.server->orderTest(20, {QStringLiteral(" ala ")}), 1);
    // The code is outside the permitted 10 to 65, so nobody gets an order.
    QCOMPARE(f.server->orderTest(66), 0);
    // With its line break the text would end in a line "00" of its own, which is the command that
    // disconnects a pupil. Without it the pupils read "05Zbiórka00".
    QCOMPARE(f.server->sendMessage(QStringLiteral("Zbiórka\r\n00")), 2); // no line break reaches the wire
    // A name that is not logged in is passed over and the others are still served, hence 1 and not
    // 2.
    QCOMPARE(f.server->stopTest({QStringLiteral("Ola"), QStringLiteral("Nikt")}), 1);
    QCOMPARE(f.server->requestStatus(), 2);
    QCOMPARE(f.server->removeConfiguration({QStringLiteral("Ala")}), 1);
    QVERIFY(ala->waitForLines(5));
    // The list leaves no gap, so the refused code 66 has sent nothing, and the stop meant for Ola
    // has not come here.
    QCOMPARE(ala->lines(), (QStringList{"02", "120", "05Zbiórka00", "06", "08"}));
    QVERIFY(ola->waitForLines(4));
    QCOMPARE(ola->lines(), (QStringList{"02", "05Zbiórka00", "01", "06"}));

    // Disconnected by the teacher: the name is free at once, the connection closes soon after.
    QCOMPARE(f.server->disconnectPupils({QStringLiteral("Ola")}), 1);
    QCOMPARE(f.server->presentNames(), QStringList{"Ala"});
    QVERIFY(ola->waitForLines(5));
    QCOMPARE(ola->lines().last(), QStringLiteral("00"));
    // A result that was on its way still counts.
    ola->sendLine(QStringLiteral("2Ola^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^"));
    QVERIFY(ola->waitForClose());
    QCOMPARE(f.server->results().rowCount(), 1);
    auto olaAgain = f.pupil();
    QCOMPARE(olaAgain->login(QStringLiteral("Ola")), QStringLiteral("02"));
}

void TestServerCore::headlessConsole()
{
    Fixture f;
    QStringList out;
    HeadlessConsole console(*f.server, [&out](const QString &line) { out << line.mid(13); }); // without the time
    auto jan = f.pupil();
    QCOMPARE(jan->login(QStringLiteral("Jan Kowalski")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    // The console also prints what the server logs, which is why its answers are looked for at the
    // end of the output below.
    QVERIFY(out.contains(QStringLiteral("zalogowany: Ola z 127.0.0.1")));

    QSignalSpy quit(&console, &HeadlessConsole::quitRequested);
    struct Case { const char *command; const char *reply; };
    // The commands run in this order on one console and build on each other: "class" without a
    // name answers with the class set just before. A name with a blank needs quotes after msg,
    // where text follows, but not after order, where it is the rest of the line.
    const Case cases[] = {
        {"order 20", "wysłano do uczniów: 2"},
        {"order 21 Jan Kowalski", "wysłano do uczniów: 1"},
        {"order 9 *", "kod testu musi być liczbą od 10 do 65: 9"},
        {"msg \"Jan Kowalski\" Dzień dobry", "wysłano do uczniów: 1"},
        {"msg * Koniec lekcji", "wysłano do uczniów: 2"},
        {"off Ola", "wysłano do uczniów: 1"},
        {"purge Nikt", "nie ma zalogowanego ucznia: Nikt"},
        {"status", "wysłano do uczniów: 2"},
        {"kick *", "użycie: kick UCZEŃ"},
        {"class 3b", "klasa: 3b"},
        {"class", "klasa: 3b"},
        {"class \t", "klasa: 3b"},
        {"class klasa-o-nazwie-o-wiele-za-dlugiej-na-klase", "Nazwa klasy może mieć najwyżej 40 znaków."},
        {"fly", "nieznane polecenie: fly; polecenia: order KOD [UCZEŃ|*] | ownorder \"TYTUŁ\" [UCZEŃ|*] | msg UCZEŃ|* TEKST | off UCZEŃ|* | status | "
                "kick UCZEŃ | purge UCZEŃ|* | list | class [NAZWA] | quit"},
    };
    for (const Case &c : cases) {
        out.clear();
        console.handleCommand(QString::fromUtf8(c.command));
        QVERIFY2(!out.isEmpty(), c.command);
        QCOMPARE(out.last(), QString::fromUtf8(c.reply));
    }
    QVERIFY(jan->waitForLines(6));
    // Of the commands above, Jan gets the two orders, his own message, the one for everybody and
    // the status request. The refused code 9 and the order to stop for Ola leave no line here.
    QCOMPARE(jan->lines(), (QStringList{"02", "120", "121", "05Dzień dobry", "05Koniec lekcji", "06"}));

    out.clear();
    console.handleCommand(QStringLiteral("kick Jan Kowalski"));
    console.handleCommand(QStringLiteral("list"));
    // Right after the kick Jan is no longer logged in, but his connection is still in its closing
    // time, so one pupil stands beside two connections.
    QCOMPARE(out.mid(out.size() - 3),
             (QStringList{"uczeń: Jan Kowalski | 127.0.0.1 | rozłączony", "uczeń: Ola | 127.0.0.1 | nie rozwiązuje",
                          "zalogowanych: 1, połączeń: 2, wyników w tej lekcji: 0, czeka na zapis: 0"}));
    console.handleCommand(QStringLiteral("quit"));
    // No result is waiting for the disk, so quit is obeyed at once and without a warning.
    QCOMPARE(quit.count(), 1);
}

// Each row gives the pieces as they arrive from standard input, the commands they must make, and
// how many lines were dropped as too long.
void TestServerCore::consoleInput_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("skipped");
    const QByteArray limit(ConsoleInput::MaxLength, 'a');
    QTest::newRow("LF and CR LF") << QList<QByteArray>{"list\nstatus\r\n"} << QStringList{"list", "status"} << 0;
    // The first line ending is cut between CR and LF, which must make neither an additional empty
    // line nor a stray CR. The text is read as UTF-8, unlike the pupils' lines.
    QTest::newRow("split") << QList<QByteArray>{"li", "st\r", "\nmsg * Dzie\xC5\x84 dobry\n"}
                           << QStringList{"list", "msg * Dzień dobry"} << 0;
    QTest::newRow("at the limit") << QList<QByteArray>{limit + "\r\n"} << QStringList{QString(limit)} << 0;
    // The line is one character too long and is dropped whole, not cut to the limit, since a
    // shortened command could mean something else. The lines around it are kept.
    QTest::newRow("past the limit, whole") << QList<QByteArray>{"list\n" + limit + "a\nstatus\n"}
                                           << QStringList{"list", "status"} << 1;
    // Three pieces without a line ending make one line that is too long, counted once. The "list"
    // after it has no line ending either and comes out only at the end of the input.
    QTest::newRow("past the limit, growing") << QList<QByteArray>{limit, limit, limit, "\nlist"}
                                             << QStringList{"list"} << 1;
}

void TestServerCore::consoleInput()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, lines);
    QFETCH(int, skipped);
    ConsoleInput input;
    QStringList got;
    int dropped = 0;
    for (const QByteArray &c : chunks)
        got += input.feed(c, &dropped);
    // Hands over a last line that was not ended, so a command before the end of the input is not
    // lost.
    got += input.finish();
    QCOMPARE(got, lines);
    QCOMPARE(dropped, skipped);
}

void TestServerCore::pupilsTableForgetsTheLongestGone()
{
    PupilsModel m;
    // At most two pupils who left are kept in the table; those who are present do not count
    // against the limit.
    m.setGoneLimit(2);
    // The same time goes into each call, so who has been gone longest must follow from the order
    // of the departures and not from the clock.
    const QDateTime at = QDateTime::currentDateTime();
    const auto arrive = [&](const QString &name) { m.arrived(PupilsModel::key(name), name, QStringLiteral("10.0.0.1"), at); };
    const auto leave = [&](const QString &name) { m.left(PupilsModel::key(name), at); };
    // Writes the table as a list in which a dash after the name marks a pupil who left, so "Ela-"
    // is gone and "OLA" is present.
    const auto names = [&] {
        QStringList out;
        for (const PupilsModel::Pupil &p : m.pupils())
            out << p.name + (p.present ? QString() : QStringLiteral("-"));
        return out;
    };
    for (const char *n : {"Ala", "Ola", "Ela", "Iza"})
        arrive(QString::fromLatin1(n));
    leave(QStringLiteral("Ola"));
    leave(QStringLiteral("Ala"));
    // Her return takes Ola off the list of those who left. Otherwise she, who left first, would be
    // the one forgotten below.
    arrive(QStringLiteral("OLA")); // back: its row again, no longer gone
    leave(QStringLiteral("Ela"));
    leave(QStringLiteral("Iza")); // three gone: Ala, gone longest, is forgotten
    QCOMPARE(names(), (QStringList{"OLA", "Ela-", "Iza-"}));
    QCOMPARE(m.presentCount(), 1);
    // Every name is still found through the hash after the rows moved.
    QCOMPARE(m.rowOf(QStringLiteral(" iza ")), 2);
    QCOMPARE(m.rowOf(QStringLiteral("Ala")), -1);
    // The result is stored by key, so it must land in Ela's new row 1 and not in her old row 2,
    // where Iza is now.
    m.setResult(PupilsModel::key(QStringLiteral("Ela")), QStringLiteral("Test: A"), QStringLiteral("Dobry (4)"), QStringLiteral("5/6"));
    QCOMPARE(m.pupil(1).lastGrade, QStringLiteral("Dobry (4)"));
}

QTEST_GUILESS_MAIN(TestServerCore)
#include "tst_servercore.moc"
