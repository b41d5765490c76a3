/*
 * Checks the platform helpers: cp1250 text files, name lookup in the program folder, ASCII-only
 * case changes, the mapping of a system version to a kind, the sizes of a growing window and the
 * suffix of a saved name. Tests that touch files create a TestEnvironment, which makes its own
 * folder the program folder until it goes out of scope. That folder is state shared by the whole
 * process, so a test that changes it by hand puts it back. The remaining tests pass plain values
 * to functions and compare the results.
 */
#include "doubles.h"

#include "platform/programdir.h"
#include "platform/savename.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "shell/growin.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

// Qt Test pairs slots by name: the slot ending in _data fills the table, and its partner runs once
// per row. Rename both together, or the partner has no data to fetch.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void readsCp1250Lines_data();
    void readsCp1250Lines();
    void writeAndAppendUseCp1250AndCrLf();
    void appendCreatesMissingFile();
    void appendThatStopsHalfWayLeavesTheFileAsItWas();
    void programFolderIsRestoredAfterATest();
    void fileLookupIgnoresLetterCase();
    void namesReachingOutsideTheFolderAreRefused_data();
    void namesReachingOutsideTheFolderAreRefused();
    void asciiCaseHelpersLeavePolishLetters();
    void systemKind_data();
    void systemKind();
    void growInReachesDesignedSize_data();
    void growInReachesDesignedSize();
    void savedNameTakesTheChosenType_data();
    void savedNameTakesTheChosenType();
};

void TestPlatform::readsCp1250Lines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("last line without crlf") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // Each line break ends a line and does not start another, so the last CR LF adds no empty
    // line, while the two leading ones count as lines.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    // The letter d is written as \x64 because a hex escape swallows every hex digit after it:
    // "\xF3d" would be read as a single escape.
    QTest::newRow("polish letters") << QByteArray("\xA3\xF3\x64\x9F\r\n\x9C\x6C\xB9\x73\x6B")
                                    << QStringList{QStringLiteral("Łódź"), QStringLiteral("śląsk")};
    // A CR without an LF behind it is ordinary text and stays in the line.
    QTest::newRow("inner cr kept") << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
}

void TestPlatform::readsCp1250Lines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    TestEnvironment env;
    env.writeBytes("f.dat", bytes);
    QStringList read;
    QVERIFY(TextFile::readLines(env.path("f.dat"), &read));
    QCOMPARE(read, lines);
}

void TestPlatform::writeAndAppendUseCp1250AndCrLf()
{
    TestEnvironment env;
    // The null string is written as an empty line, which gives the two CR LF pairs in a row in the
    // expected bytes.
    QVERIFY(TextFile::writeLines(env.path("k.dat"), {QStringLiteral("Zażółć"), QString()}));
    QVERIFY(TextFile::appendLines(env.path("k.dat"), {QStringLiteral("Gęślą jaźń")}));
    // Opened without the Text flag, so that no line ending is translated and the CR bytes can be
    // seen. The appended line starts right after the last CR LF, with nothing in between.
    QFile f(env.path("k.dat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Za\xBF\xF3\xB3\xE6\r\n\r\nG\xEA\x9Cl\xB9 ja\x9F\xF1\r\n"));
}

void TestPlatform::appendCreatesMissingFile()
{
    TestEnvironment env;
    QVERIFY(TextFile::appendLines(env.path("new.ovw"), {"1", "2"}));
    QCOMPARE(env.readLines("new.ovw"), (QStringList{"1", "2"}));
    // Unlike appending, reading does not create a missing file: it reports failure.
    QStringList lines;
    QVERIFY(!TextFile::readLines(env.path("missing.dat"), &lines));
}

void TestPlatform::appendThatStopsHalfWayLeavesTheFileAsItWas()
{
#ifdef Q_OS_LINUX
    TestEnvironment env;
    const QStringList record = {"Jan", "Test: Polska - Największe miasta", "2 min 5 sek", "17", "15", "2", "Dobry (4)"};
    QVERIFY(TextFile::appendLines(env.path("Wyniki.ovw"), record));
    const QByteArray before = [&] {
        QFile f(env.path("Wyniki.ovw"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // The file may grow by 20 bytes only: the next record is cut off in the middle of its write.
    signal(SIGXFSZ, SIG_IGN);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the code can handle.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without special rights. One record takes 74 bytes in cp1250 with CR LF, so the limit is 94:
    // the second record gets its 5-byte first line and 15 bytes of the next.
    limited.rlim_cur = rlim_t(before.size() + 20);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    QString error;
    const bool appended = TextFile::appendLines(env.path("Wyniki.ovw"), record, &error);
    // The limit holds for the whole process and a failed check leaves the function, so it is
    // lifted before anything is checked.
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(!appended);
    QVERIFY(!error.isEmpty());
    QFile f(env.path("Wyniki.ovw"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    f.close();
    // With room again, the same record is appended whole.
    QVERIFY(TextFile::appendLines(env.path("Wyniki.ovw"), record));
    // Exactly two records: nothing of the cut one remains between them.
    QCOMPARE(env.readLines("Wyniki.ovw"), record + record);
#else
    QSKIP("needs a file size limit of the system");
#endif
}

// Environments nest like a stack: each one restores the folder it found, not a fixed default. The
// last comparison also shows that the tests run before this one left the application's own folder
// in place.
void TestPlatform::programFolderIsRestoredAfterATest()
{
    const QString before = ProgramDir::path();
    QString inside;
    {
        TestEnvironment env;
        inside = ProgramDir::path();
        QCOMPARE(inside, env.dir());
        {
            TestEnvironment nested;
            QCOMPARE(ProgramDir::path(), nested.dir());
        }
        QCOMPARE(ProgramDir::path(), inside);
    }
    QCOMPARE(ProgramDir::path(), before);
    QCOMPARE(before, QCoreApplication::applicationDirPath());
}

void TestPlatform::fileLookupIgnoresLetterCase()
{
    TestEnvironment env;
    env.touch("Pk.dat");
    QVERIFY(ProgramDir::exists("PK.dat"));
    QVERIFY(ProgramDir::exists("pk.DAT"));
    // The result carries the name as it is on disk, not as it was asked for, so it can be opened
    // on a system that tells letter case apart.
    QCOMPARE(ProgramDir::file("PK.dat"), env.path("Pk.dat"));
    QVERIFY(!ProgramDir::exists("PK_o.dat"));
    QVERIFY(!ProgramDir::exists(QString()));
}

void TestPlatform::namesReachingOutsideTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../outside.jpg";
    // A backslash is an ordinary character in a Linux file name, yet it must be refused there too.
    QTest::newRow("parent folder, Windows form") << "..\\outside.jpg";
    // The environment's folder is known only at run time, so "/OUTSIDE" stands for it here and is
    // replaced in the test.
    QTest::newRow("absolute path") << "/OUTSIDE/outside.jpg";
    QTest::newRow("subfolder") << "inner/m0.jpg";
    QTest::newRow("dots alone") << "..";
}

void TestPlatform::namesReachingOutsideTheFolderAreRefused()
{
    QFETCH(QString, name);
    TestEnvironment env;
    QVERIFY(QDir(env.dir()).mkpath("inner"));
    const QString folder = env.path("inner");
    // setPath returns the folder that was set before, which is kept for putting it back at the
    // end.
    const QString outer = ProgramDir::setPath(folder); // the program folder is inner/ for this test
    // The file really exists one level above the program folder, so a refusal cannot be explained
    // by a missing file.
    env.touch("outside.jpg");
    env.touch("inner/m0.jpg");
    QString resolved = name;
    resolved.replace(QStringLiteral("/OUTSIDE"), env.dir());
    QVERIFY(!ProgramDir::isPlainName(resolved));
    QVERIFY(!ProgramDir::exists(resolved));
    QVERIFY(ProgramDir::file(resolved).isEmpty());
    // A plain name is still found, so the refusals above do not come from a lookup that fails for
    // everything.
    QVERIFY(ProgramDir::exists("m0.jpg"));
    ProgramDir::setPath(outer);
}

// Only a to z change. In "łódź" just the d becomes a capital, and "Łza" differs from "łza" because
// their first letters are not folded.
void TestPlatform::asciiCaseHelpersLeavePolishLetters()
{
    QCOMPARE(Ascii::upper(QStringLiteral("Nie zaznaczono jeszcze wartości")),
             QStringLiteral("NIE ZAZNACZONO JESZCZE WARTOśCI"));
    QCOMPARE(Ascii::upper(QStringLiteral("łódź")), QStringLiteral("łóDź"));
    QVERIFY(Ascii::equalsIgnoreCase(QStringLiteral("Ala"), QStringLiteral("aLA")));
    QVERIFY(!Ascii::equalsIgnoreCase(QStringLiteral("Łza"), QStringLiteral("łza")));
}

void TestPlatform::systemKind_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("kind");
    QTest::newRow("16-bit extension") << 0 << 0 << 0 << 0;
    QTest::newRow("windows 98") << 1 << 4 << 10 << 1;
    QTest::newRow("xp") << 2 << 5 << 1 << 2;
    QTest::newRow("2000") << 2 << 5 << 0 << 3;
    QTest::newRow("windows 10") << 2 << 10 << 0 << 3;
    // Minor version 10 has to give kind 2 just as minor version 1 does, so a plain comparison of
    // the minor number with 1 would fail this row.
    QTest::newRow("5.10 reads as 5.1") << 2 << 5 << 10 << 2;
    QTest::newRow("no windows identifier") << -1 << 0 << 0 << 2;
}

void TestPlatform::systemKind()
{
    QFETCH(int, id);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, kind);
    // The version is filled in by hand, so the result does not depend on the system running the
    // test.
    System::PlatformInfo info;
    info.id = id;
    info.major = major;
    info.minor = minor;
    QCOMPARE(System::systemKind(info), kind);
}

void TestPlatform::growInReachesDesignedSize_data()
{
    QTest::addColumn<QSize>("designed");
    QTest::newRow("wizard") << QSize(529, 464);
    QTest::newRow("about") << QSize(440, 405);
    // Both dimensions start above their goal, 112 against 100 and 27 against 20, so the steps must
    // also be able to shrink.
    QTest::newRow("narrower than start") << QSize(100, 20);
    // A fifth of 3 or of 2 is 0 in whole numbers; a step of that size would never arrive.
    QTest::newRow("tiny") << QSize(3, 2);
}

void TestPlatform::growInReachesDesignedSize()
{
    QFETCH(QSize, designed);
    const QList<QSize> steps = GrowIn::steps(designed);
    QCOMPARE(steps.first(), QSize(112, 27));
    QCOMPARE(steps.last(), designed);
    QVERIFY(steps.size() < 1000);
    // The distance may stay equal, since one dimension can arrive before the other and then waits.
    for (int i = 1; i < steps.size(); ++i) {
        // Each dimension moves toward its designed value by at most a fifth of it.
        QVERIFY(qAbs(steps[i].width() - designed.width()) <= qAbs(steps[i - 1].width() - designed.width()));
        QVERIFY(qAbs(steps[i].height() - designed.height()) <= qAbs(steps[i - 1].height() - designed.height()));
    }
    if (designed == QSize(529, 464)) {
        // Width and height grow by a fifth per step and stop at their designed values.
        QCOMPARE(steps.at(1), QSize(112 + 105, 27 + 92));
        // The start counts as a size. Width runs 112, 217, 322, 427, 529 and is done after four
        // steps; height runs 27, 119, 211, 303, 395, 464 and needs five, so there are six sizes.
        QCOMPARE(steps.size(), 6);
    }
}

// The suffix comes from the pattern in the brackets of the chosen filter. It is added only to a
// name without an extension; "(*)" names none, and an empty name stays empty so that a cancelled
// dialog is still recognised.
void TestPlatform::savedNameTakesTheChosenType_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("pdf chosen, no extension") << "/tmp/raport" << "Dokument PDF (*.pdf)" << "/tmp/raport.pdf";
    QTest::newRow("png chosen, no extension") << "/tmp/raport" << "Obraz PNG (*.png)" << "/tmp/raport.png";
    QTest::newRow("extension typed wins") << "/tmp/raport.png" << "Dokument PDF (*.pdf)" << "/tmp/raport.png";
    QTest::newRow("everything chosen") << "/tmp/raport" << "Wszystkie (*)" << "/tmp/raport";
    QTest::newRow("cancelled") << "" << "Dokument PDF (*.pdf)" << "";
}

void TestPlatform::savedNameTakesTheChosenType()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QCOMPARE(SaveName::withChosenSuffix(typed, chosen), saved);
}

// Creates the application object first; applicationDirPath(), used above, needs one.
QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
