// OrbivoSerwer --headless loads no window library: the memory map of the running server (on
// 127.0.0.1, free ports, a temporary results file) lists Qt Core and Network but no Qt Widgets.

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {

// Finds a base port for the server by binding what it will need: UDP on the base, TCP on base + 1
// and base + 2, so 40000 stands for 40000, 40001 and 40002. The sockets close on return, so the
// ports were free at that moment but are not reserved. Zero means that fifty attempts failed.
quint16 freePortBase()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 base = probe.serverPort();
        probe.close();
        // Keeps base + 2 well inside the range of quint16, which ends at 65535.
        if (base > 60000)
            continue;
        QTcpServer a, b;
        QUdpSocket u;
        if (u.bind(QHostAddress::LocalHost, base) && a.listen(QHostAddress::LocalHost, base + 1)
            && b.listen(QHostAddress::LocalHost, base + 2))
            return base;
    }
    return 0;
}

} // namespace

// Starts the real server program as a child process, waits until it reports that it runs, and then
// reads its memory map from /proc to see which Qt libraries the process has loaded.
class TestHeadlessMaps : public QObject
{
    Q_OBJECT
private slots:
    void headlessServerMapsNoWidgets();
};

void TestHeadlessMaps::headlessServerMapsNoWidgets()
{
#ifndef Q_OS_LINUX
    QSKIP("reads /proc/<pid>/maps");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const quint16 base = freePortBase();
    QVERIFY(base != 0);
    QProcess server;
    QByteArray output;
    // Output is gathered across reads, because the awaited words may arrive in two pieces.
    connect(&server, &QProcess::readyReadStandardOutput, this, [&] { output += server.readAllStandardOutput(); });
    server.start(QStringLiteral(ORBIVO_PROGRAM_DIR "/OrbivoSerwer"),
                 {QStringLiteral("--headless"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                  QStringLiteral("--port-base"), QString::number(base), QStringLiteral("--results"),
                  dir.filePath(QStringLiteral("Wyniki.ovw")), QStringLiteral("--password-file"),
                  dir.filePath(QStringLiteral("haslo.dat"))});
    QVERIFY2(server.waitForStarted(10000), qPrintable(server.errorString()));
    QVERIFY2(QTest::qWaitFor([&] { return output.contains("serwer uruchomiony"); }, 10000),
             output.constData());

    // The map exists only while the process lives, so it is read before quit is sent.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(server.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    // Finding Qt Core first gives the later absence of Qt Widgets its meaning: an empty map would
    // lack Widgets too.
    QVERIFY2(mapped.contains("libQt6Core"), "the map is read from the running server");
    QVERIFY(mapped.contains("libQt6Network"));
    QVERIFY2(!mapped.contains("libQt6Widgets"), "the headless server loaded Qt Widgets");

    server.write("quit\n");
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(server.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestHeadlessMaps)
#include "tst_headlessmaps.moc"
