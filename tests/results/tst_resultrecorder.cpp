// The one way a result is stored: the results file first, then the journal, then the journal's
// queue when the journal cannot take it; nothing reaches the journal that the file did not take,
// a journal away is told once, and results recorded together keep their order everywhere.

#include "results/journal.h"
#include "results/journalqueue.h"
#include "results/resultrecorder.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "doubles.h"

namespace {
const QString Mapa = QStringLiteral("Test: Polska - Największe miasta");

// One result with figures that match its answers: two tasks, one right and one wrong. The time
// text is what the 65 seconds checked in fileThenJournal() come from.
RecordedResult result(const QString &pupil)
{
    RecordedResult r(ResultRecord{pupil, Mapa, QStringLiteral("1 min 5 sek"), QStringLiteral("2"), QStringLiteral("1"),
                                  QStringLiteral("1"), QStringLiteral("Mierny (2)")});
    r.answers = {{0, 1, QString(), QStringLiteral("Łódź"), QStringLiteral("Łódź"), true},
                 {0, 2, QString(), QStringLiteral("Gdańsk"), QStringLiteral("Kraków"), false}};
    return r;
}

// Comparing the names as one list checks number, order and duplicates at once.
QStringList pupilsOf(const QList<JournalEntry> &entries)
{
    QStringList out;
    for (const JournalEntry &e : entries)
        out << e.pupil;
    return out;
}

// A results file, its journal and the journal's queue in a temporary folder.
struct Place
{
    // Initialisation follows the order of declaration. The paths need the folder, and the writer
    // needs both paths, as target() reads journalPath, so it stays last. On destruction the writer
    // goes first and the folder is removed after it.
    QTemporaryDir dir;
    QString results = dir.filePath(QStringLiteral("Wyniki.ovw"));
    QString journalPath = dir.filePath(QStringLiteral("Wyniki.db"));
    QString queuePath = journalPath + QStringLiteral(".kolejka");
    JournalWriter writer{target(), queuePath};

    // With no wait between tries, a result recorded right after the journal comes back can reach
    // it at once.
    Place() { writer.setRetryDelay(0); }
    JournalTarget target() const
    {
        JournalTarget t;
        t.path = journalPath;
        return t;
    }
    // The journal made unwritable (a folder where its file would be), or writable again.
    void journalAway(bool away) const
    {
        // The queue's file stands beside this folder, not in it, so removing the folder keeps what
        // was queued. When there is no folder, the removal does nothing.
        if (away)
            QDir().mkpath(journalPath);
        else
            QDir(journalPath).removeRecursively();
    }
    QStringList filePupils() const
    {
        QList<ResultRecord> records;
        ResultsFile::read(results, &records);
        QStringList out;
        for (const ResultRecord &r : records)
            out << r.user;
        return out;
    }
    // Reads through a Journal of its own, not the writer's, so it sees what was really stored. The
    // tests close the writer's journal before calling it. A missing journal counts as one without
    // entries.
    QList<JournalEntry> journalEntries() const
    {
        Journal j;
        QString error;
        if (!QFile::exists(journalPath) || !j.open(target(), true, &error))
            return {};
        return j.entries({}, true);
    }
};
} // namespace

class TestResultRecorder : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test.
    void initTestCase() { useShippedCatalogue(); }
    void fileThenJournal_data();
    void fileThenJournal();
    void journalAwayQueuesAndIsToldOnce();
    void failedFileTouchesNoJournal();
    void batchKeepsItsOrder_data();
    void batchKeepsItsOrder();
};

void TestResultRecorder::fileThenJournal_data()
{
    QTest::addColumn<QString>("server"); // empty: recorded on this computer
    // An empty server leaves setClassroom() uncalled, so this row checks the recorder's default,
    // Mode::Local.
    QTest::newRow("this computer") << QString();
    QTest::newRow("a classroom") << QStringLiteral("pracownia-3");
}

void TestResultRecorder::fileThenJournal()
{
    QFETCH(QString, server);
    Place place;
    // The recorder works with the writer inside place, which is declared first and so outlives it.
    ResultRecorder recorder(place.results, &place.writer);
    if (!server.isEmpty())
        recorder.setClassroom(server);
    const ResultRecorder::Report report = recorder.record(result(QStringLiteral("Ala")));
    QCOMPARE(report.status, ResultRecorder::Status::Stored);
    QVERIFY(report.fileNotice.isEmpty());
    QVERIFY(report.journalNotice.isEmpty());
    QCOMPARE(place.filePupils(), QStringList{QStringLiteral("Ala")});
    // The journal took the result, so no queue file may appear, not even an empty one.
    QVERIFY(!QFile::exists(place.queuePath));
    place.writer.journal().close();
    const QList<JournalEntry> stored = place.journalEntries();
    QCOMPARE(stored.size(), 1);
    const JournalEntry &e = stored.first();
    QCOMPARE(e.mode, server.isEmpty() ? JournalEntry::Mode::Local : JournalEntry::Mode::Classroom);
    QCOMPARE(e.server, server);
    // 1 min 5 sek is 60 + 5; the text of the record has become a number.
    QCOMPARE(e.seconds, 65);
    QVERIFY(!e.testKey.isEmpty());
    // Every marker's answer is kept, under the result's test.
    QCOMPARE(e.answers.size(), 2);
    // The second answer is the wrong one, so the pupil's own answer is what has to be kept here,
    // not the expected Gdańsk.
    QCOMPARE(e.answers.at(1).given, QStringLiteral("Kraków"));
    QCOMPARE(e.answers.at(1).testKey, e.testKey);
}

void TestResultRecorder::journalAwayQueuesAndIsToldOnce()
{
    Place place;
    // Done before the first result, so the journal is out of reach from the start.
    place.journalAway(true);
    ResultRecorder recorder(place.results, &place.writer);
    const ResultRecorder::Report first = recorder.record(result(QStringLiteral("Ala")));
    QCOMPARE(first.status, ResultRecorder::Status::JournalQueued);
    QVERIFY(first.journalNotice.contains(QStringLiteral("kolejce")));
    const ResultRecorder::Report second = recorder.record(result(QStringLiteral("Ola")));
    QCOMPARE(second.status, ResultRecorder::Status::JournalQueued);
    QVERIFY(second.journalNotice.isEmpty()); // told once, not at every result
    // The results file takes both results as usual; only the journal's share waits in the queue,
    // in the same order.
    QCOMPARE(place.filePupils(), (QStringList{QStringLiteral("Ala"), QStringLiteral("Ola")}));
    QCOMPARE(pupilsOf(JournalQueue(place.queuePath).read()), (QStringList{QStringLiteral("Ala"), QStringLiteral("Ola")}));

    // The journal back: the queue goes in first, then the new result.
    place.journalAway(false);
    const ResultRecorder::Report third = recorder.record(result(QStringLiteral("Ela")));
    QCOMPARE(third.status, ResultRecorder::Status::Stored);
    // Ala and Ola came from the queue; Ela went straight in and is not counted.
    QCOMPARE(third.journal.flushed, 2);
    // An emptied queue leaves no file behind.
    QVERIFY(!QFile::exists(place.queuePath));
    place.writer.journal().close();
    QCOMPARE(pupilsOf(place.journalEntries()),
             (QStringList{QStringLiteral("Ala"), QStringLiteral("Ola"), QStringLiteral("Ela")}));
}

void TestResultRecorder::failedFileTouchesNoJournal()
{
    Place place;
    // A folder stands where the results file would be: the file cannot take the result.
    QVERIFY(QDir().mkpath(place.results));
    ResultRecorder recorder(place.results, &place.writer);
    const ResultRecorder::Report report = recorder.record(result(QStringLiteral("Ala")));
    QCOMPARE(report.status, ResultRecorder::Status::Failed);
    // The failure is told through error, while the journal's notice stays empty because the
    // journal was never tried.
    QVERIFY(!report.stored());
    QVERIFY(!report.error.isEmpty());
    QVERIFY(report.journalNotice.isEmpty());
    // Had the journal or its queue been written first, one of these files would exist now and hold
    // a result that the results file lacks.
    QVERIFY(!QFile::exists(place.journalPath));
    QVERIFY(!QFile::exists(place.queuePath));
}

void TestResultRecorder::batchKeepsItsOrder_data()
{
    QTest::addColumn<bool>("journalAway");
    QTest::newRow("journal writable") << false;
    QTest::newRow("journal away") << true;
}

void TestResultRecorder::batchKeepsItsOrder()
{
    QFETCH(bool, journalAway);
    Place place;
    place.journalAway(journalAway);
    // Deliberately not alphabetical: sorted, they would be Ala, Marek, Zenon, so any sorting on
    // the way would show.
    const QStringList pupils = {QStringLiteral("Zenon"), QStringLiteral("Ala"), QStringLiteral("Marek")};
    QList<RecordedResult> batch;
    for (const QString &p : pupils)
        batch << result(p);
    ResultRecorder recorder(place.results, &place.writer);
    // The whole batch gets a single report, whose status tells where the journal's share went.
    const ResultRecorder::Report report = recorder.recordAll(batch);
    QCOMPARE(report.status, journalAway ? ResultRecorder::Status::JournalQueued : ResultRecorder::Status::Stored);
    QCOMPARE(place.filePupils(), pupils);
    place.writer.journal().close();
    // The same order is expected from whichever place took the batch, the queue or the journal.
    if (journalAway)
        QCOMPARE(pupilsOf(JournalQueue(place.queuePath).read()), pupils);
    else
        QCOMPARE(pupilsOf(place.journalEntries()), pupils);
}

QTEST_MAIN(TestResultRecorder)
#include "tst_resultrecorder.moc"
