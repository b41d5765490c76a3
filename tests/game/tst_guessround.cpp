#include "doubles.h"

#include "game/guessround.h"
#include "game/landmarks.h"
#include "platform/textfile.h"

#include <QFile>
#include <QtTest>

class TestGuessRound : public QObject
{
    Q_OBJECT
private slots:
    void gradeTable_data();
    void gradeTable();
    void nameComparison_data();
    void nameComparison();
    void searchFindsTheFirstEntryInPolishOrder();
    void windowsCoverSixRowsOfSix();
    void drawStaysInsideTheTable_data();
    void drawStaysInsideTheTable();
    void wonGame();
    void lostGameWhateverTheWrongGuesses();
    void timeText_data();
    void timeText();
    void nameFile();
    void shippedNameFileHoldsTheTable();
};

void TestGuessRound::gradeTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("grade");
    const QList<QPair<int, const char *>> rows = {
        {0, "Celujący (6)"}, {2, "Celujący (6)"}, {3, "Bardzo dobry (5)"}, {4, "Bardzo dobry (5)"},
        {5, "Bardzo dobry minus (5-)"}, {6, "Bardzo dobry minus (5-)"}, {7, "Dobry plus (4+)"},
        {10, "Dobry plus (4+)"}, {11, "Dobry (4)"}, {13, "Dobry (4)"}, {14, "Dobry minus (4-)"},
        {16, "Dobry minus (4-)"}, {17, "Dostateczny plus (3+)"}, {20, "Dostateczny plus (3+)"},
        {21, "Dostateczny (3)"}, {22, "Dostateczny (3)"}, {23, "Dostateczny minus (3-)"}, {24, "Mierny (2)"},
        {27, "Mierny (2)"}, {28, "Mierny minus (2-)"}, {29, "Mierny z dwoma minusami (2=)"},
        {31, "Mierny z dwoma minusami (2=)"}, {32, "Niedostateczny (1)"}, {35, "Niedostateczny (1)"},
        {35 + 12, "Niedostateczny (1)"}};
    for (const auto &row : rows)
        QTest::addRow("%d", row.first) << row.first << QString::fromUtf8(row.second);
}

void TestGuessRound::gradeTable()
{
    QFETCH(int, key);
    QFETCH(QString, grade);
    QCOMPARE(GuessRound::gradeFor(key), grade);
}

void TestGuessRound::nameComparison_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("same");
    QTest::newRow("capitals") << "WATYKAN" << "Watykan" << true;
    QTest::newRow("small letters") << "watykan" << "Watykan" << true;
    QTest::newRow("mixed, Polish letters as they are") << "pAŁAC kULTURY i nAUKI" << "PaŁac Kultury I Nauki" << true;
    QTest::newRow("case of a Polish letter") << "łuk triumfalny - Paryż" << "Łuk triumfalny - Paryż" << false;
    QTest::newRow("case of a Polish letter inside") << "PAŁAC KULTURY I NAUKI" << "Pałac Kultury i Nauki" << false;
    QTest::newRow("Polish letter without its mark") << "Wieza Eiffla" << "Wieża Eiffla" << false;
    QTest::newRow("trailing space") << "Watykan " << "Watykan" << false;
    QTest::newRow("nothing chosen") << "" << "Watykan" << false;
}

void TestGuessRound::nameComparison()
{
    QFETCH(QString, typed);
    QFETCH(QString, answer);
    QFETCH(bool, same);
    QCOMPARE(GuessRound::sameName(typed, answer), same);
    if (!typed.isEmpty())
        QCOMPARE(GuessRound::beginsWith(answer + "!", typed), same);
}

void TestGuessRound::searchFindsTheFirstEntryInPolishOrder()
{
    QStringList names = {"Zapora w Solinie", "Łuk triumfalny - Paryż", "Wieża Eiffla", "Luwr - Paryż",
                         "Wielki Mur Chiński", "Machu Picchu", "Watykan"};
    GuessRound::sortNames(&names);
    QCOMPARE(names, QStringList({"Luwr - Paryż", "Łuk triumfalny - Paryż", "Machu Picchu", "Watykan",
                                 "Wielki Mur Chiński", "Wieża Eiffla", "Zapora w Solinie"}));
    QCOMPARE(GuessRound::findName(names, "wie"), 4);
    QCOMPARE(GuessRound::findName(names, "WIEż"), 5);
    QCOMPARE(GuessRound::findName(names, "WIEŻ"), -1);
    QCOMPARE(GuessRound::findName(names, "łuk"), -1); // Polish letters are matched exactly
    QCOMPARE(GuessRound::findName(names, "Łuk"), 1);
    QCOMPARE(GuessRound::findName(names, "Machu Picchu!"), -1);
}

void TestGuessRound::windowsCoverSixRowsOfSix()
{
    const QList<QPoint> at = GuessRound::windowPositions();
    QCOMPARE(at.size(), 36);
    for (int i = 0; i < 36; ++i)
        QCOMPARE(at.at(i), QPoint(100 * (i % 6), 100 * (i / 6)));
}

void TestGuessRound::drawStaysInsideTheTable_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("bound");
    QTest::newRow("no names") << 0 << 0;
    QTest::newRow("ten names") << 10 << 10;
    QTest::newRow("the table") << 35 << 35;
    QTest::newRow("a longer list") << 50 << 35;
}

void TestGuessRound::drawStaysInsideTheTable()
{
    QFETCH(int, names);
    QFETCH(int, bound);
    int asked = 0;
    GuessRound round([&](int b) {
        asked = b;
        return b - 1;
    });
    QCOMPARE(round.drawIndex(names), qMax(0, bound - 1));
    QCOMPARE(asked, bound);

    // Whatever the draw gives, the answer belongs to a landmark there is.
    QVERIFY(round.setLandmark(round.drawIndex(names)));
    QCOMPARE(round.answer(), Landmarks::name(qMax(0, bound - 1)));
    QVERIFY(!round.setLandmark(35));
    QCOMPARE(round.answer(), Landmarks::name(qMax(0, bound - 1)));
}

void TestGuessRound::wonGame()
{
    GuessRound round;
    round.setLandmark(1);
    round.start();
    QCOMPARE(round.answer(), QStringLiteral("Watykan"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!round.openWindow());
    round.choose("Wieża Eiffla");
    QVERIFY(!round.check());
    round.choose("Piza");
    QVERIFY(!round.check());
    for (int i = 0; i < 75; ++i)
        round.tick();
    round.choose("WATYKAN");
    QVERIFY(round.check());
    QCOMPARE(round.key(), 5);
    QCOMPARE(round.grade(), QStringLiteral("Bardzo dobry minus (5-)"));
    QCOMPARE(round.summary(), QStringLiteral("POPRAWNA ODPOWIEDŹ! Brawo!!!\r\nCzas test: 1 min 15 sek\r\n"
                                             "Otwartych okienek: 3 z 36\r\nBłędnych wskazań: 2\r\n"
                                             "Twoja ocena: Bardzo dobry minus (5-)\r\n"
                                             "Czy zapisać wynik testu? Wciśnij: TAK/NIE\r\n"
                                             "Przycisk: Anuluj: Nie zapisuj - Następny test"));
    QCOMPARE(round.record("Ola").lines(),
             QStringList({"Ola", "Test: Odgadnij miejsce na ziemi", "1 min 15 sek", "36", "33", "3",
                          "Bardzo dobry minus (5-)"}));

    // Right at once: the best grade, nothing opened.
    round.start();
    round.choose("watykan");
    QVERIFY(round.check());
    QCOMPARE(round.grade(), QStringLiteral("Celujący (6)"));
    QVERIFY(round.summary().contains("\r\nOtwartych okienek: 0 z 36\r\nBłędnych wskazań: 0\r\n"));
    QCOMPARE(round.record("Ola").good, QStringLiteral("36"));
    QCOMPARE(round.record("Ola").bad, QStringLiteral("0"));
}

void TestGuessRound::lostGameWhateverTheWrongGuesses()
{
    GuessRound round;
    round.setLandmark(3);
    round.start();
    for (int i = 0; i < 35; ++i)
        QVERIFY(!round.openWindow());
    QCOMPARE(round.closedWindows(), 1);
    QVERIFY(round.openWindow());
    QVERIFY(round.lost());
    QCOMPARE(round.key(), 35);
    QCOMPARE(round.grade(), QStringLiteral("Niedostateczny (1)"));
    QVERIFY(round.summary().startsWith("KONIEC TESTU - PRZEGRAŁEŚ!!!\r\nCzas test: 0 min 0 sek\r\n"
                                       "Otwartych okienek: 36 z 36\r\nBłędnych wskazań: 0\r\n"
                                       "Twoja ocena: Niedostateczny (1)\r\n"));
    const ResultRecord r = round.record("Ola");
    QCOMPARE(QStringList({r.tasks, r.good, r.bad, r.grade}),
             QStringList({"36", "0", "36", "Niedostateczny (1)"}));
    QVERIFY(!round.openWindow()); // nothing more to open in a lost game

    // With wrong guesses before (the key is then past the table): the same grade.
    round.start();
    round.choose("Watykan");
    round.check();
    for (int i = 0; i < 36; ++i)
        round.openWindow();
    QVERIFY(round.lost());
    QCOMPARE(round.grade(), QStringLiteral("Niedostateczny (1)"));
    QVERIFY(round.summary().contains("Otwartych okienek: 36 z 36\r\nBłędnych wskazań: 1\r\n"));

    round.stop();
    QVERIFY(!round.running());
    QCOMPARE(round.closedWindows(), 36);
    QCOMPARE(round.wrongGuesses(), 0);
}

void TestGuessRound::timeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("59") << 59 << "0 min 59 sek";
    QTest::newRow("60") << 60 << "1 min 0 sek";
    QTest::newRow("61") << 61 << "1 min 1 sek";
    QTest::newRow("3600") << 3600 << "60 min 0 sek";
}

void TestGuessRound::timeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    GuessRound round;
    round.start();
    for (int i = 0; i < seconds; ++i)
        round.tick();
    QCOMPARE(round.timeText(), text);
    QVERIFY(round.summary().contains("Czas test: " + text + "\r\n"));
    QCOMPARE(round.record("x").time, text);
}

void TestGuessRound::nameFile()
{
    TestEnvironment env;
    bool found = true;
    QVERIFY(GuessRound::readNames(&found).isEmpty());
    QVERIFY(!found);

    // Every line is an entry, an empty one too; the name is matched in any letter case.
    env.writeBytes("MIASTA.DAT", QByteArray("Watykan\r\n\r\n\xa3uk triumfalny - Pary\xbf\r\nLuwr - Pary\xbf"));
    QCOMPARE(GuessRound::readNames(&found), QStringList({"", "Luwr - Paryż", "Łuk triumfalny - Paryż", "Watykan"}));
    QVERIFY(found);
}

void TestGuessRound::shippedNameFileHoldsTheTable()
{
    QStringList lines;
    QVERIFY(TextFile::readLines(QStringLiteral(ORBIVO_DATA_DIR "/Miasta.dat"), &lines));
    QCOMPARE(lines.size(), Landmarks::Count);
    for (int i = 0; i < Landmarks::Count; ++i)
        QCOMPARE(lines.count(Landmarks::name(i)), 1);
    QFile raw(QStringLiteral(ORBIVO_DATA_DIR "/Miasta.dat"));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    QCOMPARE(bytes.count("\r\n"), Landmarks::Count);
    QVERIFY(bytes.contains("Statu\xb3" "a wolno\x9c" "ci\r\n")); // cp1250
}

QTEST_GUILESS_MAIN(TestGuessRound)
#include "tst_guessround.moc"
