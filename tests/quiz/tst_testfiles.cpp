#include "doubles.h"

#include "platform/programdir.h"
#include "platform/textfile.h"
#include "quiz/testfiles.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {
TestData withNames(const QStringList &lines, int n)
{
    TestData d;
    d.markerCount = n;
    for (int k = 1; k <= lines.size(); ++k)
        d.names[k] = lines.at(k - 1);
    d.nameLines = int(lines.size());
    return d;
}

const QString Prefix = QStringLiteral("Nie można załadować tego testu ponieważ plik ");
} // namespace

class TestTestFiles : public QObject
{
    Q_OBJECT
private slots:
    void nameAndCode_data();
    void nameAndCode();
    void szukaj_data();
    void szukaj();
    void readsBothFilesInCp1250();
    void missingPositionsKeepTheirPlace();
    void malformedFiles_data();
    void malformedFiles();
    void missingFiles();
    void pictureMustBeJpeg();
};

void TestTestFiles::nameAndCode_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("plain") << "Łódź12" << "Łódź" << 12;
    QTest::newRow("space before the code") << "Łódź 12" << "Łódź " << 12;
    QTest::newRow("last marker") << "Hel27" << "Hel" << 27;
    QTest::newRow("no digits") << "Hela" << "He" << -1;
    QTest::newRow("one digit") << "Hel 1" << "Hel" << -1;
}

void TestTestFiles::nameAndCode()
{
    QFETCH(QString, line);
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(TestFiles::nameOf(line), name);
    QCOMPARE(TestFiles::codeOf(line), code);
}

void TestTestFiles::szukaj_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    const QStringList lines = {"Warszawa11", "Gdańsk13", "Kraków12"};
    QTest::newRow("found") << lines << 3 << "Gdańsk" << 13;
    QTest::newRow("order of lines does not matter") << lines << 3 << "Kraków" << 12;
    QTest::newRow("letter case counts") << lines << 3 << "gdańsk" << 100;
    QTest::newRow("Polish letters count") << lines << 3 << "Gdansk" << 100;
    QTest::newRow("no such name") << lines << 3 << "Poznań" << 100;
    QTest::newRow("empty caption") << lines << 3 << "" << 100;
    QTest::newRow("lines beyond N take no part") << lines << 2 << "Kraków" << 100;
    QTest::newRow("trailing space is part of the name") << QStringList{"Łódź 11", "Łódź12"} << 2 << "Łódź " << 11;
    QTest::newRow("last match wins") << QStringList{"Hel11", "Hel12", "Reda13"} << 3 << "Hel" << 12;
}

void TestTestFiles::szukaj()
{
    QFETCH(QStringList, lines);
    QFETCH(int, n);
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(TestFiles::codeOfName(withNames(lines, n), text), code);
}

void TestTestFiles::readsBothFilesInCp1250()
{
    TestEnvironment env;
    // Last lines without CR LF count as lines.
    env.writeBytes("T.dat", TextFile::encode("3\r\nanything\r\n120\r\n45\r\n300\r\n210\r\n515\r\n80"));
    env.writeBytes("T_o.dat", TextFile::encode("Warszawa11\r\nGdańsk13\r\nŁódź 12"));
    TestData d;
    d.picturePath = "kept.jpg";
    QString problem;
    QVERIFY2(TestFiles::load(env.path("T.dat"), env.path("T_o.dat"), &d, &problem), qPrintable(problem));
    QCOMPARE(d.markerCount, 3);
    QCOMPARE(d.remainingDrops, 3);
    QCOMPARE(d.positionsRead, 3);
    QCOMPARE((QList<int>{d.X[1], d.Y[1], d.X[2], d.Y[2], d.X[3], d.Y[3]}), (QList<int>{120, 45, 300, 210, 515, 80}));
    QCOMPARE(d.names[3], QStringLiteral("Łódź 12"));
    QCOMPARE(TestFiles::codeOfName(d, "Łódź "), 12);
    QCOMPARE(TestFiles::codeOfName(d, "Gdańsk"), 13);
    QCOMPARE(d.picturePath, QStringLiteral("kept.jpg"));
}

void TestTestFiles::missingPositionsKeepTheirPlace()
{
    TestEnvironment env;
    env.writeLines("T.dat", {"3", "x", "10", "20", "30"});
    env.writeLines("T_o.dat", {"A11", "B12", "C13"});
    TestData d;
    d.X[2] = 7;
    d.Y[2] = 8;
    d.X[3] = 5;
    d.Y[3] = 6;
    QString problem;
    QVERIFY2(TestFiles::load(env.path("T.dat"), env.path("T_o.dat"), &d, &problem), qPrintable(problem));
    QCOMPARE(d.positionsRead, 1);
    QCOMPARE((QList<int>{d.X[1], d.Y[1], d.X[2], d.Y[2], d.X[3], d.Y[3]}), (QList<int>{10, 20, 30, 8, 5, 6}));
}

void TestTestFiles::malformedFiles_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QStringList>("description");
    QTest::addColumn<QString>("message");
    const QStringList good3 = {"3", "x", "1", "2", "3", "4", "5", "6"};
    const QStringList names3 = {"A11", "B12", "C13"};
    QStringList names18;
    for (int k = 1; k <= 18; ++k)
        names18 << QStringLiteral("N%1%2").arg(k).arg(10 + qMin(k, 17));
    QStringList config37 = {"17", "x"};
    for (int i = 0; i < 35; ++i)
        config37 << "1";

    QTest::newRow("count not a number") << QStringList{"trzy", "x"} << names3
        << Prefix + "T.dat jest uszkodzony: wiersz 1 („trzy”) nie jest liczbą całkowitą.";
    QTest::newRow("position not a number") << QStringList{"3", "x", "1", "2,5"} << names3
        << Prefix + "T.dat jest uszkodzony: wiersz 4 („2,5”) nie jest liczbą całkowitą.";
    QTest::newRow("empty configuration") << QStringList{} << names3
        << Prefix + "T.dat jest uszkodzony: plik jest pusty.";
    QTest::newRow("count 0") << QStringList{"0", "x"} << names3
        << Prefix + "T.dat jest uszkodzony: liczba pól testu wynosi 0, a musi wynosić od 1 do 17.";
    QTest::newRow("count 18") << QStringList{"18", "x"} << names18
        << Prefix + "T_o.dat jest uszkodzony: ma 18 wierszy z nazwami, a test może mieć najwyżej 17 nazw.";
    QTest::newRow("count 18, names fit") << QStringList{"18", "x"} << names3
        << Prefix + "T.dat jest uszkodzony: liczba pól testu wynosi 18, a musi wynosić od 1 do 17.";
    QTest::newRow("too many configuration lines") << config37 << names3
        << Prefix + "T.dat jest uszkodzony: ma 37 wierszy, a może mieć najwyżej 36.";
    QTest::newRow("fewer names than markers") << good3 << QStringList{"A11", "B12"}
        << Prefix + "T_o.dat jest uszkodzony: ma 2 wierszy z nazwami, a test ma 3 pól.";
    QTest::newRow("duplicate names") << good3 << QStringList{"A11", "B12", "A13"}
        << Prefix + "T_o.dat jest uszkodzony: nazwa „A” powtarza się w wierszach 1 i 3.";
    QTest::newRow("line of two characters") << good3 << QStringList{"A11", "12", "C13"}
        << Prefix + "T_o.dat jest uszkodzony: wiersz 2 („12”) jest za krótki: powinien zawierać nazwę i dwucyfrowy numer pola.";
    QTest::newRow("code beyond N") << good3 << QStringList{"A11", "B14", "C13"}
        << Prefix + "T_o.dat jest uszkodzony: wiersz 2 („B14”) kończy się numerem pola „14”, a dozwolone są numery od 11 do 13.";
    QTest::newRow("code below 11") << good3 << QStringList{"A11", "B10", "C13"}
        << Prefix + "T_o.dat jest uszkodzony: wiersz 2 („B10”) kończy się numerem pola „10”, a dozwolone są numery od 11 do 13.";
    QTest::newRow("no code") << good3 << QStringList{"A11", "Bxy", "C13"}
        << Prefix + "T_o.dat jest uszkodzony: wiersz 2 („Bxy”) kończy się numerem pola „xy”, a dozwolone są numery od 11 do 13.";
    QTest::newRow("code given twice") << good3 << QStringList{"A11", "B13", "C13"}
        << Prefix + "T_o.dat jest uszkodzony: numer pola 13 występuje w wierszach 2 i 3.";
}

void TestTestFiles::malformedFiles()
{
    QFETCH(QStringList, config);
    QFETCH(QStringList, description);
    TestEnvironment env;
    env.writeLines("T.dat", config);
    env.writeLines("T_o.dat", description);
    TestData d;
    d.markerCount = 2;
    d.names[1] = "Old11";
    d.X[1] = 9;
    QString problem;
    QVERIFY(!TestFiles::load(env.path("T.dat"), env.path("T_o.dat"), &d, &problem));
    QFETCH(QString, message);
    QCOMPARE(problem, message);
    // Nothing of a rejected file reaches the test data.
    QCOMPARE(d.markerCount, 2);
    QCOMPARE(d.names[1], QStringLiteral("Old11"));
    QCOMPARE(d.X[1], 9);
}

void TestTestFiles::missingFiles()
{
    TestEnvironment env;
    TestData d;
    QString problem;
    QVERIFY(!TestFiles::load(env.path("PM.dat"), env.path("PM_o.dat"), &d, &problem));
    QCOMPARE(problem, QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego: PM.dat"));
    env.writeLines("PM.dat", {"1", "x", "0", "0"});
    QVERIFY(!TestFiles::load(env.path("PM.dat"), env.path("PM_o.dat"), &d, &problem));
    QCOMPARE(problem, QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego: PM_o.dat"));
}

void TestTestFiles::pictureMustBeJpeg()
{
    TestEnvironment env;
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(env.path("map.jpg"), "JPEG"));
    QVERIFY(image.save(env.path("png.jpg"), "PNG"));
    env.writeBytes("cut.jpg", QByteArray("\xFF\xD8\xFF\xE0", 4));

    QImage loaded;
    QString problem;
    QVERIFY2(TestFiles::loadPicture(env.path("map.jpg"), &loaded, &problem), qPrintable(problem));
    QCOMPARE(loaded.size(), QSize(40, 30));
    for (const QString name : {"png.jpg", "cut.jpg"}) {
        QVERIFY(!TestFiles::loadPicture(env.path(name), &loaded, &problem));
        QCOMPARE(problem, QStringLiteral("Nie można załadować tego testu ponieważ plik %1 nie jest poprawnym obrazem JPEG.").arg(name));
    }
}

QTEST_MAIN(TestTestFiles)
#include "tst_testfiles.moc"
