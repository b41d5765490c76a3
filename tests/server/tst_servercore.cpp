// The teacher's server on 127.0.0.1, spoken to byte for byte by plain sockets: options, the
// password file, the discovery reply and the password fetch, login verdicts, results in the
// results file, malformed and over-long lines, the login wait, the teacher's commands and the
// headless console.

#include "core/classroomserver.h"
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
#include <memory>

namespace {
const QHostAddress Loopback(QHostAddress::LocalHost);

// A pupil's computer as bytes on a socket.
struct RawPupil
{
    QTcpSocket socket;
    QByteArray received;

    explicit RawPupil(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(Loopback, port);
    }
    bool connected() { return QTest::qWaitFor([this] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000); }
    void send(const QByteArray &bytes) { socket.write(bytes); }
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
        const int before = int(lines().size());
        sendLine(QStringLiteral("1") + name);
        return waitForLines(before + 1) ? lines().at(before) : QStringLiteral("(no answer)");
    }
};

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
        options.discoveryPort = options.passwordPort = options.serverPort = 0;
        options.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
        options.passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
        options.statusIntervalMs = 0;
        if (adjust)
            adjust(options);
        server = std::make_unique<ClassroomServer>(options);
        QObject::connect(server.get(), &ClassroomServer::logged, [this](const QString &e) { log << e; });
        QObject::connect(server.get(), &ClassroomServer::alert, [this](const QString &a) { alerts << a; });
        server->setPassword(QStringLiteral("żółw^1"));
        QString error;
        if (!server->start(&error))
            qFatal("%s", qPrintable(error));
    }
    std::unique_ptr<RawPupil> pupil() { return std::make_unique<RawPupil>(server->serverPort()); }
    QByteArray resultsBytes() const
    {
        QFile f(options.resultsPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool waitFor(std::function<bool()> condition) { return QTest::qWaitFor(condition, 5000); }
};
} // namespace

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
    void failedAppendIsKeptAndRetried();
    void overlongLineDropsOnlyThatPupil();
    void silentConnectionIsClosed();
    void commandsReachTheNamedPupils();
    void headlessConsole();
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
    QTest::newRow("port base too high") << QStringList{"--port-base", "65534"} << false << "Port początkowy";
    QTest::newRow("port base not a number") << QStringList{"--port-base", "abc"} << false << "Port początkowy";
    QTest::newRow("bind not IPv4") << QStringList{"--bind", "::1"} << false << "Adres nasłuchu";
    QTest::newRow("no pupils") << QStringList{"--max-pupils", "0"} << false << "Największa liczba";
    QTest::newRow("unknown option") << QStringList{"--verbose"} << false << "Unknown option";
    QTest::newRow("stray argument") << QStringList{"lekcja"} << false << "Nieznany argument";
}

void TestServerCore::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    // The defaults without any port settings in the environment.
    const char *const names[] = {"ORBIVO_DISCOVERY_PORT", "ORBIVO_PASSWORD_PORT", "ORBIVO_SERVER_PORT"};
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        qunsetenv(names[i]);
    }
    ServerOptions o = ServerOptions::defaults();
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
    o.completePaths();
    const QString got = QStringLiteral("%1/%2/%3 %4 %5 %6")
                            .arg(o.discoveryPort)
                            .arg(o.passwordPort)
                            .arg(o.serverPort)
                            .arg(o.bind.toString())
                            .arg(o.maxPupils)
                            .arg(arguments.contains(QStringLiteral("--results"))
                                     ? o.resultsPath
                                     : QFileInfo(o.resultsPath).fileName()); // the program folder's
    QCOMPARE(got, expected);
    QCOMPARE(o.headless, arguments.contains(QStringLiteral("--headless")));
}

void TestServerCore::passwordFileIsOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowy/haslo.dat"));
    QVERIFY(PasswordStore::write(path, QStringLiteral("żółw^1")));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteOther;
    QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    QVERIFY(!(QFile::permissions(path) & others));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("\xBF\xF3\xB3w^1\r\n"));
    f.close();
    QString password;
    QVERIFY(PasswordStore::read(path, &password));
    QCOMPARE(password, QStringLiteral("żółw^1"));

    // A file others can read is made owner-only when it is read.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    QVERIFY(PasswordStore::read(path, &password));
    QVERIFY(!(QFile::permissions(path) & others));

    QVERIFY(!PasswordStore::read(dir.filePath(QStringLiteral("brak.dat")), &password));
    QVERIFY(password.isEmpty());
}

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
    const QList<LocalAddress> locals = {{QHostAddress(QStringLiteral("127.0.0.1")), 8},
                                        {QHostAddress(QStringLiteral("192.168.1.10")), 24},
                                        {QHostAddress(QStringLiteral("10.0.0.1")), 8}};
    QCOMPARE(::replyAddress(QHostAddress(bind), QHostAddress(destination), QHostAddress(sender), locals), expected);
}

void TestServerCore::discoveryAndPasswordFetch()
{
    Fixture f;
    QUdpSocket udp;
    QVERIFY(udp.bind(Loopback, 0));
    // Anything but "d" gets no answer.
    udp.writeDatagram("dd", Loopback, f.server->discoveryPort());
    udp.writeDatagram("x", Loopback, f.server->discoveryPort());
    udp.writeDatagram("d", Loopback, f.server->discoveryPort());
    QVERIFY(QTest::qWaitFor([&] { return udp.hasPendingDatagrams(); }, 5000));
    QCOMPARE(udp.receiveDatagram().data(), QByteArray("127.0.0.1^\xBF\xF3\xB3w^1"));
    QTest::qWait(100);
    QVERIFY(!udp.hasPendingDatagrams());

    RawPupil fetch(f.server->passwordPort());
    QVERIFY(fetch.waitForClose());
    QCOMPARE(fetch.received, QByteArray("\xBF\xF3\xB3w^1"));
    // The password is never written to the log.
    QVERIFY(!f.log.join(QLatin1Char('\n')).contains(QStringLiteral("żółw")));
}

void TestServerCore::loginVerdicts()
{
    Fixture f([](ServerOptions &o) { o.maxPupils = 2; });
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala Żak")), QStringLiteral("02"));
    // The same name with other letter case and blanks is the same pupil.
    auto copy = f.pupil();
    QCOMPARE(copy->login(QStringLiteral("  ala żAK ")), QStringLiteral("04"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    // Full: the refused connection may try again once a place is free.
    QCOMPARE(copy->login(QStringLiteral("Ela")), QStringLiteral("07"));
    QCOMPARE(f.server->presentNames(), (QStringList{"Ala Żak", "Ola"}));
    QCOMPARE(f.server->pupils().rowCount(), 2);

    // A pupil whose connection ends is gone, and the name is free.
    ala->socket.abort();
    QVERIFY(f.waitFor([&] { return f.server->presentNames() == QStringList{"Ola"}; }));
    QVERIFY(!f.server->pupils().pupil(0).present);
    QCOMPARE(PupilsModel::stateText(f.server->pupils().pupil(0)), QStringLiteral("rozłączony"));
    auto again = f.pupil();
    QCOMPARE(again->login(QStringLiteral("ALA ŻAK")), QStringLiteral("02"));
    QCOMPARE(f.server->pupils().rowCount(), 2); // the same row again
    QVERIFY(f.server->pupils().pupil(0).present);
    QCOMPARE(f.server->pupils().pupil(0).name, QStringLiteral("ALA ŻAK"));
    // A second login line on an accepted connection changes nothing.
    again->sendLine(QStringLiteral("1Ktoś"));
    QVERIFY(f.waitFor([&] { return f.log.last().startsWith(QStringLiteral("ponowne logowanie")); }));
    QCOMPARE(again->lines().size(), 1);
}

void TestServerCore::resultsBecomeRecords()
{
    Fixture f;
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala^Ma")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));
    ala->send("2Ala^Ma^Test: Europa - G\xF3ry^3 min 7 sek^20^18^2^Bardzo dobry (5)^\r\n");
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
    QVERIFY(!f.server->results().data(f.server->results().index(0, ResultsModel::Arrived)).toString().contains(QStringLiteral("niezapisany")));
}

void TestServerCore::malformedLinesKeepTheConnection()
{
    Fixture f;
    auto ala = f.pupil();
    // Before the login nothing but a login counts.
    QVERIFY(ala->connected());
    ala->sendLine(QStringLiteral("2Ala^T^1 min 0 sek^1^1^0^Dobry (4)^"));
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    ala->send("xyz\r\n");
    ala->send("2Ala^Test: A^1 min 0 sek^1^1^\r\n");
    ala->send("3U\x81ytkownik^Obecnie nie rozwi\xB9zuje \xBF" "adnego testu^1.2.3.4\r\n");
    ala->send("\r\n");
    ala->sendLine(QStringLiteral("3Użytkownik^Obecnie rozwiązuje: Test: Europa - Góry^127.0.0.1"));
    QVERIFY(f.waitFor([&] { return f.server->pupils().pupil(0).solving; }));
    QCOMPARE(PupilsModel::stateText(f.server->pupils().pupil(0)), QStringLiteral("rozwiązuje: Test: Europa - Góry"));
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(f.server->results().rowCount(), 0);
    QVERIFY(f.resultsBytes().isEmpty());
    const QString log = f.log.join(QLatin1Char('\n'));
    QVERIFY(log.contains(QStringLiteral("przed zalogowaniem pominięty")));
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
}

void TestServerCore::failedAppendIsKeptAndRetried()
{
    Fixture f([](ServerOptions &o) { o.resultsPath = o.resultsPath.replace(QStringLiteral("Wyniki.ovw"), QStringLiteral("brak/Wyniki.ovw")); });
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    ala->sendLine(QStringLiteral("2Ala^Test: A^1 min 0 sek^1^1^0^Bardzo dobry (5)^"));
    ala->sendLine(QStringLiteral("2Ala^Test: B^2 min 0 sek^1^0^1^Niedostateczny (2)^"));
    QVERIFY(f.waitFor([&] { return f.server->pendingResults() == 2; }));
    QVERIFY(f.alerts.last().startsWith(QStringLiteral("Nie można zapisać wyniku ucznia Ala")));
    QVERIFY(f.server->results().data(f.server->results().index(1, ResultsModel::Arrived)).toString().contains(QStringLiteral("niezapisany")));

    f.server->retryTick(); // still no folder: still waiting
    QCOMPARE(f.server->pendingResults(), 2);
    QVERIFY(QDir().mkpath(QFileInfo(f.options.resultsPath).absolutePath()));
    f.server->retryTick();
    QCOMPARE(f.server->pendingResults(), 0);
    QList<ResultRecord> records;
    QVERIFY(ResultsFile::read(f.options.resultsPath, &records));
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).title, QStringLiteral("Test: A")); // in the order they came
    QCOMPARE(records.at(1).title, QStringLiteral("Test: B"));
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
    Fixture f([](ServerOptions &o) { o.loginTimeoutMs = 150; });
    auto silent = f.pupil();
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    QVERIFY(silent->waitForClose());
    QTest::qWait(300);
    QCOMPARE(ala->socket.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(f.server->connectionCount(), 1);
}

void TestServerCore::commandsReachTheNamedPupils()
{
    Fixture f([](ServerOptions &o) { o.kickGraceMs = 100; });
    auto ala = f.pupil();
    QCOMPARE(ala->login(QStringLiteral("Ala")), QStringLiteral("02"));
    auto ola = f.pupil();
    QCOMPARE(ola->login(QStringLiteral("Ola")), QStringLiteral("02"));

    QCOMPARE(f.server->orderTest(20, {QStringLiteral(" ala ")}), 1);
    QCOMPARE(f.server->orderTest(66), 0);
    QCOMPARE(f.server->sendMessage(QStringLiteral("Zbiórka\r\n00")), 2); // no line break reaches the wire
    QCOMPARE(f.server->stopTest({QStringLiteral("Ola"), QStringLiteral("Nikt")}), 1);
    QCOMPARE(f.server->requestStatus(), 2);
    QCOMPARE(f.server->removeConfiguration({QStringLiteral("Ala")}), 1);
    QVERIFY(ala->waitForLines(5));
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
    QVERIFY(out.contains(QStringLiteral("zalogowany: Ola z 127.0.0.1")));

    QSignalSpy quit(&console, &HeadlessConsole::quitRequested);
    struct Case { const char *command; const char *reply; };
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
        {"fly", "nieznane polecenie: fly; polecenia: order KOD [UCZEŃ|*] | ownorder \"TYTUŁ\" [UCZEŃ|*] | msg UCZEŃ|* TEKST | off UCZEŃ|* | status | "
                "kick UCZEŃ | purge UCZEŃ|* | list | quit"},
    };
    for (const Case &c : cases) {
        out.clear();
        console.handleCommand(QString::fromUtf8(c.command));
        QVERIFY2(!out.isEmpty(), c.command);
        QCOMPARE(out.last(), QString::fromUtf8(c.reply));
    }
    QVERIFY(jan->waitForLines(6));
    QCOMPARE(jan->lines(), (QStringList{"02", "120", "121", "05Dzień dobry", "05Koniec lekcji", "06"}));

    out.clear();
    console.handleCommand(QStringLiteral("kick Jan Kowalski"));
    console.handleCommand(QStringLiteral("list"));
    QCOMPARE(out.mid(out.size() - 3),
             (QStringList{"uczeń: Jan Kowalski | 127.0.0.1 | rozłączony", "uczeń: Ola | 127.0.0.1 | nie rozwiązuje",
                          "zalogowanych: 1, połączeń: 2, wyników w tej lekcji: 0, czeka na zapis: 0"}));
    console.handleCommand(QStringLiteral("quit"));
    QCOMPARE(quit.count(), 1);
}

QTEST_GUILESS_MAIN(TestServerCore)
#include "tst_servercore.moc"
