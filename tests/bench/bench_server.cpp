// A classroom of 200 pupils against OrbivoSerwer --headless on 127.0.0.1, simulated with the
// protocol core: every pupil asks for the server (a datagram sent to 127.0.0.1, never broadcast),
// fetches the password, logs in, gets the order for code 20, sends a result, answers two status
// requests and disconnects. Prints connections per second, the time from the order to the last
// pupil receiving it, the results written against those sent and the server's peak memory.
// Target: 200 pupils in under 2 s, every result in the file, under 100 MB. Asserts nothing.

#include "platform/textfile.h"
#include "protocol/protocol.h"
#include "results/resultsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <QUdpSocket>
#include <cstdio>
#include <memory>

namespace {
const QHostAddress Loopback(QHostAddress::LocalHost);
constexpr int Pupils = 200;

struct Pupil
{
    QString name;
    QUdpSocket udp;
    QTcpSocket passwordSocket;
    QByteArray password;
    QTcpSocket main;
    Protocol::LineBuffer buffer;
    bool found = false, fetched = false, accepted = false, ordered = false;
    int statusAnswers = 0;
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
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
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
    QByteArray output;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] { output += server.readAllStandardOutput(); });
    server.start(program, {QStringLiteral("--headless"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                           QStringLiteral("--port-base"), QString::number(base), QStringLiteral("--results"), results,
                           QStringLiteral("--password-file"), passwordFile, QStringLiteral("--max-pupils"),
                           QString::number(Pupils)});
    if (!QTest::qWaitFor([&] { return output.contains("serwer uruchomiony"); }, 10000)) {
        std::printf("OrbivoSerwer did not start: %s\n%s\n", qPrintable(server.errorString()),
                    server.readAllStandardError().constData());
        return 1;
    }

    std::vector<std::unique_ptr<Pupil>> pupils;
    QElapsedTimer clock;
    clock.start();
    qint64 loggedInAt = 0, orderSentAt = 0, orderReachedAt = 0;
    int found = 0, fetched = 0, accepted = 0, ordered = 0, answers = 0;
    for (int i = 0; i < Pupils; ++i) {
        auto p = std::make_unique<Pupil>();
        Pupil *pp = p.get();
        pp->name = QStringLiteral("Uczeń %1").arg(i + 1);
        QObject::connect(&pp->udp, &QUdpSocket::readyRead, [&, pp] {
            while (pp->udp.hasPendingDatagrams()) {
                const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(pp->udp.receiveDatagram().data());
                if (pp->found || r.address.isEmpty())
                    continue;
                pp->found = true;
                ++found;
                pp->passwordSocket.connectToHost(QHostAddress(r.address), base + 1);
            }
        });
        QObject::connect(&pp->passwordSocket, &QTcpSocket::readyRead, [pp] { pp->password += pp->passwordSocket.readAll(); });
        QObject::connect(&pp->passwordSocket, &QTcpSocket::disconnected, [&, pp] {
            if (pp->fetched)
                return;
            pp->fetched = true;
            ++fetched;
            pp->main.connectToHost(Loopback, base + 2);
        });
        QObject::connect(&pp->main, &QTcpSocket::connected, [pp] { pp->main.write(Protocol::encodeLine(Protocol::loginLine(pp->name))); });
        QObject::connect(&pp->main, &QTcpSocket::readyRead, [&, pp] {
            pp->buffer.append(pp->main.readAll());
            QString line;
            while (pp->buffer.takeLine(&line)) {
                const Protocol::ServerMessage m = Protocol::classify(line);
                if (m.kind == Protocol::ServerMessage::Kind::Control && m.command == 2 && !pp->accepted) {
                    pp->accepted = true;
                    if (++accepted == Pupils)
                        loggedInAt = clock.elapsed();
                } else if (m.kind == Protocol::ServerMessage::Kind::TestOrder && m.code == 20 && !pp->ordered) {
                    pp->ordered = true;
                    if (++ordered == Pupils)
                        orderReachedAt = clock.elapsed();
                    pp->main.write(Protocol::encodeLine(Protocol::resultLine(pp->name, QStringLiteral("Test: Europa - Góry"),
                                                                            QStringLiteral("1 min 5 sek"), 9, 8, 1,
                                                                            QStringLiteral("Bardzo dobry minus (5-)"))));
                } else if (m.kind == Protocol::ServerMessage::Kind::Control && m.command == 6) {
                    ++answers;
                    if (++pp->statusAnswers == 2) {
                        pp->main.write(Protocol::encodeLine(Protocol::statusLine(false, QString(), QStringLiteral("127.0.0.1"))));
                        pp->main.disconnectFromHost();
                    } else {
                        pp->main.write(Protocol::encodeLine(Protocol::statusLine(true, QStringLiteral("Test: Europa - Góry"),
                                                                                QStringLiteral("127.0.0.1"))));
                    }
                }
            }
        });
        pp->udp.bind(Loopback, 0);
        pp->udp.writeDatagram(Protocol::DiscoveryRequest, Loopback, base);
        pupils.push_back(std::move(p));
    }
    const bool allIn = QTest::qWaitFor([&] { return accepted == Pupils; }, 30000);
    orderSentAt = clock.elapsed();
    server.write("order 20 *\n");
    const bool allOrdered = QTest::qWaitFor([&] { return ordered == Pupils; }, 30000);
    // The results are written before the status requests are read.
    const bool allResults = QTest::qWaitFor([&] { return output.count("wynik: ") >= Pupils; }, 30000);
    server.write("status\n");
    QTest::qWait(50);
    server.write("status\n");
    const bool allAnswered = QTest::qWaitFor([&] { return answers == 2 * Pupils; }, 30000);
    const bool allGone = QTest::qWaitFor([&] { return output.count("rozłączony") >= Pupils; }, 30000);
    const qint64 total = clock.elapsed();
    const qint64 peak = peakKilobytes(server.processId());
    server.write("quit\n");
    server.waitForFinished(5000);

    QList<ResultRecord> records;
    ResultsFile::read(results, &records);
    std::printf("OrbivoSerwer --headless with %d pupils on 127.0.0.1\n", Pupils);
    std::printf("  discovered %d, passwords fetched %d, logged in %d%s\n", found, fetched, accepted, allIn ? "" : " (INCOMPLETE)");
    std::printf("  all logged in after %lld ms: %.0f connections per second\n", static_cast<long long>(loggedInAt),
                loggedInAt > 0 ? Pupils * 1000.0 / loggedInAt : 0.0);
    std::printf("  order to the last pupil receiving it: %lld ms%s\n", static_cast<long long>(orderReachedAt - orderSentAt),
                allOrdered ? "" : " (INCOMPLETE)");
    std::printf("  results sent %d, logged by the server %s, written %lld%s\n", ordered, allResults ? "all" : "NOT ALL",
                static_cast<long long>(records.size()),
                records.size() == ordered ? "" : " (MISMATCH)");
    std::printf("  status answers %d of %d%s, all disconnected: %s\n", answers, 2 * Pupils, allAnswered ? "" : " (INCOMPLETE)",
                allGone ? "yes" : "no");
    std::printf("  whole lesson (incl. the two status rounds): %lld ms\n", static_cast<long long>(total));
    std::printf("  server peak memory: %.1f MB\n", peak / 1024.0);
    std::printf("  target: 200 pupils in under 2 s, every result written, under 100 MB\n");
    return 0;
}
