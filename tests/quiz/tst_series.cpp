#include "doubles.h"

#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/resultdialog.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QtTest>

class TestSeries : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useShippedCatalogue(); }
    void combinedGradeBoundaries_data();
    void combinedGradeBoundaries();
    void tablesAreConsistent();
    void fileCheckNamesEveryStepFile_data();
    void fileCheckNamesEveryStepFile();
    void startingASeries();
    void liveScoreOption();
    void summaryText();
};

void TestSeries::combinedGradeBoundaries_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("good");
    QTest::addColumn<QString>("grade");
    const struct { int series, good; const char *grade; } cases[] = {
        {1, 0, "Niedostateczny (1)"}, {1, 30, "Niedostateczny (1)"}, {1, 31, "Mierny (2)"},
        {1, 92, "Bardzo dobry minus (5-)"}, {1, 96, "Bardzo dobry (5)"}, {1, 97, "Celujący (6)"},
        {1, 98, ""},
        {2, 32, "Niedostateczny (1)"}, {2, 33, "Mierny minus (2-)"}, {2, 91, "Bardzo dobry plus(5+)"},
        {2, 92, "Celujący (6)"},
        {3, 15, "Niedostateczny (1)"}, {3, 71, "Bardzo dobry (5)"}, {3, 72, "Bardzo dobry plus (5+)"},
        {3, 73, "Celujący (6)"}, {3, 74, ""},
        {4, 19, "Niedostateczny (1)"}, {4, 76, "Bardzo dobry plus (5+)"}, {4, 77, "Celujący (6)"},
        {5, 29, "Dostateczny (3)"}, {5, 30, "Dobry minus (4-)"}, {5, 39, "Bardzo dobry (5)"},
        {5, 40, "Celujący (6)"},
        {6, 20, "Niedostateczny (1)"}, {6, 21, "Mierny (2)"}, {6, 62, "Bardzo dobry minus (5-)"},
        {6, 64, "Celujący (6)"},
        {7, 48, "Niedostateczny (1)"}, {7, 92, "Dostateczny plus (3+)"}, {7, 119, "Bardzo dobry plus(5+)"},
        {7, 120, "Celujący (6)"}, {7, 121, ""},
    };
    for (const auto &c : cases)
        QTest::addRow("series %d, %d good", c.series, c.good) << c.series << c.good << QString::fromUtf8(c.grade);
}

void TestSeries::combinedGradeBoundaries()
{
    QFETCH(int, series);
    QFETCH(int, good);
    QFETCH(QString, grade);
    QCOMPARE(Series::grade(series, good), grade);
}

void TestSeries::tablesAreConsistent()
{
    for (const Series::Row &r : Series::rows()) {
        QCOMPARE(Series::steps(r.number).size(), r.steps);
        // Every good-answer count from 0 to the total has exactly one grade; a perfect series
        // reaches the top grade.
        for (int g = 0; g <= r.total; ++g)
            QVERIFY2(!Series::grade(r.number, g).isEmpty(), qPrintable(QString::number(g)));
        QCOMPARE(Series::grade(r.number, r.total), QStringLiteral("Celujący (6)"));
    }
    QCOMPARE(QString::fromUtf8(Series::step(2, 5)->status), QStringLiteral("Obecny test (5) z (7): Europa - Panstwa"));
    QCOMPARE(QString::fromUtf8(Series::step(2, 5)->caption), QStringLiteral("Obecny test (5) z (7): Europa - Państwa"));
    // Every step names an entry of the catalogue, whose files it runs.
    for (const Series::Row &r : Series::rows()) {
        for (const Series::Step *st : Series::steps(r.number))
            QVERIFY2(Catalogue::byKey(QString::fromUtf8(st->key)), st->key);
    }
    QCOMPARE(Series::step(1, 8)->test().files().config, QStringLiteral("Pk.dat"));
}

void TestSeries::fileCheckNamesEveryStepFile_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("removed");
    // Files of steps that a shorter check would have let through: the series must not start.
    QTest::newRow("1: step 6 configuration") << 1 << "PGr.dat";
    QTest::newRow("1: step 8 picture") << 1 << "Polska_krainy.jpg";
    QTest::newRow("2: step 1 description") << 2 << "EG_o.dat";
    QTest::newRow("3: step 7 picture") << 3 << "Ameryka_pd_stolice.jpg";
    QTest::newRow("4: step 6") << 4 << "AFR.dat";
    QTest::newRow("5: step 6") << 5 << "ANs_o.dat";
    QTest::newRow("6: step 4 configuration") << 6 << "SPW.dat";
    QTest::newRow("7: step 8 configuration") << 7 << "RP2.dat";
}

void TestSeries::fileCheckNamesEveryStepFile()
{
    QFETCH(int, series);
    QFETCH(QString, removed);
    TestEnvironment env;
    PermanentWindows windows;
    for (const QString &f : Series::requiredFiles(series))
        env.touch(f);
    QVERIFY(TestLauncher::seriesFilesPresent(series));
    QFile::remove(env.path(removed));
    QVERIFY(!TestLauncher::seriesFilesPresent(series));
    QCOMPARE(Series::missingFiles(series), QStringList{removed});

    mainWindow()->launcher().launchSeries(series);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo-Brak plików..."));
    QCOMPARE(env.dialogs.last().text, QStringLiteral("Nie możesz rozwiązać tego tesu ponieważ brakuje plków konfiguracyjnych tego tesu na Twoim dysku"));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(!session().series().running);
    QVERIFY(!mainWindow()->hasChildWindow());
    QVERIFY(mainWindow()->command("esty1")->isEnabled());
}

void TestSeries::startingASeries()
{
    TestEnvironment env;
    PermanentWindows windows;
    for (const QString &f : Series::requiredFiles(2))
        env.touch(f);
    mainWindow()->command("o_europie")->trigger();
    QVERIFY(session().series().running);
    QCOMPARE(session().series().number, 2);
    QCOMPARE(session().series().total, 92);
    QCOMPARE(session().series().step, 1);
    QCOMPARE(mainWindow()->titleLabel->text(), QStringLiteral("Test: Wszystko o Europie [Obecny test (1) z (7): Europa - Góry]"));
    QCOMPARE(mainWindow()->panelText(1), QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    QCOMPARE(mainWindow()->caption(), QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    auto *w = mainWindow()->testWindow();
    QVERIFY(w);
    QCOMPARE(w->files().config, QStringLiteral("EG.dat"));
    QCOMPARE(w->files().picture, QStringLiteral("Europa_gory.jpg"));
    QVERIFY(!mainWindow()->command("esty1")->isEnabled());
    QCOMPARE(mainWindow()->mdi->subWindowList().size(), 1);
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestSeries::liveScoreOption()
{
    TestEnvironment env;
    PermanentWindows windows;
    const QString no = "W teście Wszystko o... Pokazuj  aktualny wynik: NIE";
    const QString yes = "W teście Wszystko o... Pokazuj  aktualny wynik: TAK";
    QAction *item = mainWindow()->command("co_wynik_pokaz");
    QAction *button = mainWindow()->command("jaka_r");
    QCOMPARE(item->text(), no);
    QCOMPARE(button->toolTip(), yes);
    QVERIFY(!session().liveScore());

    button->trigger();
    QVERIFY(session().liveScore());
    QVERIFY(button->isChecked());
    QCOMPARE(item->text(), yes);
    QCOMPARE(button->toolTip(), yes);

    item->trigger();
    QVERIFY(!session().liveScore());
    QVERIFY(!button->isChecked());
    QCOMPARE(item->text(), no);
    QCOMPARE(button->toolTip(), no);
}

void TestSeries::summaryText()
{
    QCOMPARE(Series::summary("Test: Wszystko o Polsce [x]", 12, 4, "3 min 5 sek"),
             QStringLiteral("Test: Wszystko o Polsce [x]\r\nDobrych odpowiedzi: 12\r\nBłędnych odpowiedzi: 4\r\nCzas testu: 3 min 5 sek"));
}

QTEST_MAIN(TestSeries)
#include "tst_series.moc"
