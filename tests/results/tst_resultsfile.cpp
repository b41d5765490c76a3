// The results file never tears: failed writes leave it as it was, a damaged end is moved aside
// before the next record (once, even when a program is killed while moving it), a killed
// program leaves nothing half-written behind, and several programs appending at once keep
// every record.

#include "doubles.h"

#include "platform/programdir.h"
#include "platform/textfile.h"
#include "results/resultrecorder.h"
#include "results/resultsfile.h"
#include "results/resultstore.h"
#include "platform/sharedfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
ResultRecord sample(int id, bool big = false)
{
    QString user = QStringLiteral("Uczeń %1").arg(id);
    if (big) // long enough that one write spans many pages of the disk cache
        user += QLatin1Char(' ') + QString(40000, QChar(0x17C)); // "ż"
    return {user, QStringLiteral("Test: Polska - Największe miasta"), QStringLiteral("2 min 5 sek"),
            QStringLiteral("17"), QStringLiteral("15"), QStringLiteral("2"), QStringLiteral("Dobry (4)")};
}

QByteArray bytesOf(const ResultRecord &r)
{
    return TextFile::joinLines(r.lines());
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A disk that fails in one of the ways a full or broken disk does.
class FailingDisk : public DiskWrites
{
public:
    enum Failure { WriteStopsHalfWay, FlushFails, WriteAndCutFail };
    explicit FailingDisk(Failure failure) : m_failure(failure) { m_previous = DiskWrites::install(this); }
    ~FailingDisk() override { DiskWrites::install(m_previous); }

    qint64 write(QFileDevice &file, const QByteArray &bytes) override
    {
        if (m_failure == FlushFails)
            return DiskWrites::write(file, bytes);
        return DiskWrites::write(file, bytes.left(bytes.size() / 2));
    }
    bool sync(QFileDevice &file) override { return m_failure != FlushFails && DiskWrites::sync(file); }
    bool resize(QFileDevice &file, qint64 size) override
    {
        return m_failure != WriteAndCutFail && DiskWrites::resize(file, size);
    }

private:
    Failure m_failure;
    DiskWrites *m_previous = nullptr;
};

// A disk that kills the program at its n-th operation (a write, a flush, a cut, a folder's
// flush): before it, or with a write half done.
class KillingDisk : public DiskWrites
{
public:
    KillingDisk(int killAt, bool halfWrite) : m_killAt(killAt), m_half(halfWrite) { DiskWrites::install(this); }

    qint64 write(QFileDevice &file, const QByteArray &bytes) override
    {
        if (++m_count == m_killAt) {
            if (m_half)
                DiskWrites::write(file, bytes.left(bytes.size() / 2));
            die();
        }
        return DiskWrites::write(file, bytes);
    }
    bool sync(QFileDevice &file) override { return step(), DiskWrites::sync(file); }
    bool resize(QFileDevice &file, qint64 size) override { return step(), DiskWrites::resize(file, size); }
    bool syncFolder(const QString &folder) override { return step(), DiskWrites::syncFolder(folder); }

private:
    void step()
    {
        if (++m_count == m_killAt)
            die();
    }
    static void die()
    {
#ifdef Q_OS_UNIX
        ::raise(SIGKILL);
#endif
        std::abort();
    }
    int m_count = 0;
    int m_killAt;
    bool m_half;
};

// The child process of the kill-at-each-step test: one append, killed at the given operation.
int appendKilledAt(const QString &folder, int killAt, bool halfWrite)
{
    ProgramDir::setPath(folder);
    KillingDisk disk(killAt, halfWrite);
    return ResultsFile::append(sample(100)) ? 0 : 1;
}

// The child process of the concurrency test: waits for a line on its standard input (so that
// every writer starts at once), then appends its records and prints each number saved.
int appendMany(const QString &folder, int firstId, int count)
{
    ProgramDir::setPath(folder);
    char go[8];
    if (!std::fgets(go, sizeof go, stdin))
        return 2;
    for (int n = 0; n < count; ++n) {
        const int id = firstId + n;
        if (!ResultsFile::append(sample(id, id % 3 == 0)))
            return 1;
        std::printf("%d\n", id);
    }
    std::fflush(stdout);
    return 0;
}

// The records of a results file by number; false (with a message) when a record is not one of
// the samples, is torn, or is there twice.
bool storedSamples(const QString &path, QSet<int> *stored)
{
    QStringList lines;
    if (!TextFile::readLines(path, &lines) || lines.size() % ResultRecord::LineCount != 0) {
        qWarning("the results file is not whole records");
        return false;
    }
    for (const ResultRecord &r : ResultsFile::split(lines)) {
        const int id = r.user.mid(6).section(QLatin1Char(' '), 0, 0).toInt();
        if (!r.user.startsWith(QStringLiteral("Uczeń ")) || !(r == sample(id, r.user.size() > 20)) || stored->contains(id)) {
            qWarning("torn, foreign or repeated record: %s", qPrintable(r.user.left(40)));
            return false;
        }
        stored->insert(id);
    }
    return true;
}

// The child process of the kill test: appends records until it is killed, and reports on its
// standard output the number of each record whose append returned success.
int appendUntilKilled(const QString &folder, int firstId)
{
    ProgramDir::setPath(folder);
    for (int n = 0; n < 5000; ++n) {
        const int id = firstId + n;
        if (!ResultsFile::append(sample(id, id % 3 == 0)))
            return 1;
        std::printf("%d\n", id);
        std::fflush(stdout);
    }
    return 0;
}
} // namespace

class TestResultsFile : public QObject
{
    Q_OBJECT
private slots:
    void failedAppendLeavesFileAsItWas_data();
    void failedAppendLeavesFileAsItWas();
    void failedCutBackIsRepairedByNextAppend();
    void damagedTailIsMovedAside_data();
    void damagedTailIsMovedAside();
    void soundFilesKeepEveryByte_data();
    void soundFilesKeepEveryByte();
    void lineBreaksInFieldsAreTakenOut();
    void killedAppendsLeaveWholeRecords();
    void killedMoveIsFinishedOnce();
    void writersAtOnceKeepEveryRecord_data();
    void writersAtOnceKeepEveryRecord();
    void recordsArrivingTogetherShareOneWrite();
    void readersWaitForARecordBeingWritten();
    void failedSaveAfterMovedTailSaysSo();
    void filesInAGroupFolderAreGroupWritable_data();
    void filesInAGroupFolderAreGroupWritable();
};

void TestResultsFile::failedAppendLeavesFileAsItWas_data()
{
    QTest::addColumn<int>("failure");
    QTest::newRow("write stops half-way") << int(FailingDisk::WriteStopsHalfWay);
    QTest::newRow("flush to the disk fails") << int(FailingDisk::FlushFails);
}

void TestResultsFile::failedAppendLeavesFileAsItWas()
{
    QFETCH(int, failure);
    TestEnvironment env;
    QVERIFY(ResultsFile::append(sample(1)));
    const QByteArray before = fileBytes(ResultsFile::path());
    {
        FailingDisk disk{FailingDisk::Failure(failure)};
        QString error;
        QVERIFY(!ResultsFile::append(sample(2), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(fileBytes(ResultsFile::path()), before);
    }
    // With the disk working again the next record is appended whole.
    QVERIFY(ResultsFile::append(sample(3)));
    QCOMPARE(fileBytes(ResultsFile::path()), before + bytesOf(sample(3)));
    QVERIFY(!QFile::exists(env.path(ResultsFile::damagedFileName())));
}

void TestResultsFile::failedCutBackIsRepairedByNextAppend()
{
    TestEnvironment env;
    QVERIFY(ResultsFile::append(sample(1)));
    const QByteArray before = fileBytes(ResultsFile::path());
    QByteArray half;
    {
        FailingDisk disk(FailingDisk::WriteAndCutFail);
        QString error;
        QVERIFY(!ResultsFile::append(sample(2), &error));
        QVERIFY2(error.contains(QStringLiteral("przywrócić")), qPrintable(error)); // the failed cut is said
        half = fileBytes(ResultsFile::path()).mid(before.size());
        QVERIFY(!half.isEmpty());
    }
    // The half record left by the failed cut goes aside; the new record is aligned.
    const ResultRecorder::Report report = ResultRecorder(ResultsFile::path()).record(sample(3));
    QVERIFY(report.stored());
    QCOMPARE(fileBytes(ResultsFile::path()), before + bytesOf(sample(3)));
    QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), half + "\r\n");
    QVERIFY(!report.fileNotice.isEmpty());
}

void TestResultsFile::damagedTailIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("tail");     // after one whole record
    QTest::addColumn<QByteArray>("aside");    // what the damaged-tails file holds after
    QTest::addColumn<QByteArray>("asideBefore");
    QTest::addColumn<int>("movedLines");
    const QByteArray whole = bytesOf(sample(7));
    QTest::newRow("cut mid-record") << QByteArray("Ewa\r\nTest: Eu") << QByteArray("Ewa\r\nTest: Eu\r\n")
                                    << QByteArray() << 2;
    QTest::newRow("no final CR LF") << whole.chopped(2) << whole << QByteArray() << 7;
    QTest::newRow("cut between CR and LF") << whole.chopped(1) << whole.chopped(1) + "\r\n" << QByteArray() << 7;
    QTest::newRow("eight lines") << QByteArray("Zbłąkany wiersz\r\n") << QByteArray("Zbłąkany wiersz\r\n")
                                 << QByteArray() << 1;
    // Seven lines, but shifted by a lost line: the counts are not numbers.
    const QByteArray shifted = "2 min 5 sek\r\n17\r\n15\r\n2\r\nDobry (4)\r\nJan\r\nTest: Świat - Góry\r\n";
    QTest::newRow("record out of step") << shifted << shifted << QByteArray() << 7;
    QTest::newRow("earlier damage kept") << QByteArray("Ewa\r\n") << QByteArray("stare\r\nEwa\r\n")
                                         << QByteArray("stare\r\n") << 1;
    // Seven lines in step whose one field has the wrong form.
    const auto withField = [](int line, const char *text) {
        QStringList lines = sample(9).lines();
        lines[line] = QString::fromUtf8(text);
        return TextFile::joinLines(lines);
    };
    QTest::newRow("task count damaged") << withField(3, "1?") << withField(3, "1?") << QByteArray() << 7;
    QTest::newRow("bad count damaged") << withField(5, "2?") << withField(5, "2?") << QByteArray() << 7;
    QTest::newRow("title without Test:") << withField(1, "Polska") << withField(1, "Polska") << QByteArray() << 7;
    QTest::newRow("time damaged") << withField(2, "2 min 5") << withField(2, "2 min 5") << QByteArray() << 7;
    QTest::newRow("grade damaged") << withField(6, "Dobry (4") << withField(6, "Dobry (4") << QByteArray() << 7;
    // A record torn after its grade, without the line end, and the next record joined to it:
    // "Dobry (4)Uczeń 6" is one line, and the lines after it are seven.
    const QByteArray joined = bytesOf(sample(5)).chopped(2) + bytesOf(sample(6));
    QTest::newRow("torn record joined to the next") << joined << joined << QByteArray() << 13;
}

void TestResultsFile::damagedTailIsMovedAside()
{
    QFETCH(QByteArray, tail);
    QFETCH(QByteArray, aside);
    QFETCH(QByteArray, asideBefore);
    QFETCH(int, movedLines);
    TestEnvironment env;
    const QByteArray intact = bytesOf(sample(1)) + bytesOf(sample(2));
    env.writeBytes(ResultsFile::fileName(), intact + tail);
    if (!asideBefore.isEmpty())
        env.writeBytes(ResultsFile::damagedFileName(), asideBefore);
    QCOMPARE(ResultsFile::wholeRecordsLength(intact + tail), qint64(intact.size()));

    ResultRecorder recorder(ResultsFile::path());
    ResultRecorder::Report report = recorder.record(sample(3));
    QVERIFY(report.stored());
    QCOMPARE(fileBytes(ResultsFile::path()), intact + bytesOf(sample(3)));
    QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), aside);
    // The user is told, in plain words, what went where.
    const QString told = report.fileNotice;
    QVERIFY(told.contains(ResultsFile::damagedFileName()));
    QVERIFY(told.contains(QString::number(movedLines)));
    // The next append finds a sound file and says nothing.
    report = recorder.record(sample(4));
    QVERIFY(report.stored());
    QVERIFY(report.fileNotice.isEmpty());
    QCOMPARE(fileBytes(ResultsFile::path()), intact + bytesOf(sample(3)) + bytesOf(sample(4)));
}

void TestResultsFile::soundFilesKeepEveryByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("tail"); // ends a sound file: stays
    const QByteArray two = bytesOf(sample(1)) + bytesOf(sample(2));
    const auto withGrade = [](const char *grade) {
        QStringList lines = sample(3).lines();
        lines[6] = QString::fromUtf8(grade);
        return TextFile::joinLines(lines);
    };
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("one record") << QByteArray() << bytesOf(sample(1));
    QTest::newRow("record far longer than the end read first") << two << bytesOf(sample(3, true));
    QTest::newRow("line feeds without CR") << two << TextFile::joinLines(sample(3).lines()).replace("\r\n", "\n");
    // Every grade text the program's tables hold, odd spacing and all; none where no table fits.
    for (const char *grade : {"Mierny  (2)", "Dostateczny(3)", "Bardzo dobry plus(5+)", "Mierny z dwoma minusami (2=)",
                              "Niedostateczny (1)", "Celujący (6)", ""})
        QTest::newRow(grade) << two << withGrade(grade);
    // An old record out of the usual forms further back does not matter: the end is sound.
    QTest::newRow("odd record before the last") << bytesOf(sample(1)) + withGrade("dobry") << bytesOf(sample(2));
    QStringList untitled = sample(3).lines();
    untitled[1] = QStringLiteral("Polska - Rzeki");
    QTest::newRow("record without a title before the last")
        << bytesOf(sample(1)) + TextFile::joinLines(untitled) << bytesOf(sample(2));
}

void TestResultsFile::soundFilesKeepEveryByte()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, tail);
    TestEnvironment env;
    env.writeBytes(ResultsFile::fileName(), bytes + tail);
    QCOMPARE(ResultsFile::wholeRecordsLength(bytes + tail), qint64(bytes.size() + tail.size()));
    ResultsFile::AppendReport report;
    QVERIFY(ResultsFile::append(sample(4), &report));
    QCOMPARE(report.movedBytes, 0);
    QCOMPARE(fileBytes(ResultsFile::path()), bytes + tail + bytesOf(sample(4)));
    QVERIFY(!QFile::exists(env.path(ResultsFile::damagedFileName())));
}

void TestResultsFile::lineBreaksInFieldsAreTakenOut()
{
    TestEnvironment env;
    ResultRecord pasted = sample(1);
    pasted.user = QStringLiteral("Jan\r\nKowalski^2b\n");
    pasted.grade = QStringLiteral("Dobry\r (4)");
    QVERIFY(ResultsFile::append(pasted));
    QVERIFY(ResultsFile::append(sample(2)));
    const QStringList lines = env.readLines(ResultsFile::fileName());
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines.at(0), QStringLiteral("JanKowalski^2b"));
    QCOMPARE(lines.at(6), QStringLiteral("Dobry (4)"));
    QCOMPARE(lines.at(7), sample(2).user);
}

void TestResultsFile::killedAppendsLeaveWholeRecords()
{
#ifdef Q_OS_UNIX
    TestEnvironment env;
    QSet<int> reported;
    for (int round = 0; round < 100; ++round) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--append-until-killed"), env.dir(), QString::number(round * 10000)});
        child.start();
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(10000)); // appending now
        QThread::msleep(QRandomGenerator::global()->bounded(0, 12));
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QList<QByteArray> out = child.readAllStandardOutput().split('\n');
        for (int i = 0; i + 1 < out.size(); ++i) // the last piece is unfinished
            reported.insert(out.at(i).toInt());
    }
    QVERIFY(ResultsFile::append(sample(-1)));
    QStringList lines;
    QVERIFY(TextFile::readLines(ResultsFile::path(), &lines));
    QCOMPARE(lines.size() % ResultRecord::LineCount, 0);
    QSet<int> stored;
    for (const ResultRecord &r : ResultsFile::split(lines)) {
        QVERIFY2(r.user.startsWith(QStringLiteral("Uczeń ")), qPrintable(r.user.left(40)));
        const int id = r.user.mid(6).section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(r, sample(id, id % 3 == 0));
        QVERIFY2(!stored.contains(id), "a record stored twice");
        stored.insert(id);
    }
    for (int id : std::as_const(reported))
        QVERIFY2(stored.contains(id), qPrintable(QStringLiteral("record %1 was reported saved but is lost").arg(id)));
    qInfo("%d records reported saved, %d stored, %d lines of torn records moved aside", int(reported.size()),
          int(stored.size()), int(env.readLines(ResultsFile::damagedFileName()).size()));
#else
    QSKIP("kills a child process with a signal");
#endif
}

void TestResultsFile::killedMoveIsFinishedOnce()
{
#ifdef Q_OS_UNIX
    const QByteArray intact = bytesOf(sample(1)) + bytesOf(sample(2));
    const QByteArray tail = "Ewa\r\nTest: Eu";
    const QByteArray tailCopy = tail + "\r\n";
    int finished = 0;
    for (const bool half : {false, true}) {
        for (int killAt = 1; killAt < 40; ++killAt) {
            TestEnvironment env;
            env.writeBytes(ResultsFile::fileName(), intact + tail);
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--append-killed-at"), env.dir(), QString::number(killAt), half ? "1" : "0"});
            QVERIFY(child.waitForFinished(20000));
            const bool killed = child.exitStatus() == QProcess::CrashExit;
            const QByteArray record = bytesOf(sample(100));
            const QByteArray left = fileBytes(ResultsFile::path()); // as the killed program left it
            const bool recordWritten = left.endsWith(record);

            // The next append finishes whatever was begun, and adds its own record.
            ResultsFile::AppendReport report;
            QVERIFY2(ResultsFile::append(sample(200), &report), qPrintable(report.error));
            const QString at = QStringLiteral("killed at step %1%2").arg(killAt).arg(half ? " in a half-done write" : "");
            QVERIFY2(fileBytes(ResultsFile::path()) == intact + (recordWritten ? record : QByteArray()) + bytesOf(sample(200)),
                     qPrintable(at));
            // The damaged tail is aside exactly once; after it at most the torn part of the
            // killed program's own record.
            const QByteArray aside = fileBytes(env.path(ResultsFile::damagedFileName()));
            QVERIFY2(aside.startsWith(tailCopy), qPrintable(at));
            const QByteArray torn = aside.mid(tailCopy.size());
            QVERIFY2(torn.isEmpty() || (torn.endsWith("\r\n") && record.startsWith(torn.chopped(2))), qPrintable(at));
            QVERIFY2(!QFile::exists(ResultsFile::moveNotePath(ResultsFile::path())), qPrintable(at));
            if (!killed) {
                QCOMPARE(child.exitCode(), 0);
                ++finished;
                break;
            }
        }
    }
    QCOMPARE(finished, 2); // every step was reached
#else
    QSKIP("kills a child process with a signal");
#endif
}

void TestResultsFile::writersAtOnceKeepEveryRecord_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::newRow("sound file") << QByteArray();
    QTest::newRow("damaged tail present") << QByteArray("Ewa\r\nTest: Europa - Wyspy\r\n3 min");
}

void TestResultsFile::writersAtOnceKeepEveryRecord()
{
    QFETCH(QByteArray, tail);
    TestEnvironment env;
    const QByteArray intact = bytesOf(sample(0));
    env.writeBytes(ResultsFile::fileName(), intact + tail);
    constexpr int Writers = 4;
    constexpr int Each = 150;
    QList<QProcess *> children;
    for (int w = 0; w < Writers; ++w) {
        auto *child = new QProcess(this);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--append-many"), env.dir(), QString::number(1 + w * 1000), QString::number(Each)});
        QVERIFY(child->waitForStarted());
        children << child;
    }
    for (QProcess *child : children) // each waits for this line: they start together
        child->write("go\n");
    for (QProcess *child : children)
        QVERIFY(child->waitForBytesWritten(10000));
    QSet<int> reported;
    for (QProcess *child : children) {
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitCode(), 0);
        for (const QByteArray &line : child->readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                reported.insert(line.toInt());
        }
        delete child;
    }
    QCOMPARE(reported.size(), Writers * Each);
    QSet<int> stored;
    QVERIFY(storedSamples(ResultsFile::path(), &stored));
    QVERIFY(stored.contains(0));
    stored.remove(0);
    QCOMPARE(stored, reported);
    // The damaged tail was moved once, by one of the writers.
    if (tail.isEmpty())
        QVERIFY(!QFile::exists(env.path(ResultsFile::damagedFileName())));
    else
        QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), tail + "\r\n");
}

void TestResultsFile::recordsArrivingTogetherShareOneWrite()
{
    TestEnvironment env;
    const QString file = env.path(QStringLiteral("lekcja.ovw"));
    const QList<ResultRecord> three = {sample(1), sample(2), sample(3)};
    ResultsFile::AppendReport report;
    QVERIFY(ResultsFile::appendAllTo(file, three, &report));
    QVERIFY(report.saved);
    QCOMPARE(fileBytes(file), bytesOf(sample(1)) + bytesOf(sample(2)) + bytesOf(sample(3)));
    {
        FailingDisk disk(FailingDisk::WriteStopsHalfWay);
        QVERIFY(!ResultsFile::appendAllTo(file, {sample(4), sample(5)}, &report));
        QVERIFY(!report.saved);
    }
    QCOMPARE(fileBytes(file), bytesOf(sample(1)) + bytesOf(sample(2)) + bytesOf(sample(3))); // none of them
}

void TestResultsFile::readersWaitForARecordBeingWritten()
{
    TestEnvironment env;
    QVERIFY(ResultsFile::append(sample(1)));
    // A writer holds the lock with half a record written, and finishes it a moment later.
    QFile writer(ResultsFile::path());
    QVERIFY(writer.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered));
    QVERIFY(SharedFile::lock(writer, SharedFile::Lock::Exclusive, 1000));
    const QByteArray second = bytesOf(sample(2));
    writer.write(second.left(second.size() / 2));
    std::thread finish([&] {
        QThread::msleep(300);
        writer.write(second.mid(second.size() / 2));
        SharedFile::unlock(writer);
    });
    ResultStore viewer;
    QVERIFY(viewer.load(ResultsFile::path()));
    QList<ResultRecord> records;
    QVERIFY(ResultsFile::read(ResultsFile::path(), &records));
    finish.join();
    QCOMPARE(viewer.count(), 2);
    QCOMPARE(viewer.text(1, ResultStore::Grade), sample(2).grade);
    QCOMPARE(records, (QList<ResultRecord>{sample(1), sample(2)}));
}

void TestResultsFile::failedSaveAfterMovedTailSaysSo()
{
    TestEnvironment env;
    env.writeBytes(ResultsFile::fileName(), bytesOf(sample(1)) + "Ewa\r\n");
    ResultsFile::AppendReport report;
    {
        // The damaged tail moves aside, then the disk fills up during the record.
        struct FullAfterMove : FailingDisk
        {
            FullAfterMove() : FailingDisk(WriteStopsHalfWay) {}
            int writes = 0;
            qint64 write(QFileDevice &file, const QByteArray &bytes) override
            {
                return ++writes <= 2 ? DiskWrites::write(file, bytes) : FailingDisk::write(file, bytes);
            }
        } disk;
        QVERIFY(!ResultsFile::append(sample(2), &report));
    }
    QCOMPARE(report.movedLines, 1);
    QVERIFY2(report.error.contains(QStringLiteral("dysk jest pełny")), qPrintable(report.error));
    const QString notice = ResultsFile::movedTailNotice(report);
    QVERIFY2(!notice.contains(QStringLiteral("został zapisany")), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("nowego wyniku nie udało się zapisać")), qPrintable(notice));
    QCOMPARE(fileBytes(ResultsFile::path()), bytesOf(sample(1)));
    QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), QByteArray("Ewa\r\n"));
}

void TestResultsFile::filesInAGroupFolderAreGroupWritable_data()
{
    QTest::addColumn<bool>("groupFolder");
    QTest::newRow("setgid classroom folder") << true;
    QTest::newRow("private folder") << false;
}

void TestResultsFile::filesInAGroupFolderAreGroupWritable()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, groupFolder);
    TestEnvironment env;
    const QByteArray folder = QFile::encodeName(env.dir());
    // A group other than the own one where that is allowed (the tests may run as root).
    const gid_t group = ::getuid() == 0 ? gid_t(4242) : ::getgid();
    if (groupFolder) {
        QCOMPARE(::chown(folder.constData(), uid_t(-1), group), 0);
        QCOMPARE(::chmod(folder.constData(), 02775), 0);
    } else {
        QCOMPARE(::chmod(folder.constData(), 0755), 0);
    }
    const mode_t before = ::umask(022);
    QVERIFY(ResultsFile::append(sample(1))); // creates the results file
    // A damaged tail: the next append creates the damaged-tails file too.
    QFile results(ResultsFile::path());
    QVERIFY(results.open(QIODevice::Append));
    results.write("Ewa\r\n");
    results.close();
    QVERIFY(ResultsFile::append(sample(2)));
    ::umask(before);
    for (const QString &name : {ResultsFile::fileName(), ResultsFile::damagedFileName()}) {
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(env.path(name)).constData(), &st), 0);
        QCOMPARE(bool(st.st_mode & S_IWGRP), groupFolder);
        if (groupFolder)
            QCOMPARE(st.st_gid, group);
    }
#else
    QSKIP("group permissions of POSIX folders");
#endif
}

int main(int argc, char **argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--append-killed-at") == 0)
        return appendKilledAt(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), qstrcmp(argv[4], "1") == 0);
    if (argc == 5 && qstrcmp(argv[1], "--append-many") == 0)
        return appendMany(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    if (argc == 4 && qstrcmp(argv[1], "--append-until-killed") == 0)
        return appendUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    QApplication app(argc, argv);
    TestResultsFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resultsfile.moc"
