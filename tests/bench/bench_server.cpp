// A school against OrbivoSerwer --headless on 127.0.0.1, simulated with the protocol core in four
// threads, for 200, 1000 and 2000 pupils (or the counts given as arguments). Every pupil first sets its
// computer up as a client (asks for the server with a datagram sent to 127.0.0.1, never a
// broadcast, and fetches the password); then all connect and log in in one burst, get the order
// for code 20, send a result, answer two status requests and disconnect.
// Prints for each class: the time until all are logged in, the server's CPU time per login, per
// result and per status answer, the results written byte for byte against those sent, and the
// server's peak memory. Targets: login of all under 2 s, CPU per message independent of the
// class size, every result written, at most 80 MB at 2000 pupils. Asserts nothing. The process
// may open as many files as its hard limit allows (the server it starts inherits that).

#include "platform/textfile.h"
#include "protocol/protocol.h"
#include "results/resultsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <QUdpSocket>
#include <atomic>
#include <cstdio>
#include <memory>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {
const QHostAddress Loopback(QHostAddress::LocalHost);
const QString Title = QStringLiteral("Test: Europa - Góry");

struct Pupil
{
    QString name;
    std::unique_ptr<QUdpSocket> udp;
    std::unique_ptr<QTcpSocket> passwordSocket;
    QByteArray password;
    QTcpSocket main;
    Protocol::LineBuffer buffer;
    bool found = false, fetched = false, accepted = false, ordered = false;
    int statusAnswers = 0;
    Protocol::Result result;
};

quint16 freePortBase()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        probe.listen(Loopback, 0);
        const quint16 base = probe.serverPort();
        probe.close();
        if (base > 60000)
            continue;
        QTcpServer a, b;
        QUdpSocket u;
        if (u.bind(Loopback, base) && a.listen(Loopback, base + 1) && b.listen(Loopback, base + 2))
            return base;
    }
    return 0;
}

qint64 peakKilobytes(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// User and system CPU time of a process so far (milliseconds).
double cpuMs(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    // The fields after the command name in parentheses: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
#ifdef Q_OS_UNIX
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
#else
    return ticks * 10.0;
#endif
}

// Lets this process open a socket for every pupil (and the server it starts, which inherits it).
unsigned long long raiseFileLimit()
{
#ifdef Q_OS_UNIX
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    return limit.rlim_cur;
#else
    return 0;
#endif
}

// Counts the server's output lines of the kinds the benchmark waits for, as they come.
struct ServerOutput
{
    QByteArray partial;
    int started = 0, results = 0, gone = 0, lines = 0;
    QTime orderAt, lastResultAt; // by the server's own clock
    static QTime timeOf(const QByteArray &line) { return QTime::fromString(QString::fromLatin1(line.left(12)), QStringLiteral("HH:mm:ss.zzz")); }
    void add(const QByteArray &bytes)
    {
        partial += bytes;
        qsizetype from = 0;
        for (qsizetype lf; (lf = partial.indexOf('\n', from)) >= 0; from = lf + 1) {
            const QByteArray line = partial.mid(from, lf - from);
            ++lines;
            started += line.contains("serwer uruchomiony") ? 1 : 0;
            if (line.contains(" wynik: ")) {
                ++results;
                lastResultAt = timeOf(line);
            }
            if (line.contains(" polecenie testu "))
                orderAt = timeOf(line);
            gone += line.endsWith(": rozłączony") ? 1 : 0;
        }
        partial.remove(0, from);
    }
};

// What the threads of simulated pupils report to the benchmark.
struct Shared
{
    int count = 0;
    quint16 base = 0;
    QElapsedTimer clock; // started at the login burst
    std::atomic<int> found{0}, fetched{0}, accepted{0}, ordered{0}, answers{0};
    std::atomic<qint64> loggedInAt{0};
};

constexpr int Threads = 4;

// A share of the pupils, living in one thread: its sockets are made, used and closed there.
class Group : public QObject
{
public:
    explicit Group(Shared &shared) : m_shared(shared) {}

    QStringList names;
    std::vector<std::unique_ptr<Pupil>> pupils;

    void setUp()
    {
        for (int i = 0; i < names.size(); ++i) {
            auto p = std::make_unique<Pupil>();
            Pupil *pp = p.get();
            pp->name = names.at(i);
            const int n = pp->name.mid(pp->name.indexOf(QLatin1Char(' ')) + 1).toInt();
            pp->result = {pp->name, Title, QStringLiteral("1 min %1 sek").arg(n % 60), 9, 8 - n % 3, 1 + n % 3,
                          QStringLiteral("Bardzo dobry minus (5-)")};
            if (n % 3 == 1)
                pp->result.grade = QStringLiteral("Dobry plus (4+)");
            else if (n % 3 == 2)
                pp->result.grade = QStringLiteral("Dobry (4)");
            pp->udp = std::make_unique<QUdpSocket>();
            QObject::connect(pp->udp.get(), &QUdpSocket::readyRead, this, [this, pp] { discovered(pp); });
            pp->udp->bind(Loopback, 0);
            pupils.push_back(std::move(p));
        }
        ask();
        // Asking again every half second, as a patient client would: datagrams may be dropped.
        m_again = std::make_unique<QTimer>();
        QObject::connect(m_again.get(), &QTimer::timeout, this, [this] { ask(); });
        m_again->start(500);
    }
    void endSetUp()
    {
        m_again.reset();
        for (auto &p : pupils) { // the sockets of the set-up are closed
            p->udp.reset();
            p->passwordSocket.reset();
        }
    }
    void logIn()
    {
        for (auto &p : pupils) {
            Pupil *pp = p.get();
            QObject::connect(&pp->main, &QTcpSocket::connected, this, [pp] {
                pp->main.write(Protocol::encodeLine(Protocol::loginLine(pp->name)));
            });
            QObject::connect(&pp->main, &QTcpSocket::readyRead, this, [this, pp] { serverLines(pp); });
        }
        for (auto &p : pupils)
            p->main.connectToHost(Loopback, m_shared.base + 2);
    }

private:
    void ask()
    {
        for (auto &p : pupils) {
            if (!p->found)
                p->udp->writeDatagram(Protocol::DiscoveryRequest, Loopback, m_shared.base);
        }
    }
    void discovered(Pupil *pp)
    {
        while (pp->udp && pp->udp->hasPendingDatagrams()) {
            const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(pp->udp->receiveDatagram().data());
            if (pp->found || r.address.isEmpty())
                continue;
            pp->found = true;
            ++m_shared.found;
            pp->passwordSocket = std::make_unique<QTcpSocket>();
            QTcpSocket *s = pp->passwordSocket.get();
            QObject::connect(s, &QTcpSocket::readyRead, this, [pp, s] { pp->password += s->readAll(); });
            QObject::connect(s, &QTcpSocket::disconnected, this, [this, pp] {
                if (pp->fetched)
                    return;
                pp->fetched = true;
                ++m_shared.fetched;
            });
            s->connectToHost(QHostAddress(r.address), m_shared.base + 1);
        }
    }
    void serverLines(Pupil *pp)
    {
        pp->buffer.append(pp->main.readAll());
        QString line;
        while (pp->buffer.takeLine(&line)) {
            using Kind = Protocol::ServerMessage::Kind;
            using Command = Protocol::Command;
            const Protocol::ServerMessage m = Protocol::classify(line);
            if (m.kind == Kind::Control && m.command == Command::LoginAccepted && !pp->accepted) {
                pp->accepted = true;
                if (++m_shared.accepted == m_shared.count)
                    m_shared.loggedInAt = m_shared.clock.elapsed();
            } else if (m.kind == Kind::TestOrder && m.code == 20 && !pp->ordered) {
                pp->ordered = true;
                ++m_shared.ordered;
                pp->main.write(Protocol::encodeLine(Protocol::resultLine(pp->result)));
            } else if (m.kind == Kind::Control && m.command == Command::StatusRequest) {
                ++m_shared.answers;
                if (++pp->statusAnswers == 2) {
                    pp->main.write(Protocol::encodeLine(Protocol::statusLine(false, QString(), QStringLiteral("127.0.0.1"))));
                    pp->main.disconnectFromHost();
                } else {
                    pp->main.write(Protocol::encodeLine(Protocol::statusLine(true, Title, QStringLiteral("127.0.0.1"))));
                }
            }
        }
    }

    Shared &m_shared;
    std::unique_ptr<QTimer> m_again;
};

struct Figures
{
    int pupils = 0;
    qint64 setupMs = 0, loginMs = 0, orderMs = 0, resultsMs = 0, statusMs = 0, totalMs = 0, serverResultsMs = 0;
    double cpuSetup = 0, cpuLogin = 0, cpuResults = 0, cpuStatus = 0;
    int loggedIn = 0, resultsWritten = 0, resultsExact = 0, answers = 0;
    bool allGone = false;
    double peakMb = 0;
};

bool runClass(int count, Figures *out)
{
    out->pupils = count;
    QTemporaryDir dir;
    const QString program = QStringLiteral(ORBIVO_PROGRAM_DIR "/OrbivoSerwer");
    const QString results = dir.filePath(QStringLiteral("Wyniki.ovw"));
    const QString passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
    {
        QFile f(passwordFile);
        f.open(QIODevice::WriteOnly);
        f.write("tajne\r\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const quint16 base = freePortBase();
    QProcess server;
    ServerOutput output;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] { output.add(server.readAllStandardOutput()); });
    server.start(program, {QStringLiteral("--headless"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port-base"), QString::number(base), QStringLiteral("--results"), results,
                           QStringLiteral("--password-file"), passwordFile, QStringLiteral("--max-pupils"),
                           QString::number(count)});
    if (!QTest::qWaitFor([&] { return output.started > 0; }, 10000)) {
        std::printf("OrbivoSerwer did not start: %s\n%s\n", qPrintable(server.errorString()),
                    server.readAllStandardError().constData());
        return false;
    }
    const qint64 pid = server.processId();

    // The pupils' computers are simulated by a few threads, each with its share of the sockets,
    // so that the benchmark itself does not hold the server up.
    Shared shared;
    shared.count = count;
    shared.base = base;
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int g = 0; g < Threads; ++g) {
        groups.push_back(std::make_unique<Group>(shared));
        threads.push_back(std::make_unique<QThread>());
        groups.back()->moveToThread(threads.back().get());
        threads.back()->start();
    }
    for (int i = 0; i < count; ++i)
        groups[size_t(i % Threads)]->names << QStringLiteral("Uczeń %1").arg(i + 1);
    const auto inEachGroup = [&](void (Group::*step)()) {
        for (auto &g : groups)
            QMetaObject::invokeMethod(g.get(), [gp = g.get(), step] { (gp->*step)(); }, Qt::BlockingQueuedConnection);
    };

    // --- each computer set up as a client: discovery and the password ---
    QElapsedTimer clock;
    clock.start();
    double cpu0 = cpuMs(pid);
    inEachGroup(&Group::setUp);
    const bool allSetUp = QTest::qWaitFor([&] { return shared.fetched == count; }, 60000);
    out->setupMs = clock.elapsed();
    out->cpuSetup = cpuMs(pid) - cpu0;
    inEachGroup(&Group::endSetUp);
    if (!allSetUp)
        std::printf("  (set-up incomplete: %d of %d)\n", shared.fetched.load(), count);

    // --- the lesson: everyone logs in at once ---
    cpu0 = cpuMs(pid);
    shared.clock.start();
    for (auto &g : groups)
        QMetaObject::invokeMethod(g.get(), [gp = g.get()] { gp->logIn(); });
    const bool allIn = QTest::qWaitFor([&] { return shared.accepted == count; }, 60000);
    out->loginMs = allIn ? shared.loggedInAt.load() : shared.clock.elapsed();
    out->loggedIn = shared.accepted;
    out->cpuLogin = cpuMs(pid) - cpu0;

    cpu0 = cpuMs(pid);
    clock.restart();
    server.write("order 20 *\n");
    bool complete = QTest::qWaitFor([&] { return shared.ordered == count; }, 60000);
    out->orderMs = clock.elapsed();
    complete = QTest::qWaitFor([&] { return output.results >= count; }, 60000) && complete;
    out->resultsMs = clock.elapsed();
    out->cpuResults = cpuMs(pid) - cpu0;
    cpu0 = cpuMs(pid);
    out->serverResultsMs = output.orderAt.msecsTo(output.lastResultAt);
    clock.restart();
    server.write("status\n");
    complete = QTest::qWaitFor([&] { return shared.answers >= count; }, 60000) && complete;
    server.write("status\n");
    complete = QTest::qWaitFor([&] { return shared.answers >= 2 * count; }, 60000) && complete;
    if (!complete)
        std::printf("  (lesson incomplete: ordered %d, results logged %d, status answers %d)\n", shared.ordered.load(),
                    output.results, shared.answers.load());
    out->allGone = QTest::qWaitFor([&] { return output.gone >= count; }, 60000);
    out->statusMs = clock.elapsed();
    out->cpuStatus = cpuMs(pid) - cpu0;
    out->answers = shared.answers;
    out->peakMb = peakKilobytes(pid) / 1024.0;
    server.write("quit\n");
    server.waitForFinished(10000);

    // Byte for byte: every record in the file is exactly the one its pupil sent, once.
    QHash<QString, QByteArray> expected;
    for (auto &g : groups) {
        for (const auto &p : g->pupils) {
            const ResultRecord r{p->name, p->result.title, p->result.time, QString::number(p->result.tasks),
                                 QString::number(p->result.good), QString::number(p->result.bad), p->result.grade};
            expected.insert(p->name, TextFile::joinLines(r.storedLines()));
        }
        QMetaObject::invokeMethod(g.get(), [gp = g.get()] { gp->pupils.clear(); }, Qt::BlockingQueuedConnection);
    }
    for (auto &t : threads) {
        t->quit();
        t->wait();
    }
    QFile f(results);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = at;
        for (int k = 0; k < ResultRecord::LineCount && end >= 0; ++k) {
            end = bytes.indexOf('\n', end);
            end = end < 0 ? -1 : end + 1;
        }
        if (end < 0)
            break;
        const QByteArray record = bytes.mid(at, end - at);
        ++out->resultsWritten;
        const QString user = TextFile::decode(record.left(record.indexOf('\r')));
        if (expected.value(user) == record) {
            ++out->resultsExact;
            expected.remove(user); // a second copy would not count
        }
        at = end;
    }
    return true;
}
} // namespace

int main(int argc, char *argv[])
{
    const unsigned long long files = raiseFileLimit();
    QCoreApplication app(argc, argv);
    QList<int> classes;
    for (int i = 1; i < argc; ++i)
        classes << QByteArray(argv[i]).toInt();
    if (classes.isEmpty())
        classes = {200, 1000, 2000};
    std::printf("OrbivoSerwer --headless on 127.0.0.1 (open files allowed: %llu)\n", files);
    std::printf("%7s %9s %9s %8s %11s %11s %11s %11s %11s %8s\n", "pupils", "set-up", "login", "logged",
                "CPU/login", "results in", "CPU/result", "exact", "CPU/status", "peak");
    for (const int count : classes) {
        Figures f;
        if (!runClass(count, &f))
            return 1;
        // Per status line: two answers and the end of the connection per pupil.
        std::printf("%7d %6lld ms %6lld ms %8d %8.0f us %8lld ms %8.0f us %5d/%-5d %8.0f us %5.1f MB%s\n", f.pupils,
                    static_cast<long long>(f.setupMs), static_cast<long long>(f.loginMs), f.loggedIn,
                    f.cpuLogin * 1000.0 / count, static_cast<long long>(f.resultsMs), f.cpuResults * 1000.0 / count,
                    f.resultsExact, f.resultsWritten, f.cpuStatus * 1000.0 / (2.0 * count), f.peakMb,
                    f.allGone && f.answers == 2 * count ? "" : " (lesson INCOMPLETE)");
        std::printf("        the server's own clock: order to the last result written %lld ms\n",
                    static_cast<long long>(f.serverResultsMs));
        std::fflush(stdout);
    }
    std::printf("set-up: discovery and password fetch of every computer; login: all connecting at once until the\n"
                "last is accepted; results in: from the order until the server has written every result (each\n"
                "flushed to the disk); exact: records byte for byte as sent / records in the file; CPU is the\n"
                "server's, per login, per result (order, result, append) and per status answer (two rounds and\n"
                "the end of every connection).\n"
                "Targets: login of all under 2 s, CPU per login, result and status answer the same for every\n"
                "class size, every result written exactly, peak at most 80 MB at 2000 pupils.\n");
    return 0;
}
