// A lesson of 30 simulated pupils against OrbivoSerwer --headless --journal postgresql://... on
// 127.0.0.1, with a PostgreSQL server the test starts itself: every result lands in the results
// file and, with every field, in the school's journal; the password never shows.

#include "doubles.h"
#include "testpostgres.h"

#include "core/classroomserver.h"
#include "core/serverjournal.h"
#include "protocol/protocol.h"
#include "results/journalqueue.h"
#include "results/journal.h"
#include "results/resultsfile.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>
#include <memory>

namespace {
const QHostAddress Loopback(QHostAddress::LocalHost);
constexpr int Pupils = 30;
// Shared by the results the pupils send and the checks on the journal rows.
const QString Title = QStringLiteral("Test: Europa - Góry");

// Looks for three neighbouring ports that can be bound on loopback: UDP on the base, TCP on base +
// 1 and base + 2. The pupils later connect to base + 2. The caller must check for zero, which is
// returned after fifty failed attempts.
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

// A simulated pupil's computer. The buffer joins pieces of lines between reads, and the two flags
// make a repeated login verdict or test order count once.
struct Pupil
{
    QString name;
    QTcpSocket socket;
    Protocol::LineBuffer buffer;
    bool accepted = false;
    bool sent = false;
};
} // namespace

// Covers the way of a result from a pupil's socket to the school's journal. One test runs the
// server program against a real PostgreSQL, one runs the server inside the test with an
// unreachable database, and one checks the permissions of the password file without a lesson.
class TestLessonJournal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lessonReachesPostgres_data();
    void lessonReachesPostgres();
    void journalAwayLosesNothing();
    void passwordFileOthersCanRead_data();
    void passwordFileOthersCanRead();

private:
    TestPostgres m_pg;
    // Numbers the databases, so that each data row starts with an empty one: lekcja1, then
    // lekcja2.
    int m_databases = 0;
};

void TestLessonJournal::initTestCase()
{
    useShippedCatalogue();
    QString error;
    // Without the PostgreSQL programs nothing is started and nothing fails here; the test that
    // needs the database skips itself when it finds the server not running, and the others still
    // run.
    if (!TestPostgres::binDir().isEmpty())
        QVERIFY2(m_pg.start(&error), qPrintable(error));
}

// The two ways of giving the server the journal's password: a file named on the command line, or
// the environment.
void TestLessonJournal::lessonReachesPostgres_data()
{
    QTest::addColumn<bool>("passwordFile");
    QTest::newRow("password file") << true;
    QTest::newRow("PGPASSWORD") << false;
}

void TestLessonJournal::lessonReachesPostgres()
{
    if (!m_pg.running())
        QSKIP(qPrintable(TestPostgres::skipReason()));
    QFETCH(bool, passwordFile);
    const QString database = QStringLiteral("lekcja%1").arg(++m_databases);
    QString error;
    QVERIFY2(m_pg.createDatabase(database, &error), qPrintable(error));

    QTemporaryDir dir;
    const QString results = dir.filePath(QStringLiteral("Wyniki.ovw"));
    const quint16 base = freePortBase();
    QVERIFY(base != 0);
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                          QStringLiteral("--port-base"), QString::number(base), QStringLiteral("--results"), results,
                          QStringLiteral("--password-file"), dir.filePath(QStringLiteral("haslo.dat")),
                          QStringLiteral("--journal"), m_pg.address(database)};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A password inherited from the developer's environment would let the file row pass without
    // the file being read, so it is removed before either way is set up.
    env.remove(QStringLiteral("PGPASSWORD"));
    if (passwordFile)
        arguments << QStringLiteral("--journal-password-file") << m_pg.passwordFile();
    else
        env.insert(QStringLiteral("PGPASSWORD"), m_pg.password());
    QProcess server;
    server.setProcessEnvironment(env);
    QByteArray output;
    QObject::connect(&server, &QProcess::readyReadStandardOutput, [&] { output += server.readAllStandardOutput(); });
    server.start(QStringLiteral(ORBIVO_PROGRAM_DIR "/OrbivoSerwer"), arguments);
    QVERIFY2(QTest::qWaitFor([&] { return output.contains("serwer uruchomiony"); }, 15000),
             output.constData());
    // The server names its journal by user and host; the searches at the end of the test check
    // that the password itself is not printed.
    QVERIFY2(output.contains("dziennik wyników: postgresql://orbivo@127.0.0.1"), output.constData());

    // The pupils live on the heap because the socket handlers keep a plain pointer to them, which
    // must stay valid while the vector grows.
    std::vector<std::unique_ptr<Pupil>> pupils;
    int accepted = 0;
    for (int i = 0; i < Pupils; ++i) {
        auto p = std::make_unique<Pupil>();
        Pupil *pp = p.get();
        pp->name = QStringLiteral("Uczeń %1 Łęcki").arg(i + 1);
        QObject::connect(&pp->socket, &QTcpSocket::connected,
                         [pp] { pp->socket.write(Protocol::encodeLine(Protocol::loginLine(pp->name))); });
        QObject::connect(&pp->socket, &QTcpSocket::readyRead, [&, pp, i] {
            pp->buffer.append(pp->socket.readAll());
            QString line;
            // One read may bring several lines or only part of one, so whole lines are taken until
            // the buffer has no more.
            while (pp->buffer.takeLine(&line)) {
                const Protocol::ServerMessage m = Protocol::classify(line);
                if (m.kind == Protocol::ServerMessage::Kind::Control && m.command == Protocol::Command::LoginAccepted && !pp->accepted) {
                    pp->accepted = true;
                    ++accepted;
                } else if (m.kind == Protocol::ServerMessage::Kind::TestOrder && !pp->sent) {
                    pp->sent = true;
                    // Good and bad answers add up to the nine tasks. For i = 12 the pupil "Uczeń
                    // 13 Łęcki" sends 2 good and 7 bad with the time "1 min 12 sek", so results
                    // can be told apart later.
                    const int good = i % 10;
                    pp->socket.write(Protocol::encodeLine(Protocol::resultLine(
                        {pp->name, Title, QStringLiteral("1 min %1 sek").arg(i), 9, good, 9 - good,
                         QStringLiteral("Dobry (4)")})));
                }
            }
        });
        pp->socket.connectToHost(Loopback, base + 2);
        pupils.push_back(std::move(p));
    }
    // The order goes to pupils logged in at that moment, so one sent before the last login would
    // leave somebody without a test and the result count short.
    QVERIFY(QTest::qWaitFor([&] { return accepted == Pupils; }, 30000));
    server.write("order 20 *\n");
    QVERIFY2(QTest::qWaitFor([&] { return output.count("wynik: ") >= Pupils; }, 30000), output.constData());
    server.write("quit\n");
    QVERIFY(server.waitForFinished(10000));
    // Takes what was still unread when the process ended, so that the search for the password
    // covers the last lines too.
    output += server.readAllStandardOutput();
    const QByteArray errors = server.readAllStandardError();

    QList<ResultRecord> records;
    QVERIFY(ResultsFile::read(results, &records));
    QCOMPARE(records.size(), Pupils);

    JournalTarget target;
    QVERIFY(JournalTarget::parse(m_pg.address(database), &target, &error));
    // The password is set on the target separately, since the address handed to the parser is the
    // same one the server got on its command line.
    target.password = m_pg.password();
    Journal journal;
    QVERIFY2(journal.open(target, true, &error), qPrintable(error));
    const QList<JournalEntry> rows = journal.entries({});
    QCOMPARE(rows.size(), Pupils);
    for (const JournalEntry &e : rows) {
        // The rows need not come in the order of the pupils, so the number is taken back from the
        // second word of the name: "Uczeń 13 Łęcki" gives 13, hence i = 12.
        const int i = e.pupil.section(QLatin1Char(' '), 1, 1).toInt() - 1;
        QCOMPARE(e.pupil, QStringLiteral("Uczeń %1 Łęcki").arg(i + 1));
        QCOMPARE(e.title, Title);
        QVERIFY(!e.testKey.isEmpty());
        QCOMPARE(e.time, QStringLiteral("1 min %1 sek").arg(i));
        // The journal also keeps the time as seconds: "1 min 12 sek" must be stored as 72.
        QCOMPARE(e.seconds, 60 + i);
        QCOMPARE(QList<int>({e.tasks, e.good, e.bad}), QList<int>({9, i % 10, 9 - i % 10}));
        QCOMPARE(e.grade, QStringLiteral("Dobry (4)"));
        QCOMPARE(e.mode, JournalEntry::Mode::Classroom);
        QVERIFY(!e.server.isEmpty());
        QVERIFY(e.takenAt.isValid());
        // Compared in UTC with two minutes of tolerance, so a time stored with the offset of
        // another zone, an hour or more, would fail.
        QVERIFY(qAbs(e.takenAt.secsTo(QDateTime::currentDateTimeUtc())) < 120);
    }
    // The password is in no log line.
    QVERIFY(!output.contains(m_pg.password().toUtf8()));
    QVERIFY(!errors.contains(m_pg.password().toUtf8()));
}

// The school's database is away during the lesson: every result is in the results file, waits in
// the queue beside it, and the teacher is told once.
void TestLessonJournal::journalAwayLosesNothing()
{
    QTemporaryDir dir;
    ServerOptions o;
    o.bind = QHostAddress(QHostAddress::LocalHost);
    // With zero the system picks free ports; the real one is asked from the server after the
    // start.
    o.discoveryPort = o.passwordPort = o.serverPort = 0;
    o.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
    o.passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
    o.statusIntervalMs = 0;
    o.journal = QStringLiteral("postgresql://orbivo@127.0.0.1:1/szkola"); // nothing listens there
    ClassroomServer server(o);
    QStringList alerts;
    connect(&server, &ClassroomServer::alert, this, [&](const QString &a) { alerts << a; });
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    std::vector<std::unique_ptr<QTcpSocket>> pupils;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_unique<QTcpSocket>();
        s->connectToHost(Loopback, server.serverPort());
        // Both lines are written before the connection is up. QTcpSocket holds them back and sends
        // them in order, so the login reaches the server ahead of the result.
        s->write(Protocol::encodeLine(Protocol::loginLine(QStringLiteral("Uczeń %1").arg(i))));
        s->write(Protocol::encodeLine(Protocol::resultLine({QStringLiteral("Uczeń %1").arg(i), Title,
                                                            QStringLiteral("1 min 0 sek"), 9, 9, 0,
                                                            QStringLiteral("Celujący (6)")})));
        pupils.push_back(std::move(s));
    }
    // The server and the sockets share this thread, so the waiting macro also runs the event loop
    // in which they do their work.
    QTRY_COMPARE(server.results().rowCount(), 3);
    QList<ResultRecord> records;
    QTRY_VERIFY(ResultsFile::read(o.resultsPath, &records) && records.size() == 3);
    JournalQueue queue(ServerJournal::queuePathFor(o.resultsPath));
    QTRY_COMPARE(queue.read().size(), 3);
    const QStringList journalAlerts = alerts.filter(QStringLiteral("dziennik"), Qt::CaseInsensitive);
    // Three results fail to reach the database, yet there is one alert about the journal.
    QCOMPARE(journalAlerts.size(), 1);
    QVERIFY(journalAlerts.first().contains(QStringLiteral("niedostępny"))); // at start, before any result
    // In Polish; the driver's own (English) words only on the last line, as a detail.
    const QStringList lines = journalAlerts.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(1).endsWith(QStringLiteral("serwer bazy danych nie odpowiada (sprawdź jego adres i port oraz to, czy działa).")),
             qPrintable(lines.at(1)));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("Szczegóły: ")));
}

// The journal's password file is refused, before anything is connected, when others may read it.
void TestLessonJournal::passwordFileOthersCanRead_data()
{
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("refused");
    QTest::newRow("owner only") << int(QFile::ReadOwner | QFile::WriteOwner) << false;
    QTest::newRow("group reads") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << true;
    // The group bit is left out on purpose, so that reading by others must be enough for a
    // refusal.
    QTest::newRow("everyone reads") << int(QFile::ReadOwner | QFile::ReadOther) << true;
}

void TestLessonJournal::passwordFileOthersCanRead()
{
    // Nothing listens at the journal's address, yet the start must succeed for the owner-only
    // file. A failed start in the other rows therefore comes from the permissions and not from the
    // missing database.
    QFETCH(int, permissions);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    ServerOptions o;
    o.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
    o.journal = QStringLiteral("postgresql://orbivo@127.0.0.1:1/szkola"); // nothing listens there
    o.journalPasswordFile = dir.filePath(QStringLiteral("haslo_dziennika"));
    QFile pw(o.journalPasswordFile);
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write("tajne\n");
    pw.close();
    // Set explicitly after the file is written, because the permissions of a new file depend on
    // the umask of whoever runs the test.
    QVERIFY(QFile::setPermissions(o.journalPasswordFile, QFile::Permissions(permissions)));
    ServerJournal journal(o);
    QString error;
    QCOMPARE(!journal.start(&error), refused);
    if (refused) {
        // The refusal tells the teacher how to mend the permissions, but must not quote what the
        // file holds.
        QVERIFY(error.contains(QStringLiteral("chmod 600")));
        QVERIFY(!error.contains(QStringLiteral("tajne")));
    }
}

QTEST_MAIN(TestLessonJournal)
#include "tst_lessonjournal.moc"
