#include "quiz/grades.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// The grade table of a single test, one row per marker count: good answers (or a range of
// them), the grade text and the icon (C celujacy, B bdb, D dst, N ndst).
const char *const Rows = R"table(
1 | 1: "Bardzo dobry (5)" B; 0: "Niedostateczny (2)" N
2 | 2: "Bardzo dobry (5)" B; 1: "Mierny (2)" N; 0: "Niedostateczny (1)" N
3 | 3: "Bardzo dobry (5)" B; 2: "Dostateczny (3)" D; 1: "Mierny (2)" N; 0: "Niedostateczny (1)" N
4 | 4: "Bardzo dobry (5)" B; 3: "Dostateczny (3)" D; 2: "Mierny (2)" N; 0 to 1: "Niedostateczny (1)" N
5 | 5: "Bardzo dobry (5)" B; 4: "Dobry plus (4+)" B; 3: "Dostateczny(3)" D; 2: "Mierny (2)" D; 0 to 1: "Niedostateczny (1)" N
6 | 6: "Bardzo dobry (5)" B; 5: "Dobry (4)" B; 4: "Dostateczny (3)" D; 3: "Mierny  (2)" D; 0 to 2: "Niedostateczny (1)" N
7 | 7: "Bardzo dobry (5)" B; 6: "Dobry (4)" B; 5: "Dostateczny plus (3+)" D; 4: "Dostateczny minus (3-)" D; 3: "Mierny minus  (2-)" N; 0 to 2: "Niedostateczny (1)" N
8 | 8: "Bardzo dobry (5)" B; 7: "Bardzo dobry minus (5-)" B; 6: "Dostateczny (3)" D; 5: "Dostateczny minus (3-)" D; 4: "Mierny plus (2+)" N; 3: "Mierny (2)" N; 2: "Mierny z dwoma (2=)" N; 0 to 1: "Niedostateczny (1)" N
9 | 9: "Bardzo dobry (5)" B; 8: "Dobry plus (4+)" B; 7: "Dobry (4)" B; 6: "Dostateczny plus (3+)" D; 5: "Dostateczny minus (3-)" D; 4: "Mierny (2)" N; 0 to 3: "Niedostateczny (1)" N
10 | 10: "Celujący (6)" C; 9: "Bardzo dobry (5)" B; 8: "Dobry (4)" B; 7: "Dostateczny plus (3+)" D; 6: "Dostateczny minus (3-)" D; 5: "Mierny (2)" N; 0 to 4: "Niedostateczny (1)" N
11 | 11: "Celujący (6)" C; 10: "Bardzo dobry (5)" B; 9: "Dobry plus (4+)" B; 7 to 8: "Dostateczny (3)" D; 6: "Mierny plus (2+)" N; 5: "Mierny minus (2-)" N; 0 to 4: "Niedostateczny (1)" N
12 | 12: "Celujący (6)" C; 11: "Bardzo dobry (5)" B; 10: "Dobry (4)" B; 9: "Dobry minus (4-)" B; 7 to 8: "Dostateczny (3)" D; 6: "Mierny (2)" N; 0 to 5: "Niedostateczny (1)" N
13 | 13: "Celujący (6)" C; 12: "Bardzo dobry (5)" B; 11: "Dobry plus (4+)" B; 10: "Dobry (4)" B; 9: "Dostateczny plus (3+)" D; 8: "Dostateczny minus (3-)" D; 6 to 7: "Mierny (2)" N; 0 to 5: "Niedostateczny (1)" N
14 | 14: "Celujący (6)" C; 13: "Bardzo dobry (5)" B; 11 to 12: "Dobry plus (4+)" B; 10: "Dobry minus (4-)" B; 9: "Dostateczny plus (3+)" D; 8: "Dostateczny (3)" D; 7: "Mierny (2)" N; 6: "Mierny minus (2-)" N; 0 to 5: "Niedostateczny (1)" N
15 | 15: "Celujący (6)" C; 14: "Bardzo dobry (5)" B; 13: "Dobry plus (4+)" B; 12: "Dobry (4)" B; 11: "Dobry minus (4-)" B; 10: "Dostateczny plus (3+)" D; 8 to 9: "Dostateczny (3)" D; 7: "Mierny plus (2+)" N; 6: "Mierny minus (2-)" N; 0 to 5: "Niedostateczny (1)" N
16 | 16: "Celujący (6)" C; 15: "Bardzo dobry (5)" B; 14: "Dobry plus (4+)" B; 12 to 13: "Dobry (4)" B; 11: "Dobry minus (4-)" B; 10: "Dostateczny (3)" D; 8 to 9: "Mierny (2)" N; 7: "Mierny minus (2-)" N; 0 to 6: "Niedostateczny (1)" N
17 | 17: "Celujący (6)" C; 16: "Bardzo dobry (5)" B; 15: "Dobry plus (4+)" B; 14: "Dobry (4)" B; 13: "Dostateczny plus (3+)" D; 12: "Dostateczny (3)" D; 11: "Dostateczny minus (3-)" D; 9 to 10: "Mierny (2)" N; 8: "Mierny minus (2-)" N; 0 to 7: "Niedostateczny (1)" N
)table";

QString iconFile(const QString &letter)
{
    static const QHash<QString, QString> files = {
        {"C", "celujacy.ico"}, {"B", "bdb.ico"}, {"D", "dst.ico"}, {"N", "ndst.ico"}};
    return files.value(letter);
}
} // namespace

class TestGrades : public QObject
{
    Q_OBJECT
private slots:
    void wholeTable_data();
    void wholeTable();
    void outsideTheTable();
    void timeText_data();
    void timeText();
};

void TestGrades::wholeTable_data()
{
    QTest::addColumn<int>("markers");
    QTest::addColumn<int>("good");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");
    const QRegularExpression cell(QStringLiteral("(\\d+)(?: to (\\d+))?: \"([^\"]+)\" ([CBDN])"));
    for (const QString &row : QString::fromUtf8(Rows).split('\n', Qt::SkipEmptyParts)) {
        const int markers = row.section(QStringLiteral(" | "), 0, 0).toInt();
        QSet<int> seen;
        for (const QString &entry : row.section(QStringLiteral(" | "), 1).split(QStringLiteral("; "))) {
            const QRegularExpressionMatch m = cell.match(entry);
            QVERIFY2(m.hasMatch(), qPrintable(entry));
            const int from = m.captured(1).toInt();
            const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
            for (int good = from; good <= to; ++good) {
                seen.insert(good);
                QTest::addRow("N=%d good=%d", markers, good) << markers << good << m.captured(3) << iconFile(m.captured(4));
            }
        }
        QCOMPARE(seen.size(), markers + 1); // every number of good answers 0..N has its grade
    }
}

void TestGrades::wholeTable()
{
    QFETCH(int, markers);
    QFETCH(int, good);
    QFETCH(QString, text);
    QFETCH(QString, icon);
    const Grades::Grade g = Grades::forTest(markers, good);
    QCOMPARE(g.text, text);
    QCOMPARE(g.iconFile, icon);
}

void TestGrades::outsideTheTable()
{
    QVERIFY(Grades::forTest(0, 0).text.isEmpty());
    QVERIFY(Grades::forTest(18, 18).text.isEmpty());
    QVERIFY(Grades::forTest(5, 6).text.isEmpty());
    QVERIFY(Grades::forTest(5, -1).iconFile.isEmpty());
}

void TestGrades::timeText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0 min 0 sek";
    QTest::newRow("59") << 59 << "0 min 59 sek";
    QTest::newRow("60") << 60 << "1 min 0 sek";
    QTest::newRow("61") << 61 << "1 min 1 sek";
    QTest::newRow("135") << 135 << "2 min 15 sek";
    QTest::newRow("an hour") << 3600 << "60 min 0 sek";
}

void TestGrades::timeText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(Grades::timeText(seconds), text);
}

QTEST_MAIN(TestGrades)
#include "tst_grades.moc"
