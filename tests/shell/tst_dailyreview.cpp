// The daily review of a pupil from a small SQLite journal: which places are due, in which
// rounds, on which test's markers; the remembered mistakes standing in for a journal that is
// missing, empty or damaged; the target from its own settings file; the round launched as a
// review; the main window's status bar counting what is due.

#include "shell/dailyreview.h"
#include "shell/mainwindow.h"
#include "shell/testlauncher.h"

#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "quiz/testload.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "results/resultsfile.h"
#include "memory/journalreviews.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

#include "doubles.h"

namespace {

const QString Cities = QStringLiteral("miasta_polski");

// Ships a test's files into the program folder and gives the right names of its markers,
// 1-based (index 0 empty).
QStringList shipTest(const TestEnvironment &env, const QString &key)
{
    const TestEntry *e = Catalogue::byKey(key);
    const TestFileSet files = e->files();
    if (!env.copyShipped(files.config) || !env.copyShipped(files.description) || !env.copyShipped(files.picture))
        return {};
    TestData data;
    TestLoad::Problem problem;
    QStringList out{QString()};
    if (!e || !TestLoad::readTexts(e->files(), false, &data, &problem, [] {}))
        return out;
    for (int k = 1; k <= data.markerCount; ++k)
        out.append(TestFiles::nameOf(data.names[k]));
    return out;
}

JournalEntry result(const QString &uid, const QString &pupil, const QDateTime &at, const QList<JournalAnswer> &answers)
{
    JournalEntry e;
    e.uid = uid;
    e.pupil = pupil;
    e.testKey = Cities;
    e.title = Cities;
    e.takenAt = at;
    e.time = QStringLiteral("1 min 0 sek");
    e.tasks = int(answers.size());
    e.grade = QStringLiteral("Dobry (4)");
    e.answers = answers;
    return e;
}

JournalAnswer said(int marker, const QString &asked, bool right)
{
    return {0, marker, Cities, asked, right ? asked : QString(), right};
}

QDateTime daysAgo(int days)
{
    return QDateTime(QDate::currentDate().addDays(-days), QTime(10, 0)).toUTC();
}

// Ala: marker 1 wrong 20 days ago, marker 2 right 20 days ago, marker 3 right today, marker 4
// wrong 3 days ago; Ola answers marker 5 wrong (not Ala's).
void writeFixtureJournal(const QString &path, const QStringList &names)
{
    QVERIFY(names.size() > 5);
    JournalTarget target;
    target.path = path;
    Journal journal;
    QString error;
    QVERIFY2(journal.open(target, false, &error), qPrintable(error));
    const QList<JournalEntry> entries = {
        result("a1", "Ala", daysAgo(20), {said(1, names[1], false), said(2, names[2], true)}),
        result("a2", "Ala", daysAgo(3), {said(4, names[4], false)}),
        result("a3", "Ala", daysAgo(0), {said(3, names[3], true)}),
        result("o1", "Ola", daysAgo(5), {said(5, names[5], false)}),
    };
    QVERIFY2(journal.insert(entries, &error), qPrintable(error));
}

} // namespace

class TestDailyReview : public QObject
{
    Q_OBJECT
private slots:
    void dueItemsAndRoundsFromTheJournal();
    void targetComesFromItsOwnFile_data();
    void targetComesFromItsOwnFile();
    void rememberedMistakesStandInForTheJournal_data();
    void rememberedMistakesStandInForTheJournal();
    void roundLaunchesAsReview();
    void statusBarCountsTheDueItems();
    void practiceGoesToTheJournalNotTheResultsFile();
    void olderJournalStaysReadable();
};

void TestDailyReview::dueItemsAndRoundsFromTheJournal()
{
    TestEnvironment env;
    const QStringList names = shipTest(env, Cities);
    QVERIFY(names.size() > 5);
    const QString db = env.path("Wyniki.db");
    writeFixtureJournal(db, names);

    const DailyReview::Plan plan = DailyReview::plan("Ala", db, env.dir(), QDate::currentDate());
    QVERIFY(plan.fromJournal);
    QVERIFY(!plan.fitted); // four answers: the defaults
    QCOMPARE(plan.answers, 4);
    // Due: the two places got wrong and the one got right three weeks ago; not the one right today.
    QCOMPARE(plan.due, 3);
    QCOMPARE(plan.rounds.size(), 1);
    const DailyReview::Round &round = plan.rounds.first();
    QCOMPARE(round.items.size(), 3);
    QCOMPARE(round.items.first().test, Cities);
    // The lapse of three weeks ago is the most urgent, the good answer of three weeks ago the least.
    QCOMPARE(round.items.at(0).name, names[1]);
    QCOMPARE(round.items.at(0).marker, 1);
    QCOMPARE(round.items.at(2).name, names[2]);
    for (const MissedItem &item : round.items)
        QVERIFY2(item.name != names[3] && item.name != names[5], qPrintable(item.name));
    QCOMPARE(round.title, QString::fromUtf8(Catalogue::byKey(Cities)->item).trimmed());
}

void TestDailyReview::targetComesFromItsOwnFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("due");
    QTest::newRow("no file: 90 %") << QByteArray() << 90 << 3;
    QTest::newRow("lower target") << QByteArray("cel=50\n") << 50 << 1;
    QTest::newRow("out of range kept at 90") << QByteArray("cel=120\nnowe=x\n") << 90 << 3;
    QTest::newRow("garbage") << QByteArray("\xff\xfe\x00zz\n") << 90 << 3;
}

void TestDailyReview::targetComesFromItsOwnFile()
{
    QFETCH(QByteArray, file);
    QFETCH(int, target);
    QFETCH(int, due);
    TestEnvironment env;
    const QString db = env.path("Wyniki.db");
    writeFixtureJournal(db, shipTest(env, Cities));
    if (!file.isEmpty())
        env.writeBytes(DailyReview::Options::fileName(), file);
    QCOMPARE(DailyReview::Options::load(env.dir()).targetPercent, target);
    QCOMPARE(DailyReview::plan("Ala", db, env.dir(), QDate::currentDate()).due, due);

    DailyReview::Options o;
    o.targetPercent = 80;
    o.newPerDay = 3;
    QVERIFY(o.save(env.dir()));
    const DailyReview::Options back = DailyReview::Options::load(env.dir());
    QCOMPARE(back.targetPercent, 80);
    QCOMPARE(back.newPerDay, 3);
}

void TestDailyReview::rememberedMistakesStandInForTheJournal_data()
{
    QTest::addColumn<QByteArray>("journal"); // empty: no journal file
    QTest::addColumn<bool>("withOtherPupil");
    QTest::newRow("no journal") << QByteArray() << false;
    QTest::newRow("damaged journal") << QByteArray("to nie jest baza danych\n") << false;
    QTest::newRow("journal without the pupil") << QByteArray() << true;
}

void TestDailyReview::rememberedMistakesStandInForTheJournal()
{
    QFETCH(QByteArray, journal);
    QFETCH(bool, withOtherPupil);
    TestEnvironment env;
    const QStringList names = shipTest(env, Cities);
    const QString db = env.path("Wyniki.db");
    if (!journal.isEmpty())
        env.writeBytes("Wyniki.db", journal);
    if (withOtherPupil)
        writeFixtureJournal(db, names); // Ala and Ola only

    const QString pupil = QStringLiteral("Ewa");
    const QString picture = Catalogue::byKey(Cities)->files().picture;
    QList<JudgedAnswer> answers;
    for (int k : {2, 6})
        answers.append(JudgedAnswer{Cities, k, names[k], picture, false});
    QStringList messages;
    QVERIFY(MissedItems::remember(env.dir(), pupil, answers, QDateTime::currentDateTime().addDays(-2), &messages));

    const DailyReview::Plan plan = DailyReview::plan(pupil, db, env.dir(), QDate::currentDate());
    QVERIFY(!plan.fromJournal);
    QCOMPARE(plan.due, 2);
    QCOMPARE(plan.rounds.size(), 1);
    QStringList asked;
    for (const MissedItem &item : plan.rounds.first().items)
        asked << item.name;
    asked.sort();
    QStringList expected{names[2], names[6]};
    expected.sort();
    QCOMPARE(asked, expected);
    // The damaged journal is only read, never moved or rewritten.
    if (!journal.isEmpty()) {
        QFile f(db);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), journal);
    }
}

namespace {

struct Host : LaunchHost
{
    QStringList calls;
    TestFileSet opened;
    TestMode::Kind kind = TestMode::Kind::Test;
    QString map;
    void beginLaunch(const QString &, const QString &) override { calls << "begin"; }
    void openTestWindow(const TestFileSet &files, std::unique_ptr<TestMode> mode) override
    {
        calls << "open";
        opened = files;
        kind = mode->kind();
        map = mode->mapName(files.picture);
    }
    void abandonLaunch(bool) override { calls << "abandon"; }
    void resumeServerPoll() override {}
    void tell(Notice, const QString &, const QString &) override {}
};

} // namespace

void TestDailyReview::roundLaunchesAsReview()
{
    TestEnvironment env;
    const QString db = env.path("Wyniki.db");
    writeFixtureJournal(db, shipTest(env, Cities));
    const DailyReview::Plan plan = DailyReview::plan("Ala", db, env.dir(), QDate::currentDate());
    QCOMPARE(plan.rounds.size(), 1);

    Session session;
    Host host;
    TestLauncher launcher(session, host);
    TestLauncher::Refusal refusal;
    QVERIFY(launcher.launchRound("Ala", plan.rounds.first().items, &refusal));
    QCOMPARE(host.calls, (QStringList{"begin", "open"}));
    QCOMPARE(host.kind, TestMode::Kind::Review);
    // Answers of the round are remembered under the map picture, as the test's own are.
    QCOMPARE(host.map, Catalogue::byKey(Cities)->files().picture);
    QCOMPARE(session.testTitle(), QStringLiteral("Powtórka: Ala"));

    // A classroom client reviews nothing.
    session.setMode(Session::Mode::Client);
    host.calls.clear();
    QVERIFY(!launcher.launchRound("Ala", plan.rounds.first().items, &refusal));
    QVERIFY(host.calls.isEmpty());
}

void TestDailyReview::statusBarCountsTheDueItems()
{
    TestEnvironment env;
    writeFixtureJournal(env.path("Wyniki.db"), shipTest(env, Cities));
    QCOMPARE(LocalJournal::path(), env.path("Wyniki.db"));
    env.writeLines("konf.dat", {"0", "0", "0", "0", "0", "Ala", "Ola"});
    Session session;
    Settings settings;
    MainWindow window(session, settings);
    QSignalSpy planned(&window, &MainWindow::reviewsPlanned);
    QVERIFY(planned.wait(20000));
    QCOMPARE(planned.first().first().toString(), QStringLiteral("Ala"));
    QLabel *panel = window.statusBar()->findChild<QLabel *>("PanelPowtorki");
    QVERIFY(panel);
    QCOMPARE(panel->accessibleName(), QStringLiteral("Powtórki na dziś"));
    QCOMPARE(panel->text(), QStringLiteral("Do powtórki: 3"));
    QVERIFY(window.reviewPlan("Ala"));

    // Another pupil's plan fills the menu but leaves the panel to the chosen pupil.
    planned.clear();
    window.planReviews("Ola");
    QVERIFY(planned.wait(20000));
    QCOMPARE(window.reviewPlan("Ola")->due, 1);
    QCOMPARE(panel->text(), QStringLiteral("Do powtórki: 3"));
}

void TestDailyReview::practiceGoesToTheJournalNotTheResultsFile()
{
    TestEnvironment env;
    const QStringList names = shipTest(env, Cities);
    writeFixtureJournal(LocalJournal::path(), names);
    const QString picture = Catalogue::byKey(Cities)->files().picture;
    // Markers 1 and 4 (due) answered right in a review round, and a place of another test of the
    // map under the same marker number.
    const QList<JudgedAnswer> answers = {JudgedAnswer{Cities, 1, names[1], picture, true},
                                         JudgedAnswer{Cities, 4, names[4], picture, true},
                                         JudgedAnswer{"Polska_granice", 1, "Odra", picture, false}};
    const JournalEntry entry = DailyReview::practiceEntry("Ala", answers, QDateTime::currentDateTime());
    QCOMPARE(entry.kind, JournalEntry::Kind::Practice);
    QCOMPARE(entry.good, 2);
    QCOMPARE(entry.bad, 1);
    QVERIFY(entry.grade.isEmpty());
    const JournalWriter::Report report = LocalJournal::writer().record(entry);
    QVERIFY2(report.status == JournalWriter::Status::Written, qPrintable(report.problem));
    QVERIFY(!QFile::exists(ResultsFile::path()));

    Journal journal;
    JournalTarget target;
    target.path = LocalJournal::path();
    QString error;
    QVERIFY2(journal.open(target, true, &error), qPrintable(error));
    JournalFilter filter;
    filter.pupil = QStringLiteral("Ala");
    QCOMPARE(journal.entries(filter).size(), 3); // results only: Postępy counts no practice
    QCOMPARE(journal.pupils(), (QStringList{"Ala", "Ola"}));
    filter.withPractice = true;
    const QList<JournalEntry> all = journal.entries(filter, true);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.last().kind, JournalEntry::Kind::Practice);
    QCOMPARE(all.last().answers.size(), 3);
    const QList<Memory::ReviewEvent> events = Memory::reviewsFromJournal(journal, QStringLiteral("Ala"));
    QCOMPARE(events.size(), 7);
    QCOMPARE(events.last().kind, Memory::ReviewEvent::Kind::Practice);
    journal.close();

    // The places answered in the round today are not due today: only the one of three weeks ago is.
    const DailyReview::Plan plan = DailyReview::plan("Ala", LocalJournal::path(), env.dir(), QDate::currentDate());
    QCOMPARE(plan.due, 1);
}

void TestDailyReview::olderJournalStaysReadable()
{
    TestEnvironment env;
    const QString db = env.path("Wyniki.db");
    writeFixtureJournal(db, shipTest(env, Cities));
    {
        // The journal as the version before practice wrote it: no kind column, schema 2.
        QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "older");
        d.setDatabaseName(db);
        QVERIFY(d.open());
        QSqlQuery q(d);
        QVERIFY(q.exec("ALTER TABLE results DROP COLUMN kind"));
        QVERIFY(q.exec("UPDATE schema_version SET version = 2"));
        q.finish();
        d.close();
    }
    QSqlDatabase::removeDatabase("older");

    JournalTarget target;
    target.path = db;
    QString error;
    {
        Journal journal;
        QVERIFY2(journal.open(target, true, &error), qPrintable(error));
        JournalFilter filter;
        filter.pupil = QStringLiteral("Ala");
        QCOMPARE(journal.entries(filter).size(), 3);
        QCOMPARE(journal.pupils().size(), 2);
        QCOMPARE(Memory::reviewsFromJournal(journal, QStringLiteral("Ala")).size(), 4);
    }
    QCOMPARE(DailyReview::plan("Ala", db, env.dir(), QDate::currentDate()).due, 3);
    // Opened for writing, it is brought up to date: every earlier row is a result.
    Journal journal;
    QVERIFY2(journal.open(target, false, &error), qPrintable(error));
    QCOMPARE(journal.schemaVersion(), Journal::currentSchemaVersion());
    for (const JournalEntry &e : journal.entries(JournalFilter{}))
        QCOMPARE(e.kind, JournalEntry::Kind::Result);
    QCOMPARE(journal.entries(JournalFilter{}).size(), 4);
}

QTEST_MAIN(TestDailyReview)
#include "tst_dailyreview.moc"
