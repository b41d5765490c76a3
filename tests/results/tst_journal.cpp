// The results journal against SQLite and against a real PostgreSQL started by the test itself:
// entries with every answer kept exactly, the progress queries, import and export, and a journal
// that cannot be written losing nothing.

#include "doubles.h"
#include "testpostgres.h"

#include "quiz/outcome.h"
#include "quiz/series.h"
#include "quiz/seriesrun.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/application.h"

#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QSqlError>
#include <QThread>
#include <QtTest>
#include <atomic>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const QString Mapa = QStringLiteral("Test: Polska - Największe miasta");

JournalEntry entry(const QString &pupil, const QString &grade, const QDateTime &at, const QString &server = QString())
{
    ResultRecord r{pupil, Mapa, QStringLiteral("2 min 5 sek"), QStringLiteral("3"), QStringLiteral("2"),
                   QStringLiteral("1"), grade};
    JournalEntry e = JournalEntry::fromRecord(r);
    e.takenAt = at;
    e.server = server;
    e.mode = server.isEmpty() ? JournalEntry::Mode::Local : JournalEntry::Mode::Classroom;
    e.answers = {{0, 1, e.testKey, QStringLiteral("Łódź"), QStringLiteral("Łódź"), true},
                 {0, 2, e.testKey, QStringLiteral("Gdańsk"), QStringLiteral("Kraków"), false},
                 {0, 3, e.testKey, QStringLiteral("Kraków"), QStringLiteral("Gdańsk"), false}};
    if (grade.contains(QLatin1String("(6)")))
        e.answers[1].right = e.answers[2].right = true;
    return e;
}

QDateTime day(int d, int hour = 9)
{
    return QDateTime(QDate(2026, 10, d), QTime(hour, 0), Qt::UTC);
}
} // namespace

class TestJournal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void entriesKeepEveryField_data() { backends(); }
    void entriesKeepEveryField();
    void progressQueries_data() { backends(); }
    void progressQueries();
    void schemaIsVersioned_data() { backends(); }
    void schemaIsVersioned();
    void readOnlyJournalTakesNothing_data() { backends(); }
    void readOnlyJournalTakesNothing();
    void importOnceAndExportCsv_data() { backends(); }
    void importOnceAndExportCsv();
    void unreachableJournalQueuesAndCatchesUp_data() { backends(); }
    void unreachableJournalQueuesAndCatchesUp();
    void damagedJournalMovedAside();
    void damagedQueueLinesAreSetAside_data();
    void damagedQueueLinesAreSetAside();
    void addressesAndPasswords_data();
    void addressesAndPasswords();
    void savedTestWithLockedJournalLosesNothing();
    void seriesEntryKeepsEveryStepsAnswers();
    void appendDuringTakeUpIsKept();
    void refusedQueueLinesMovedAside();
    void journalFilesInAGroupFolder();
    void lowDiskLeavesRoomForTheResultsFile();
    void importSkipsWhatTheJournalHolds_data() { backends(); }
    void importSkipsWhatTheJournalHolds();
    void lockedPostgresJournalQueuesInSeconds();

private:
    void backends();
    // A fresh, empty journal of the row's backend; skips the PostgreSQL row without pg_ctl.
    JournalTarget freshTarget();

    TestPostgres m_pg;
    QString m_pgError;
    QTemporaryDir m_dir;
    int m_databases = 0;
};

void TestJournal::initTestCase()
{
    useShippedCatalogue();
    if (!TestPostgres::binDir().isEmpty() && !m_pg.start(&m_pgError))
        QFAIL(qPrintable(QStringLiteral("PostgreSQL is installed but did not start: ") + m_pgError));
}

void TestJournal::backends()
{
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

JournalTarget TestJournal::freshTarget()
{
    QFETCH(bool, postgres);
    const QString name = QStringLiteral("dziennik%1").arg(++m_databases);
    JournalTarget t;
    if (!postgres) {
        t.path = m_dir.filePath(name + QStringLiteral(".db"));
        return t;
    }
    if (!m_pg.running())
        return t; // the caller skips
    QString error;
    if (!m_pg.createDatabase(name, &error))
        qWarning("%s", qPrintable(error));
    JournalTarget::parse(m_pg.address(name), &t, &error);
    t.password = m_pg.password();
    return t;
}

#define FRESH_TARGET(t)                                                                                          \
    const JournalTarget t = freshTarget();                                                                       \
    if (t.kind == JournalTarget::Kind::SQLite && t.path.isEmpty())                                               \
        QSKIP(qPrintable(TestPostgres::skipReason()));

void TestJournal::entriesKeepEveryField()
{
    FRESH_TARGET(target);
    Journal j;
    QString error;
    QVERIFY2(j.open(target, false, &error), qPrintable(error));

    // A name that would end a string literal, Polish letters, an undated import.
    JournalEntry a = entry(QStringLiteral("Zoë O'Brien'); DROP TABLE results; --"), QStringLiteral("Dobry plus (4+)"), day(3),
                           QStringLiteral("Sala 12"));
    a.series = 2;
    a.seriesStep = 4;
    for (JournalAnswer &answer : a.answers)
        answer.step = 4; // every answer of a series belongs to its step
    JournalEntry b = entry(QStringLiteral("Jaś Fąferek"), QStringLiteral("Celujący (6)"), QDateTime());
    b.imported = true;
    b.seconds = -1;
    b.answers.clear();
    QVERIFY2(j.insert({a, b}, &error), qPrintable(error));
    // A queued entry written again (a crash between the journal and the queue) is stored once.
    QVERIFY2(j.insert({a}, &error), qPrintable(error));

    const QList<JournalEntry> back = j.entries({}, true);
    QCOMPARE(back.size(), 2);
    const JournalEntry &x = back.at(0);
    QCOMPARE(x.uid, a.uid);
    QCOMPARE(x.pupil, a.pupil);
    QCOMPARE(x.title, Mapa);
    QVERIFY(!x.testKey.isEmpty());
    QCOMPARE(x.testKey, a.testKey);
    QCOMPARE(x.series, 2);
    QCOMPARE(x.seriesStep, 4);
    QCOMPARE(x.takenAt, day(3));
    QCOMPARE(x.seconds, 125);
    QCOMPARE(x.time, QStringLiteral("2 min 5 sek"));
    QCOMPARE(QList<int>({x.tasks, x.good, x.bad}), QList<int>({3, 2, 1}));
    QCOMPARE(x.grade, QStringLiteral("Dobry plus (4+)"));
    QCOMPARE(x.gradeValue(), 4.5);
    QCOMPARE(x.mode, JournalEntry::Mode::Classroom);
    QCOMPARE(x.server, QStringLiteral("Sala 12"));
    QVERIFY(!x.imported);
    QCOMPARE(x.answers, a.answers);
    QVERIFY(!back.at(1).takenAt.isValid());
    QVERIFY(back.at(1).imported);
    QCOMPARE(back.at(1).seconds, -1);
    QCOMPARE(back.at(1).pupil, QStringLiteral("Jaś Fąferek"));
    QCOMPARE(j.pupils(), QStringList({QStringLiteral("Jaś Fąferek"), a.pupil}));
    JournalFilter f;
    f.pupil = a.pupil;
    QCOMPARE(j.entries(f).size(), 1);
}

void TestJournal::progressQueries()
{
    FRESH_TARGET(target);
    Journal j;
    QString error;
    QVERIFY2(j.open(target, false, &error), qPrintable(error));
    const QString ola = QStringLiteral("Ola Żak");
    QVERIFY2(j.insert({entry(ola, QStringLiteral("Dostateczny (3)"), day(5), QStringLiteral("Sala 7")),
                       entry(ola, QStringLiteral("Mierny (2)"), day(1), QStringLiteral("Sala 7")),
                       entry(ola, QStringLiteral("Celujący (6)"), day(20), QStringLiteral("Sala 9")),
                       entry(QStringLiteral("Ela"), QStringLiteral("Dostateczny (3)"), day(6), QStringLiteral("Sala 7")),
                       entry(ola, QStringLiteral("Bardzo dobry (5)"), QDateTime())},
                      &error),
             qPrintable(error));

    JournalFilter f;
    f.pupil = ola;
    QList<double> grades;
    for (const Journal::GradePoint &p : j.gradeHistory(f))
        grades << p.grade;
    QCOMPARE(grades, QList<double>({2, 3, 6})); // oldest first, the undated import left out
    f.from = day(2);
    f.to = day(10);
    QCOMPARE(j.gradeHistory(f).size(), 1);

    JournalFilter cls;
    cls.server = QStringLiteral("Sala 7");
    const QList<Journal::GradeCount> dist = j.gradeDistribution(cls);
    QCOMPARE(dist.size(), 2);
    QCOMPARE(dist.at(0).grade, QStringLiteral("Mierny (2)"));
    QCOMPARE(dist.at(0).count, 1);
    QCOMPARE(dist.at(1).value, 3.0);
    QCOMPARE(dist.at(1).count, 2);

    JournalFilter test;
    test.testKey = entry(ola, QString(), QDateTime()).testKey;
    const QList<Journal::Miss> misses = j.misses(test);
    QCOMPARE(misses.size(), 3);
    QCOMPARE(misses.at(0).misses, 4); // Gdańsk and Kraków: missed in every result but the 6
    QCOMPARE(misses.at(0).answers, 5);
    QCOMPARE(misses.last().asked, QStringLiteral("Łódź"));
    QCOMPARE(misses.last().misses, 0);
    test.server = QStringLiteral("Sala 9");
    QCOMPARE(j.misses(test).at(0).misses, 0);
    // A series' answers count for the tests of its steps, with or without other filters.
    JournalEntry series = entry(ola, QStringLiteral("Dobry (4)"), day(21), QStringLiteral("Sala 9"));
    series.title = QStringLiteral("Test: Wszystko o Polsce");
    series.testKey = QStringLiteral("O_Polsce");
    series.series = 1;
    series.seriesStep = 8;
    for (JournalAnswer &a : series.answers)
        a.step = 1;
    QVERIFY2(j.insert({series}, &error), qPrintable(error));
    QCOMPARE(j.misses(test).at(0).answers, 2);
    test.server.clear();
    QCOMPARE(j.misses(test).at(0).answers, 6);
    QCOMPARE(j.servers(), QStringList({QStringLiteral("Sala 7"), QStringLiteral("Sala 9")}));

    // The whole scale of a class; its pupils' lines (the last result by date, the undated
    // import before the dated ones).
    QCOMPARE(j.gradeScale(cls), (QList<int>{0, 1, 2, 0, 0, 0}));
    const QList<Journal::PupilSummary> pupils = j.pupilSummaries(cls);
    QCOMPARE(pupils.size(), 2);
    QCOMPARE(pupils.at(0).pupil, QStringLiteral("Ela"));
    QCOMPARE(pupils.at(1).pupil, ola);
    QCOMPARE(pupils.at(1).lastGrade, QStringLiteral("Dostateczny (3)"));
    QCOMPARE(pupils.at(1).lastAt, day(5));
    QCOMPARE(pupils.at(1).average, 2.5);
    QCOMPARE(pupils.at(1).results, 2);
    QCOMPARE(pupils.at(1).missed, (QStringList{QStringLiteral("Gdańsk (2)"), QStringLiteral("Kraków (2)")}));
    JournalFilter all;
    all.pupil = ola;
    QCOMPARE(j.pupilSummaries(all).first().lastGrade, QStringLiteral("Dobry (4)"));

    // A test without a key (a teacher's own) is chosen by its title, its answers with it.
    JournalEntry own = entry(ola, QStringLiteral("Dobry (4)"), day(22), QStringLiteral("Sala 9"));
    own.title = QStringLiteral("Test: Rzeki Mazowsza");
    own.testKey.clear();
    for (JournalAnswer &a : own.answers)
        a.testKey.clear();
    QVERIFY2(j.insert({own}, &error), qPrintable(error));
    const QList<Journal::TestChoice> tests = j.tests(); // the catalogue's first, by key
    QCOMPARE(tests.size(), 3);
    QVERIFY(tests.contains(Journal::TestChoice{QStringLiteral("O_Polsce"), QString()}));
    QVERIFY(tests.contains(Journal::TestChoice{test.testKey, QString()}));
    QCOMPARE(tests.last(), (Journal::TestChoice{QString(), own.title}));
    JournalFilter byTitle;
    byTitle.title = own.title;
    QCOMPARE(j.entries(byTitle).size(), 1);
    QCOMPARE(j.gradeScale(byTitle), (QList<int>{0, 0, 0, 1, 0, 0}));
    QCOMPARE(j.misses(byTitle).size(), 3);
    QCOMPARE(j.misses(byTitle).at(0).misses, 1);
}

void TestJournal::schemaIsVersioned()
{
    FRESH_TARGET(target);
    QString error;
    {
        Journal j;
        QVERIFY2(j.open(target, false, &error), qPrintable(error));
        QCOMPARE(j.schemaVersion(), Journal::currentSchemaVersion());
        QVERIFY(j.insert({entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1))}, &error));
    }
    {
        // Opening again migrates nothing and keeps the data.
        Journal j;
        QVERIFY2(j.open(target, false, &error), qPrintable(error));
        QCOMPARE(j.resultCount(), 1);
    }
    {
        // A journal of a newer program is not written into; it can still be read.
        const QString c = QStringLiteral("bump");
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(target.kind == JournalTarget::Kind::SQLite ? QStringLiteral("QSQLITE")
                                                                                                 : QStringLiteral("QPSQL"),
                                                       c);
            d.setDatabaseName(target.kind == JournalTarget::Kind::SQLite ? target.path : target.database);
            d.setHostName(target.host);
            d.setPort(target.port);
            d.setUserName(target.user);
            d.setPassword(target.password);
            QVERIFY(d.open());
            QVERIFY(QSqlQuery(d).exec(QStringLiteral("UPDATE schema_version SET version = 99")));
        }
        QSqlDatabase::removeDatabase(c);
        Journal j;
        QVERIFY(!j.open(target, false, &error));
        QCOMPARE(j.failure(), Journal::Failure::Newer);
        QVERIFY(error.contains(QLatin1String("nowszej")));
        Journal r;
        QVERIFY2(r.open(target, true, &error), qPrintable(error));
        QCOMPARE(r.resultCount(), 1);
    }
}

void TestJournal::readOnlyJournalTakesNothing()
{
    FRESH_TARGET(target);
    QString error;
    {
        Journal j;
        QVERIFY2(j.open(target, false, &error), qPrintable(error));
        QVERIFY(j.insert({entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1))}, &error));
    }
    Journal r;
    QVERIFY2(r.open(target, true, &error), qPrintable(error));
    QVERIFY(!r.insert({entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(2))}, &error));
    QCOMPARE(r.resultCount(), 1);
    QCOMPARE(r.pupils(), QStringList{QStringLiteral("A")});
}

void TestJournal::importOnceAndExportCsv()
{
    FRESH_TARGET(target);
    TestEnvironment env;
    env.writeLines(QStringLiteral("Wyniki.ovw"),
                   {QStringLiteral("Łucja =SUMA(A1)"), Mapa, QStringLiteral("1 min 0 sek"), QStringLiteral("17"),
                    QStringLiteral("16"), QStringLiteral("1"), QStringLiteral("Bardzo dobry (5)"),
                    QStringLiteral("Jan \"Janek\""), Mapa, QStringLiteral("3 min 9 sek"), QStringLiteral("17"),
                    QStringLiteral("3"), QStringLiteral("14"), QStringLiteral("Niedostateczny (1)")});
    Journal j;
    QString error;
    QVERIFY2(j.open(target, false, &error), qPrintable(error));
    QCOMPARE(j.importResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &error), 2);
    QCOMPARE(j.importResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &error), 0); // once
    QCOMPARE(j.resultCount(), 2);
    const QList<JournalEntry> all = j.entries({});
    QVERIFY(all.at(0).imported && !all.at(0).takenAt.isValid());
    QCOMPARE(all.at(0).seconds, 60);
    QCOMPARE(all.at(1).grade, QStringLiteral("Niedostateczny (1)"));

    QVERIFY(j.insert({entry(QStringLiteral("Zoja"), QStringLiteral("Dobry (4)"), day(1))}, &error));
    const QString results = env.path(QStringLiteral("wyniki.csv"));
    const QString answers = env.path(QStringLiteral("odpowiedzi.csv"));
    QVERIFY2(j.exportResults(results, {}, &error), qPrintable(error));
    QVERIFY2(j.exportAnswers(answers, {}, &error), qPrintable(error));
    QFile r(results);
    QVERIFY(r.open(QIODevice::ReadOnly));
    const QByteArray bytes = r.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\"Nr\";\"Data\";\"Ucze\xC5\x84\""));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4); // the header and one line per result
    QVERIFY(lines.at(1).contains(QStringLiteral("\"Łucja =SUMA(A1)\"")));
    QVERIFY(lines.at(2).contains(QStringLiteral("\"Jan \"\"Janek\"\"\"")));
    QVERIFY(lines.at(1).contains(QStringLiteral("\"tak\""))); // imported
    QFile a(answers);
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList answerLines = QString::fromUtf8(a.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(answerLines.size(), 4); // the header and Zoja's three answers
    QVERIFY(answerLines.at(1).contains(QStringLiteral("\"Łódź\";\"Łódź\";\"tak\"")));
    QVERIFY(answerLines.at(1).contains(day(1).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void TestJournal::unreachableJournalQueuesAndCatchesUp()
{
    FRESH_TARGET(target);
    QFETCH(bool, postgres);
    QTemporaryDir dir;
    const QString queue = dir.filePath(QStringLiteral("Wyniki.db.kolejka"));
    JournalTarget away = target;
    QSqlDatabase locker;
    const QString lockConnection = QStringLiteral("locker");
    if (postgres) {
        away.port = 1; // nothing listens there
    } else {
        // Another program holds the journal's write lock.
        Journal create;
        QString e;
        QVERIFY2(create.open(target, false, &e), qPrintable(e));
        create.close();
        locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockConnection);
        locker.setDatabaseName(target.path);
        QVERIFY(locker.open());
        QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    {
        JournalWriter w(away, queue);
        w.setRetryDelay(0);
        const JournalWriter::Report first = w.record(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1)));
        QCOMPARE(first.status, JournalWriter::Status::Queued);
        // Told once, in Polish; the database's own words only on a detail line after it.
        const QStringList told = w.notice(first).split(QStringLiteral("\r\n"));
        QCOMPARE(told.size(), 2);
        QVERIFY2(told.first().contains(postgres ? QStringLiteral("serwer bazy danych nie odpowiada")
                                                : QStringLiteral("baza danych jest zajęta")),
                 qPrintable(told.first()));
        QVERIFY2(told.last().startsWith(QStringLiteral("Szczegóły: ")), qPrintable(told.last()));
        const JournalWriter::Report second = w.record(entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(2)));
        QCOMPARE(second.status, JournalWriter::Status::Queued);
        QVERIFY(w.notice(second).isEmpty()); // ...not at every result
        QCOMPARE(w.queue().read().size(), 2);
    }
    if (!postgres) {
        QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
        locker.close();
        locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(lockConnection);
    }
    // The next start takes the queue in, and the journal holds both entries exactly once.
    JournalWriter w(target, queue);
    const JournalWriter::Report flushed = w.flush();
    QCOMPARE(flushed.status, JournalWriter::Status::Written);
    QCOMPARE(flushed.flushed, 2);
    QVERIFY(!QFile::exists(queue));
    QCOMPARE(w.record(entry(QStringLiteral("C"), QStringLiteral("Dobry (4)"), day(3))).status, JournalWriter::Status::Written);
    QCOMPARE(w.journal().pupils(), QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    QCOMPARE(w.journal().entries({}, true).at(1).answers.size(), 3);
}

void TestJournal::damagedJournalMovedAside()
{
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    {
        QFile f(target.path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x')); // no database at all
    }
    JournalWriter w(target, target.path + QStringLiteral(".kolejka"));
    const JournalWriter::Report r = w.record(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1)));
    QCOMPARE(r.status, JournalWriter::Status::Written);
    QVERIFY(!r.movedAside.isEmpty());
    QVERIFY(QFile::exists(r.movedAside));
    QCOMPARE(QFileInfo(r.movedAside).size(), 8192); // kept as it was, for whoever wants to look
    QVERIFY(w.notice(r).contains(QDir::toNativeSeparators(r.movedAside))); // never silently
    QCOMPARE(w.journal().resultCount(), 1);
}

void TestJournal::damagedQueueLinesAreSetAside_data()
{
    QTest::addColumn<QByteArrayList>("lines"); // of the queue file; "A".."Z" stand for whole entries
    QTest::addColumn<QStringList>("taken");    // the pupils the journal then holds
    QTest::addColumn<QByteArray>("aside");     // what the damaged lines' file then holds
    QTest::newRow("only damaged lines") << QByteArrayList{"{\"uid\":\"x\",\"pup", "nie JSON"} << QStringList()
                                        << QByteArray("{\"uid\":\"x\",\"pup\nnie JSON\n");
    QTest::newRow("a damaged line between entries") << QByteArrayList{"A", "{\"uid\":", "B"}
                                                    << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                                    << QByteArray("{\"uid\":\n");
}

void TestJournal::damagedQueueLinesAreSetAside()
{
    QFETCH(QByteArrayList, lines);
    QFETCH(QStringList, taken);
    QFETCH(QByteArray, aside);
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    const QString queue = target.path + QStringLiteral(".kolejka");
    {
        QFile f(queue);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (const QByteArray &line : lines) {
            const bool whole = line.size() == 1;
            f.write((whole ? QJsonDocument(entry(QString::fromLatin1(line), QStringLiteral("Dobry (4)"), day(1)).toJson())
                                 .toJson(QJsonDocument::Compact)
                           : line)
                    + '\n');
        }
    }
    // The queue is taken in at start: the whole entries go into the journal, the damaged lines
    // are kept aside, and the queue is gone, never tried again at every result.
    JournalWriter w(target, queue);
    const JournalWriter::Report r = w.flush();
    QCOMPARE(r.status, JournalWriter::Status::Written);
    QCOMPARE(r.flushed, taken.size());
    QVERIFY(r.problem.isEmpty());
    QVERIFY(!QFile::exists(queue));
    QFile kept(queue + QStringLiteral(".uszkodzona"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), aside);
    QCOMPARE(w.journal().pupils(), taken);
}

void TestJournal::addressesAndPasswords_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("shown");
    QTest::newRow("postgres") << "postgresql://nauczyciel@szkola.lan:5433/dziennik" << true
                              << "postgresql://nauczyciel@szkola.lan:5433/dziennik";
    QTest::newRow("default port") << "postgresql://n@10.0.0.5/d" << true << "postgresql://n@10.0.0.5:5432/d";
    QTest::newRow("password in the address") << "postgresql://n:tajne@host/d" << false << "";
    QTest::newRow("password as a parameter") << "postgresql://n@host/d?password=tajne" << false << "";
    QTest::newRow("any parameter") << "postgresql://n@host/d?sslmode=require&password=tajne" << false << "";
    QTest::newRow("fragment") << "postgresql://n@host/d#tajne" << false << "";
    QTest::newRow("no database") << "postgresql://n@host/" << false << "";
    QTest::newRow("no user") << "postgresql://host/d" << false << "";
    QTest::newRow("other scheme") << "mysql://n@host/d" << false << "";
    QTest::newRow("sqlite file") << "/srv/orbivo/Wyniki.db" << true << "/srv/orbivo/Wyniki.db";
}

void TestJournal::addressesAndPasswords()
{
    QFETCH(QString, address);
    QFETCH(bool, ok);
    QFETCH(QString, shown);
    JournalTarget t;
    QString error;
    QCOMPARE(JournalTarget::parse(address, &t, &error), ok);
    if (!ok) {
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(QLatin1String("tajne"))); // a password is never repeated
        return;
    }
    t.password = QStringLiteral("tajne");
    QCOMPARE(t.display(), shown);
}

void TestJournal::savedTestWithLockedJournalLosesNothing()
{
    TestEnvironment env;
    PermanentWindows windows;
    Outcome o;
    o.title = Mapa;
    o.time = QStringLiteral("0 min 40 sek");
    o.seconds = 40;
    o.tasks = 2;
    o.good = 1;
    o.bad = 1;
    o.grade = QStringLiteral("Mierny (2)");
    o.answers = {{0, 1, QStringLiteral("Łódź"), QStringLiteral("Łódź"), true},
                 {0, 2, QStringLiteral("Gdańsk"), QString(), false}};
    // The journal made unwritable: a folder stands where the database file would be.
    QVERIFY(QDir().mkpath(LocalJournal::path()));
    const auto save = [&](const QString &name) {
        resultDialog()->setOutcome(o);
        resultDialog()->show();
        resultDialog()->nameEdit->setText(name);
        resultDialog()->save();
        QVERIFY(!resultDialog()->isVisible());
    };
    save(QStringLiteral("Łucja"));
    save(QStringLiteral("Żaneta"));
    QList<ResultRecord> records;
    QVERIFY(ResultsFile::read(ResultsFile::path(), &records));
    QCOMPARE(records.size(), 2); // the results file has both
    QCOMPARE(env.dialogs.calls.size(), 1); // the pupil was told once
    QVERIFY(env.dialogs.calls.at(0).text.contains(QLatin1String("kolejce")));
    QCOMPARE(JournalQueue(LocalJournal::queuePath()).read().size(), 2);

    // Next start, the journal writable again: both results go in, with their answers.
    QVERIFY(QDir(LocalJournal::path()).removeRecursively());
    LocalJournal::flushQueue();
    QVERIFY(!QFile::exists(LocalJournal::queuePath()));
    Journal j;
    JournalTarget t;
    t.path = LocalJournal::path();
    QString error;
    QVERIFY2(j.open(t, true, &error), qPrintable(error));
    const QList<JournalEntry> stored = j.entries({}, true);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(0).pupil, QStringLiteral("Łucja"));
    QCOMPARE(stored.at(1).answers.size(), 2);
    QCOMPARE(stored.at(1).answers.at(1).asked, QStringLiteral("Gdańsk"));
    QVERIFY(stored.at(1).answers.at(1).given.isEmpty());
    QVERIFY(!stored.at(1).answers.at(0).testKey.isEmpty());
    QCOMPARE(env.dialogs.calls.size(), 1);
}

void TestJournal::seriesEntryKeepsEveryStepsAnswers()
{
    Session session;
    session.startSeries(1, Series::row(1)->total);
    SeriesRun run(session);
    for (int step = 1; step <= 2; ++step) {
        Outcome o;
        o.good = 1;
        o.bad = 1;
        o.answers = {{0, 1, QStringLiteral("A%1").arg(step), QStringLiteral("A%1").arg(step), true},
                     {0, 2, QStringLiteral("B%1").arg(step), QString(), false}};
        run.add(o);
    }
    const JournalEntry e = JournalEntry::fromOutcome(QStringLiteral("Ala"), run.result(300));
    QCOMPARE(e.testKey, QStringLiteral("O_Polsce"));
    QCOMPARE(e.series, 1);
    QCOMPARE(e.seriesStep, 2);
    QCOMPARE(e.answers.size(), 4);
    QCOMPARE(e.answers.at(2).step, 2);
    QCOMPARE(e.answers.at(0).testKey, QString::fromUtf8(Series::step(1, 1)->key));
    QCOMPARE(e.answers.at(3).testKey, QString::fromUtf8(Series::step(1, 2)->key));
    QCOMPARE(e.answers.at(3).asked, QStringLiteral("B2"));
}

// Another program's entry queued while this one takes the queue up waits for the lock, and is
// neither lost nor taken up with the rest.
void TestJournal::appendDuringTakeUpIsKept()
{
    QTemporaryDir dir;
    JournalQueue queue(dir.filePath(QStringLiteral("Wyniki.db.kolejka")));
    QString error;
    QVERIFY(queue.append(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1)), &error));
    QVERIFY(queue.append(entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(2)), &error));
    std::atomic<bool> appended{false};
    QThread *other = nullptr;
    QVERIFY(queue.takeUp(
        [&](const QList<JournalEntry> &queued, int) {
            // The other writer starts while the queue is being taken up, and must wait.
            other = QThread::create([&] {
                QString e;
                JournalQueue(queue.path()).append(entry(QStringLiteral("C"), QStringLiteral("Dobry (4)"), day(3)), &e);
                appended = true;
            });
            other->start();
            QThread::msleep(300);
            [&] { QVERIFY(!appended); }();
            return QList<JournalQueue::Outcome>(queued.size(), JournalQueue::Outcome::Inserted);
        },
        &error));
    QVERIFY(other->wait(20000));
    delete other;
    QVERIFY(appended);
    const QList<JournalEntry> left = queue.read();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().pupil, QStringLiteral("C"));
}

// An entry the journal can never take (two answers to one marker) is moved aside once, and the
// entries around it go in; the next results are written, not queued behind it.
void TestJournal::refusedQueueLinesMovedAside()
{
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    JournalWriter w(target, dir.filePath(QStringLiteral("Wyniki.db.kolejka")));
    QString error;
    JournalEntry bad = entry(QStringLiteral("Zły"), QStringLiteral("Dobry (4)"), day(2));
    bad.answers[1].marker = 1; // the same step and marker twice
    QVERIFY(w.queue().append(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1)), &error));
    QVERIFY(w.queue().append(bad, &error));
    QVERIFY(w.queue().append(entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(3)), &error));
    {
        QFile q(w.queue().path());
        QVERIFY(q.open(QIODevice::Append));
        q.write("{\"uid\": \"cut off\n"); // and one line that cannot be read
    }
    const JournalWriter::Report r = w.record(entry(QStringLiteral("C"), QStringLiteral("Dobry (4)"), day(4)));
    QCOMPARE(r.status, JournalWriter::Status::Written);
    QCOMPARE(r.flushed, 2);
    QCOMPARE(r.refused, 1);
    QCOMPARE(r.damaged, 1);
    QVERIFY(w.notice(r).contains(QDir::toNativeSeparators(w.queue().asidePath()))); // told
    QVERIFY(w.queue().isEmpty());
    QCOMPARE(w.journal().pupils(), (QStringList{"A", "B", "C"}));
    QFile aside(w.queue().asidePath());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = aside.readAll().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).contains("Z\xC5\x82y") || lines.at(1).contains("Z\xC5\x82y"));
    // Nothing holds the journal up any more.
    const JournalWriter::Report next = w.record(entry(QStringLiteral("D"), QStringLiteral("Dobry (4)"), day(5)));
    QCOMPARE(next.status, JournalWriter::Status::Written);
    QVERIFY(w.notice(next).isEmpty());
}

// In the classroom folder the journal, its write-ahead files and its queue take the folder's
// group and group write, so that the next pupil's account writes them too.
void TestJournal::journalFilesInAGroupFolder()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const gid_t group = ::getuid() == 0 ? gid_t(4242) : ::getgid();
    QCOMPARE(::chown(folder.constData(), uid_t(-1), group), 0);
    QCOMPARE(::chmod(folder.constData(), 02775), 0);
    const mode_t before = ::umask(022);
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    JournalWriter w(target, target.path + QStringLiteral(".kolejka"));
    QCOMPARE(w.record(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1))).status,
             JournalWriter::Status::Written);
    QString error;
    QVERIFY(JournalQueue(target.path + QStringLiteral(".kolejka")).append(entry(QStringLiteral("B"), QString(), day(2)), &error));
    ::umask(before);
    for (const char *suffix : {"", "-wal", "-shm", ".kolejka"}) {
        const QString path = target.path + QLatin1String(suffix);
        struct stat st {};
        QVERIFY2(::stat(QFile::encodeName(path).constData(), &st) == 0, qPrintable(path));
        QVERIFY2(st.st_mode & S_IWGRP, qPrintable(path));
        QCOMPARE(st.st_gid, group);
    }
#else
    QSKIP("group permissions of POSIX folders");
#endif
}

// A nearly full disk: the journal writes nothing (nor queues), so that the results file keeps
// the room; its write-ahead log never outgrows the data between results.
void TestJournal::lowDiskLeavesRoomForTheResultsFile()
{
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    JournalWriter w(target, target.path + QStringLiteral(".kolejka"));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(w.record(entry(QStringLiteral("A%1").arg(i), QStringLiteral("Dobry (4)"), day(1 + i))).status,
                 JournalWriter::Status::Written);
    QVERIFY(QFileInfo(target.path + QStringLiteral("-wal")).size() < 64 * 1024);
    const JournalWriter::FreeSpace previous = JournalWriter::setFreeSpace([](const QString &) { return qint64(300 * 1024); });
    const JournalWriter::Report full = w.record(entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(20)));
    JournalWriter::setFreeSpace(previous);
    QCOMPARE(full.status, JournalWriter::Status::Lost);
    QVERIFY(w.notice(full).contains(QStringLiteral("Importuj")));
    QVERIFY(!QFile::exists(w.queue().path()));
    QCOMPARE(w.journal().resultCount(), 10);
}

// Results the journal took when they were made are not imported again from the results file.
void TestJournal::importSkipsWhatTheJournalHolds()
{
    FRESH_TARGET(target);
    TestEnvironment env;
    const QStringList ola{QStringLiteral("Ola"), Mapa, QStringLiteral("2 min 5 sek"), QStringLiteral("3"),
                          QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Dobry (4)")};
    const QStringList ela{QStringLiteral("Ela"), Mapa, QStringLiteral("1 min 0 sek"), QStringLiteral("3"),
                          QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("Celujący (6)")};
    // Ola's result twice (two tests alike), Ela's once: the journal took the first two live.
    env.writeLines(QStringLiteral("Wyniki.ovw"), ola + ola + ela);
    Journal j;
    QString error;
    QVERIFY2(j.open(target, false, &error), qPrintable(error));
    JournalEntry live = entry(QStringLiteral("Ola"), QStringLiteral("Dobry (4)"), day(1));
    QVERIFY(j.insert({live}, &error));
    live.uid += QStringLiteral("-2");
    QVERIFY(j.insert({live}, &error));
    int total = 0;
    QCOMPARE(j.newInResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &total, &error).size(), 1);
    QCOMPARE(total, 3);
    QCOMPARE(j.importResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &error), 1);
    QCOMPARE(j.resultCount(), 3);
    // A later result in the file: only that one is new.
    env.writeLines(QStringLiteral("Wyniki.ovw"), ola + ola + ela + ola);
    QCOMPARE(j.importResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &error), 1);
    QCOMPARE(j.importResultsFile(env.path(QStringLiteral("Wyniki.ovw")), &error), 0);
    QCOMPARE(j.resultCount(), 4);
}

// Another session holds the results table of the school's database: a result waits only
// seconds for it, then goes to the queue, and the journal takes it once the lock is gone.
void TestJournal::lockedPostgresJournalQueuesInSeconds()
{
    if (!m_pg.running())
        QSKIP(qPrintable(TestPostgres::skipReason()));
    QString error;
    const QString name = QStringLiteral("dziennik%1").arg(++m_databases);
    QVERIFY2(m_pg.createDatabase(name, &error), qPrintable(error));
    JournalTarget target;
    QVERIFY(JournalTarget::parse(m_pg.address(name), &target, &error));
    target.password = m_pg.password();
    QTemporaryDir dir;
    JournalWriter w(target, dir.filePath(QStringLiteral("Wyniki.db.kolejka")));
    w.setRetryDelay(0);
    QCOMPARE(w.record(entry(QStringLiteral("A"), QStringLiteral("Dobry (4)"), day(1))).status, JournalWriter::Status::Written);

    QSqlDatabase locker = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg-locker"));
    locker.setHostName(target.host);
    locker.setPort(target.port);
    locker.setUserName(target.user);
    locker.setPassword(target.password);
    locker.setDatabaseName(target.database);
    QVERIFY2(locker.open(), qPrintable(locker.lastError().text()));
    QVERIFY(QSqlQuery(locker).exec(QStringLiteral("BEGIN")));
    QVERIFY(QSqlQuery(locker).exec(QStringLiteral("LOCK TABLE results IN ACCESS EXCLUSIVE MODE")));
    QElapsedTimer clock;
    clock.start();
    const JournalWriter::Report r = w.record(entry(QStringLiteral("B"), QStringLiteral("Dobry (4)"), day(2)));
    const qint64 waited = clock.elapsed();
    QCOMPARE(r.status, JournalWriter::Status::Queued);
    QVERIFY2(waited < 8000, qPrintable(QString::number(waited)));
    QSqlQuery(locker).exec(QStringLiteral("ROLLBACK"));
    locker.close();
    locker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("pg-locker"));

    QCOMPARE(w.record(entry(QStringLiteral("C"), QStringLiteral("Dobry (4)"), day(3))).status, JournalWriter::Status::Written);
    QCOMPARE(w.journal().pupils(), (QStringList{"A", "B", "C"}));
}

QTEST_MAIN(TestJournal)
#include "tst_journal.moc"
