// The results file never tears: failed writes leave it as it was, a damaged end is moved aside
// before the next record, a killed program leaves nothing half-written behind.

#include "doubles.h"

#include "platform/programdir.h"
#include "platform/textfile.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <cstdio>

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
    void lineBreaksInFieldsAreTakenOut();
    void killedAppendsLeaveWholeRecords();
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
    QVERIFY(ResultDialog::storeRecord(sample(3)));
    QCOMPARE(fileBytes(ResultsFile::path()), before + bytesOf(sample(3)));
    QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), half + "\r\n");
    QCOMPARE(env.dialogs.calls.size(), 1);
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

    QVERIFY(ResultDialog::storeRecord(sample(3)));
    QCOMPARE(fileBytes(ResultsFile::path()), intact + bytesOf(sample(3)));
    QCOMPARE(fileBytes(env.path(ResultsFile::damagedFileName())), aside);
    // The user is told once, in plain words, what went where.
    QCOMPARE(env.dialogs.calls.size(), 1);
    const QString told = env.dialogs.last().text;
    QVERIFY(told.contains(ResultsFile::damagedFileName()));
    QVERIFY(told.contains(QString::number(movedLines)));
    // The next append finds a sound file and says nothing.
    QVERIFY(ResultDialog::storeRecord(sample(4)));
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(fileBytes(ResultsFile::path()), intact + bytesOf(sample(3)) + bytesOf(sample(4)));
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

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--append-until-killed") == 0)
        return appendUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    QApplication app(argc, argv);
    TestResultsFile test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resultsfile.moc"
