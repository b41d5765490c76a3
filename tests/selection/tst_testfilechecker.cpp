// The test file checker: the report lines for missing files, the dialog that shows them and the
// letter to the author.
#include "doubles.h"

#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "selection/alltests.h"
#include "selection/testfilecheck.h"
#include "selection/testfilechecker.h"
#include "shell/mainwindow.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Every file of every single test, except the ones named.
void shipAllBut(const TestEnvironment &env, const QStringList &missing)
{
    // Puts the files into the test environment by exact name; the ones in missing are left out,
    // and an empty list gives a complete folder.
    for (const TestEntry &e : Catalogue::tests()) {
        for (const QString &f : {e.files().config, e.files().description, e.files().picture}) {
            if (!missing.contains(f))
                env.touch(f);
        }
    }
}
} // namespace

// Checks the report first as plain lines from TestFileCheck and then as shown by the dialog. Both
// start from a TestEnvironment in which a file counts as present only after it has been touched,
// so the tests decide what is missing by what they leave out.
class TestTestFileChecker : public QObject
{
    Q_OBJECT
private slots:
    void reportLines_data();
    void reportLines();
    void everythingMissingGivesThreeLinesATest();
    void dialogReportsOnceAndWritesToTheAuthor();
    void dialogWithEveryFilePresent();
    void mainWindowCommandOpensTheChecker();
    void freshBuildHasEveryFile();
};

void TestTestFileChecker::reportLines_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("lines");
    // A complete folder gives no lines at all; the message that nothing is missing belongs to the
    // dialog.
    QTest::newRow("all present") << QStringList() << QStringList();
    QTest::newRow("description of Europe's islands") << QStringList{"EW_o.dat"}
                                                     << QStringList{"Test: Europa - Wyspy: BRAK PLIKU K2"};
    // The files are named in reverse to show that the report keeps its own order within a test: K1
    // for the configuration, K2 for the description, then the picture.
    QTest::newRow("all three of the ocean currents, in order")
        << QStringList{"Swiat_prady.jpg", "SP_o.dat", "SP.dat"}
        << QStringList{"Test: Świat - Prądy morskie: BRAK PLIKU K1", "Test: Świat - Prądy morskie: BRAK PLIKU K2",
                       "Test: Świat - Prądy morskie: BRAK PLIKU Z1"};
    QTest::newRow("picture of Asia's mountains is Z2") << QStringList{"Azja_gory.jpg"}
                                                       << QStringList{"Test: Azja - Góry i Szczyty: BRAK PLIKU Z2"};
    // Tests are reported in list order, not in the order of the missing names: SP.dat comes first
    // here but its line comes last.
    QTest::newRow("list order, the draw's titles")
        << QStringList{"SP.dat", "PGr_o.dat", "RF.dat"}
        << QStringList{"Test: Polska - Długości granic sąsiadów: BRAK PLIKU K2",
                       "Test: Różne - Flagi państw Cz. 1: BRAK PLIKU K1", "Test: Świat - Prądy morskie: BRAK PLIKU K1"};
}

void TestTestFileChecker::reportLines()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, lines);
    TestEnvironment env;
    // The files must be in place before the check runs, since the lines depend on what the folder
    // holds at that moment.
    shipAllBut(env, missing);
    QCOMPARE(TestFileCheck::missingFileLines(), lines);
}

void TestTestFileChecker::everythingMissingGivesThreeLinesATest()
{
    TestEnvironment env;
    const QStringList lines = TestFileCheck::missingFileLines();
    // No file has been touched, so each test contributes its configuration, description and
    // picture line.
    QCOMPARE(lines.size(), 3 * Catalogue::tests().size());
    QCOMPARE(lines.first(), QStringLiteral("Test: Polska - Największe miasta: BRAK PLIKU K1"));
    // The first catalogue's 49 tests, then the tests added since.
    QCOMPARE(lines.at(146), QStringLiteral("Test: Świat - Prądy morskie: BRAK PLIKU Z1"));
    QCOMPARE(lines.at(147), QString::fromUtf8(Catalogue::tests().at(49).listTitle) + ": BRAK PLIKU K1");
    QVERIFY(!isSeedCode(Catalogue::tests().at(49).code));
    // The picture of Asia's mountains is the only one reported as Z2.
    QCOMPARE(lines.filter(": BRAK PLIKU Z2").size(), 1);
}

void TestTestFileChecker::dialogReportsOnceAndWritesToTheAuthor()
{
    TestEnvironment env;
    shipAllBut(env, {"EW_o.dat", "Azja_gory.jpg"});
    TestFileChecker w;
    QSignalSpy letters(&w, &TestFileChecker::writeToAuthorRequested);
    w.show();
    QCOMPARE(w.list->count(), Catalogue::tests().size());
    QCOMPARE(w.list->item(16)->text(), QStringLiteral("Test: Azja - Góry i Szczyty"));
    // Writing to the author is possible only once a check has found something missing.
    QVERIFY(!w.writeButton->isEnabled());
    // Taken before the first check, because the window grows to make room for the report.
    const int smallHeight = w.height();

    w.checkButton->click();
    w.checkButton->click(); // a second check replaces the report
    // List order again: the European islands come before the Asian mountains, one line for each
    // missing file.
    const QString report = "Test: Europa - Wyspy: BRAK PLIKU K2\nTest: Azja - Góry i Szczyty: BRAK PLIKU Z2";
    QCOMPARE(w.report->toPlainText(), report);
    QCOMPARE(w.report->palette().color(QPalette::Text), QColor(Qt::red));
    QVERIFY(w.height() > smallHeight);
    QVERIFY(w.report->geometry().bottom() < w.height()); // the report is in view
    QVERIFY(w.writeButton->isEnabled());

    w.writeButton->click();
    // One click sends one request, with the subject as its first argument and the report text
    // unchanged as its second.
    QCOMPARE(letters.size(), 1);
    QCOMPARE(letters.first().at(0).toString(), QStringLiteral("Orbivo: Problem z testami..."));
    QCOMPARE(letters.first().at(1).toString(), report);
    // Writing the letter leaves the list and the report in the dialog as they were.
    QCOMPARE(w.list->count(), Catalogue::tests().size());
    QCOMPARE(w.report->toPlainText(), report);

    // Once enabled, writing stays possible after a check that finds everything.
    env.touch("EW_o.dat");
    env.touch("Azja_gory.jpg");
    w.checkButton->click();
    QCOMPARE(w.report->toPlainText(), QStringLiteral("Masz wszystkie pliki konfiguracyjne testów!"));
    QVERIFY(w.writeButton->isEnabled());
}

void TestTestFileChecker::dialogWithEveryFilePresent()
{
    TestEnvironment env;
    shipAllBut(env, {});
    TestFileChecker w;
    // Shown before the geometry is read, so that the positions compared are those of the laid-out
    // window.
    w.show();
    QVERIFY(w.report->geometry().top() >= w.height()); // out of view before the first check
    w.checkButton->click();
    QCOMPARE(w.report->toPlainText(), QStringLiteral("Masz wszystkie pliki konfiguracyjne testów!"));
    // Dark green marks a complete set; missing files are shown in red.
    QCOMPARE(w.report->palette().color(QPalette::Text), QColor(Qt::darkGreen));
    // Without a missing file there is nothing to write about, so the button stays disabled after
    // the check.
    QVERIFY(!w.writeButton->isEnabled());
    QVERIFY(env.dialogs.calls.isEmpty());
    QTest::keyClick(w.list, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
}

void TestTestFileChecker::mainWindowCommandOpensTheChecker()
{
    TestEnvironment env;
    PermanentWindows windows;
    // Both commands must open the same kind of dialog.
    for (const char *name : {"ToolButton7", "czy_dobry_test"}) {
        mainWindow()->command(name)->trigger();
        auto *w = qobject_cast<TestFileChecker *>(QApplication::activeModalWidget());
        QVERIFY(w);
        w->checkButton->click();
        // The text is copied before the close click, after which w is no longer used.
        const QString report = w->report->toPlainText();
        w->closeButton->click();
        // This environment holds no test files, so the report has three lines for each test.
        QCOMPARE(report.split('\n').size(), 3 * Catalogue::tests().size());
        // The dialog must be gone before the next command, or the next lookup could find the old
        // one.
        QVERIFY(!QApplication::activeModalWidget());
    }
}

// Creates a QApplication, which the dialogs need. The method after it can still be defined there
// because the class has already declared it.
QTEST_MAIN(TestTestFileChecker)
// The program folder a fresh build makes holds every file of every test.
void TestTestFileChecker::freshBuildHasEveryFile()
{
    TestEnvironment env;
    // Set after env is built, so that nothing env sets up can replace this path. The macro must be
    // a string literal supplied by the build, as QStringLiteral accepts nothing else.
    ProgramDir::setPath(QStringLiteral(ORBIVO_PROGRAM_DIR));
    TestFileChecker w;
    w.checkButton->click();
    // One missing file is enough to fail, so a test added to the catalogue also needs its three
    // files in the built program folder.
    QCOMPARE(w.report->toPlainText(), QStringLiteral("Masz wszystkie pliki konfiguracyjne testów!"));
}

#include "tst_testfilechecker.moc"
