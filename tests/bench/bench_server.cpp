// A school against OrbivoSerwer --headless on 127.0.0.1, simulated with the protocol core, for
// 200, 1000 and 2000 pupils (or the counts given as arguments). Every pupil first sets its
// computer up as a client (asks for the server with a datagram sent to 127.0.0.1, never a
// broadcast, and fetches the password); then all connect and log in in one burst, get the order
// for code 20, send a result, answer two status requests and disconnect.
// Prints for each class: the time until all are logged in, the server's CPU time per phase and
// per line it handled, the results written byte for byte against those sent, and the server's
// peak memory. Targets: login of all under 2 s, CPU per line independent of the class size,
// every result written, at most 80 MB at 2000 pupils. Asserts nothing.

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
#include <QTimer>
#include <QtTest>
#include <QUdpSocket>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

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
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Lets this process open a socket for every pupil (and the server it starts, which inherits it).
void raiseFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Counts the server's output lines of the kinds the benchmark waits for, as they come.
struct ServerOutput
{
    QByteArray partial;
    int started = 0, results = 0, gone = 0, lines = 0;
    void add(const QByteArray &bytes)
    {
        partial += bytes;
        qsizetype from = 0;
        for (qsizetype lf; (lf = partial.indexOf('\n', from)) >= 0; from = lf + 1) {
            const QByteArray line = partial.mid(from, lf - from);
            ++lines;
            started += line.contains("serwer uruchomiony") ? 1 : 0;
            results += line.contains(" wynik: ") ? 1 : 0;
            gone += line.endsWith(": rozłączony") ? 1 : 0;
        }
        partial.remove(0, from);
    }
};

struct Figures
{
    int pupils = 0;
    qint64 setupMs = 0, loginMs = 0, orderMs = 0, resultsMs = 0, statusMs = 0, totalMs = 0;
    double cpuSetup = 0, cpuLogin = 0, cpuLesson = 0;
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

    std::vector<std::unique_ptr<Pupil>> pupils;
    int found = 0, fetched = 0, accepted = 0, ordered = 0, answers = 0;
    qint64 loggedInAt = 0;
    QElapsedTimer clock;

    // --- each computer set up as a client: discovery and the password ---
    clock.start();
    double cpu0 = cpuMs(pid);
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<Pupil>();
        Pupil *pp = p.get();
        pp->name = QStringLiteral("Uczeń %1").arg(i + 1);
        pp->result = {pp->name, Title, QStringLiteral("1 min %1 sek").arg(i % 60), 9, 8 - i % 3, 1 + i % 3,
                      QStringLiteral("Bardzo dobry minus (5-)")};
        if (i % 3 == 1)
            pp->result.grade = QStringLiteral("Dobry plus (4+)");
        else if (i % 3 == 2)
            pp->result.grade = QStringLiteral("Dobry (4)");
        pp->udp = std::make_unique<QUdpSocket>();
        QObject::connect(pp->udp.get(), &QUdpSocket::readyRead, [&, pp] {
            while (pp->udp && pp->udp->hasPendingDatagrams()) {
                const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(pp->udp->receiveDatagram().data());
                if (pp->found || r.address.isEmpty())
                    continue;
                pp->found = true;
                ++found;
                pp->passwordSocket = std::make_unique<QTcpSocket>();
                QTcpSocket *s = pp->passwordSocket.get();
                QObject::connect(s, &QTcpSocket::readyRead, [pp, s] { pp->password += s->readAll(); });
                QObject::connect(s, &QTcpSocket::disconnected, [&, pp] {
                    if (pp->fetched)
                        return;
                    pp->fetched = true;
                    ++fetched;
                });
                s->connectToHost(QHostAddress(r.address), base + 1);
            }
        });
        pp->udp->bind(Loopback, 0);
        pupils.push_back(std::move(p));
    }
    // Asking again every half second, as a patient client would: datagrams may be dropped.
    const auto ask = [&] {
        for (auto &p : pupils) {
            if (!p->found)
                p->udp->writeDatagram(Protocol::DiscoveryRequest, Loopback, base);
        }
    };
    ask();
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, ask);
    again.start(500);
    const bool allSetUp = QTest::qWaitFor([&] { return fetched == count; }, 60000);
    again.stop();
    out->setupMs = clock.elapsed();
    out->cpuSetup = cpuMs(pid) - cpu0;
    for (auto &p : pupils) { // the sockets of the set-up are closed
        p->udp.reset();
        p->passwordSocket.reset();
    }
    if (!allSetUp)
        std::printf("  (set-up incomplete: %d of %d)\n", fetched, count);

    // --- the lesson: everyone logs in at once ---
    for (auto &p : pupils) {
        Pupil *pp = p.get();
        QObject::connect(&pp->main, &QTcpSocket::connected, [pp] {
            pp->main.write(Protocol::encodeLine(Protocol::loginLine(pp->name)));
        });
        QObject::connect(&pp->main, &QTcpSocket::readyRead, [&, pp] {
            pp->buffer.append(pp->main.readAll());
            QString line;
            while (pp->buffer.takeLine(&line)) {
                using Kind = Protocol::ServerMessage::Kind;
                using Command = Protocol::Command;
                const Protocol::ServerMessage m = Protocol::classify(line);
                if (m.kind == Kind::Control && m.command == Command::LoginAccepted && !pp->accepted) {
                    pp->accepted = true;
                    if (++accepted == count)
                        loggedInAt = clock.elapsed();
                } else if (m.kind == Kind::TestOrder && m.code == 20 && !pp->ordered) {
                    pp->ordered = true;
                    ++ordered;
                    pp->main.write(Protocol::encodeLine(Protocol::resultLine(pp->result)));
                } else if (m.kind == Kind::Control && m.command == Command::StatusRequest) {
                    ++answers;
                    if (++pp->statusAnswers == 2) {
                        pp->main.write(Protocol::encodeLine(Protocol::statusLine(false, QString(), QStringLiteral("127.0.0.1"))));
                        pp->main.disconnectFromHost();
                    } else {
                        pp->main.write(Protocol::encodeLine(Protocol::statusLine(true, Title, QStringLiteral("127.0.0.1"))));
                    }
                }
            }
        });
    }
    clock.restart();
    cpu0 = cpuMs(pid);
    for (auto &p : pupils)
        p->main.connectToHost(Loopback, base + 2);
    const bool allIn = QTest::qWaitFor([&] { return accepted == count; }, 60000);
    out->loginMs = allIn ? loggedInAt : clock.elapsed();
    out->loggedIn = accepted;
    out->cpuLogin = cpuMs(pid) - cpu0;

    cpu0 = cpuMs(pid);
    clock.restart();
    server.write("order 20 *\n");
    bool complete = QTest::qWaitFor([&] { return ordered == count; }, 60000);
    out->orderMs = clock.elapsed();
    complete = QTest::qWaitFor([&] { return output.results >= count; }, 60000) && complete;
    out->resultsMs = clock.elapsed();
    clock.restart();
    server.write("status\n");
    complete = QTest::qWaitFor([&] { return answers >= count; }, 60000) && complete;
    server.write("status\n");
    complete = QTest::qWaitFor([&] { return answers >= 2 * count; }, 60000) && complete;
    if (!complete)
        std::printf("  (lesson incomplete: ordered %d, results logged %d, status answers %d)\n", ordered,
                    output.results, answers);
    out->allGone = QTest::qWaitFor([&] { return output.gone >= count; }, 60000);
    out->statusMs = clock.elapsed();
    out->cpuLesson = cpuMs(pid) - cpu0;
    out->answers = answers;
    out->peakMb = peakKilobytes(pid) / 1024.0;
    server.write("quit\n");
    server.waitForFinished(10000);

    // Byte for byte: every record in the file is exactly the one its pupil sent, once.
    QHash<QString, QByteArray> expected;
    for (const auto &p : pupils) {
        const ResultRecord r{p->name, p->result.title, p->result.time, QString::number(p->result.tasks),
                             QString::number(p->result.good), QString::number(p->result.bad), p->result.grade};
        expected.insert(p->name, TextFile::joinLines(r.storedLines()));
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
    raiseFileLimit();
    QCoreApplication app(argc, argv);
    QList<int> classes;
    for (int i = 1; i < argc; ++i)
        classes << QByteArray(argv[i]).toInt();
    if (classes.isEmpty())
        classes = {200, 1000, 2000};
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    std::printf("OrbivoSerwer --headless on 127.0.0.1 (open files allowed: %llu)\n",
                static_cast<unsigned long long>(limit.rlim_cur));
    std::printf("%7s %9s %9s %8s %10s %10s %9s %11s %9s %9s %10s %8s\n", "pupils", "set-up", "login", "logged",
                "CPU login", "per login", "results", "exact", "lesson", "CPU", "per line", "peak");
    for (const int count : classes) {
        Figures f;
        if (!runClass(count, &f))
            return 1;
        // The lesson's lines: a result and two status answers per pupil (the logins apart).
        const double lessonLines = 3.0 * count;
        std::printf("%7d %7lld ms %7lld ms %8d %7.0f ms %7.0f us %9d %5d/%-5d %6lld ms %6.0f ms %7.0f us %5.1f MB%s\n",
                    f.pupils, static_cast<long long>(f.setupMs), static_cast<long long>(f.loginMs), f.loggedIn,
                    f.cpuLogin, f.cpuLogin * 1000.0 / count, f.resultsWritten, f.resultsExact, count,
                    static_cast<long long>(f.resultsMs + f.statusMs), f.cpuLesson, f.cpuLesson * 1000.0 / lessonLines,
                    f.peakMb, f.allGone && f.answers == 2 * count ? "" : " (lesson INCOMPLETE)");
        std::fflush(stdout);
    }
    std::printf("set-up: discovery and password fetch of every computer; login: all connecting at once until the\n"
                "last is accepted; lesson: order, results, two status rounds, everyone gone. CPU is the server's.\n"
                "Targets: login of all under 2 s, CPU per login and per line the same for every class size, every\n"
                "result written exactly, peak at most 80 MB at 2000 pupils.\n");
    return 0;
}
