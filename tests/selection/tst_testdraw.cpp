// The random draw without its window: the generator, the all-tests list and its ranges, the
// draw's rules.
#include "doubles.h"

#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "selection/alltests.h"
#include "selection/randomgenerator.h"
#include "selection/testdraw.h"

#include <QtTest>

using AllTests::Range;

// Checks the draw logic from the bottom up: first the number generator, then the row list and its
// range pools, then TestDraw, which picks a title from a pool. Expected values are fixed numbers
// and titles, so a change in the generator's arithmetic or in the order of the first catalogue
// shows up here.
class TestTestDraw : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots, their data functions included, so the fixed sizes and
    // titles below are compared with the shipped catalogue.
    void initTestCase() { useShippedCatalogue(); }
    void generatorFollowsTheRunTimeFormula();
    void poolsOfTheRanges_data();
    void poolsOfTheRanges();
    void everyRowStartsACommandOfItsOwn();
    void neverTheSameTitleTwiceInARow_data();
    void neverTheSameTitleTwiceInARow();
    void chosenRangeDrawsOnlyTheSelection();
    void singleCandidateAlreadyDrawnIsKept();
    void rangeChangeForgetsTheDrawnTitle();
};

void TestTestDraw::generatorFollowsTheRunTimeFormula()
{
    // seed := seed * 134775813 + 1 (mod 2^32); index := (seed * n) >> 32.
    RandomGenerator g(12345);
    // Pairs of n and the index expected for it. For the first, 12345 * 134775813 + 1 =
    // 1663807411486, which is 1655067934 mod 2^32; 1655067934 * 56 >> 32 is 21.
    const QList<QPair<quint32, quint32>> expected = {
        {56, 21}, {56, 16}, {56, 4}, {8, 4}, {2, 1}, {1000, 341}, {7, 3}};
    const QList<quint32> seeds = {1655067934u, 1242767767u, 342459380u, 2377737157u, 2721613530u,
                                  1467157059u, 1889648464u};
    for (int i = 0; i < expected.size(); ++i) {
        // below() advances the seed once and takes the index from the new seed, so the seed is
        // read after the call. The entries form one chain and cannot be reordered.
        QCOMPARE(g.below(expected.at(i).first), expected.at(i).second);
        QCOMPARE(g.seed(), seeds.at(i));
    }
    // The seed wraps around at 2^32; the index stays below n.
    g.setSeed(0xffffffffu);
    // 0xffffffff counts as -1 in 32 bits, so the new seed is 2^32 - 134775812 = 4160191484, and
    // 4160191484 * 56 >> 32 is 54.
    QCOMPARE(g.below(56), 54u);
    QCOMPARE(g.seed(), 4160191484u);
    g.setSeed(0);
    QCOMPARE(g.below(100), 0u); // seed 1
    QCOMPARE(g.below(100), 3u); // seed 134775814
}

void TestTestDraw::poolsOfTheRanges_data()
{
    // The range is passed as an int and cast back in the test; the same number also serves as an
    // index into Catalogue::drawRanges().
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    // The ten ranges from Poland to various add up to 8 + 7 + 4 + 3 + 3 + 3 + 4 + 2 + 7 + 8 = 49
    // tests; the seven series bring this pool to 56.
    QTest::newRow("all") << int(Range::All) << 56 << "Test: Polska - Największe miasta" << "Test: Wszystko o Różnych pytaniach";
    QTest::newRow("Poland") << int(Range::Poland) << 8 << "Test: Polska - Największe miasta" << "Test: Polska - Krainy geograficzne";
    QTest::newRow("Europe") << int(Range::Europe) << 7 << "Test: Europa - Stolice" << "Test: Europa - Rzeki i Jeziora";
    QTest::newRow("North America") << int(Range::NorthAmerica) << 4 << "Test: Ameryka PN - Góry i Szczyty" << "Test: Ameryka PN - Rzeki i Jeziora";
    QTest::newRow("South America") << int(Range::SouthAmerica) << 3 << "Test: Ameryka PD - Stolice" << "Test: Ameryka PD - Rzeki i Jeziora";
    QTest::newRow("Asia") << int(Range::Asia) << 3 << "Test: Azja - Państwa" << "Test: Azja - Rzeki i Jeziora";
    QTest::newRow("Africa") << int(Range::Africa) << 3 << "Test: Afryka - Góry i Szczyty" << "Test: Afryka - Państwa";
    QTest::newRow("Australia") << int(Range::Australia) << 4 << "Test: Australia - Największe miasta" << "Test: Australia - Rzeki i Jeziora";
    QTest::newRow("Antarctica") << int(Range::Antarctica) << 2 << "Test: Antarktyda - Lodowce i Szczyty" << "Test: Antarktyda - Stacje badawcze";
    QTest::newRow("World") << int(Range::World) << 7 << "Test: Świat - Kontynenty" << "Test: Świat - Prądy morskie";
    QTest::newRow("various") << int(Range::Various) << 8 << "Test: Różne - Flagi państw Cz. 1" << "Test: Różne - Pojęcia geograficzne Cz.2";
    // The chosen range has the same pool as all tests, since the user selects from the complete
    // list.
    QTest::newRow("chosen") << int(Range::Chosen) << 56 << "Test: Polska - Największe miasta" << "Test: Wszystko o Różnych pytaniach";
}

void TestTestDraw::poolsOfTheRanges()
{
    // The table holds the first catalogue's tests and series; the tests added since belong to
    // the same ranges and come after the first tests, before the series.
    QFETCH(int, range);
    QFETCH(int, size);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList pool = AllTests::pool(Range(range));
    QStringList seedTests, added, series;
    for (const QString &title : pool) {
        // byTitle() gives null for an unknown title, so each pool title must lead back to a row. A
        // row whose test() is null is a series.
        const AllTests::Row *row = AllTests::byTitle(title);
        QVERIFY2(row, qPrintable(title));
        const TestEntry *test = row->test();
        (!test ? series : isSeedCode(test->code) ? seedTests : added) << title;
    }
    // Later additions are left out here, so the table's sizes and end titles keep holding when the
    // catalogue grows.
    const QStringList seed = seedTests + series;
    QCOMPARE(seed.size(), size);
    QCOMPARE(seed.first(), first);
    QCOMPARE(seed.last(), last);
    // Putting the three groups back together must give the pool itself, which fixes their order:
    // first tests, additions, series.
    QCOMPARE(pool, seedTests + added + series);
    // Range values index this list, so the enum and the catalogue's draw ranges must stay in the
    // same order.
    const Catalogue::DrawRange &r = Catalogue::drawRanges().at(range);
    QStringList addedOfTheRange;
    for (const TestEntry &t : Catalogue::tests()) {
        // An added test belongs to the pool if it is marked as drawn and the range either is not
        // tied to a region or names the test's own region.
        if (!isSeedCode(t.code) && t.drawn
            && (r.pool != Catalogue::DrawRange::Pool::Region || r.region == QString::fromUtf8(t.region)))
            addedOfTheRange << QString::fromUtf8(t.listTitle);
    }
    QCOMPARE(added, addedOfTheRange);
    // A repeated title would make the set smaller than the list.
    QCOMPARE(QSet<QString>(pool.begin(), pool.end()).size(), pool.size());
}

void TestTestDraw::everyRowStartsACommandOfItsOwn()
{
    // The catalogue's tests first, each once (rows 1 to 49 the first tests 10 to 58, then the
    // tests added since); the seven series in order last.
    const QList<AllTests::Row> &rows = AllTests::rows();
    const int singles = Catalogue::tests().size();
    QCOMPARE(rows.size(), singles + Catalogue::series().size());
    QSet<QString> keys;
    for (int i = 0; i < singles; ++i) {
        const TestEntry *entry = rows.at(i).test();
        QVERIFY2(entry, rows.at(i).title);
        // series() is 0 for a single test, which is why the series themselves are numbered from 1.
        QCOMPARE(rows.at(i).series(), 0);
        QCOMPARE(isSeedCode(entry->code), i < 49);
        keys.insert(entry->keyText());
        // The draw's title is the catalogue's, except where the catalogue words it otherwise.
        const QMap<QString, QString> worded = {
            {"Test: Polska - Długości granic sąsiadów", "Test: Polska - Granice sąsiadów"},
            {"Test: Różne - Flagi państw Cz. 1", "Test: Różne - Flagi państw"}};
        // value() falls back to the row's own title, so only the two titles in the map may differ:
        // the draw's "Flagi państw Cz. 1" is "Flagi państw" in the catalogue.
        QCOMPARE(entry->titleText(), worded.value(rows.at(i).titleText(), rows.at(i).titleText()));
    }
    // As many different keys as single rows means that no test is listed twice.
    QCOMPARE(keys.size(), singles);
    QCOMPARE(Catalogue::series().size(), 7);
    for (int i = singles; i < rows.size(); ++i) {
        QVERIFY(!rows.at(i).test());
        // The first series row gives 1 and the last of the seven gives 7.
        QCOMPARE(rows.at(i).series(), i - singles + 1);
    }
    QCOMPARE(AllTests::byTitle("Test: Wszystko o Różnych pytaniach")->series(), 7);
    QVERIFY(!AllTests::byTitle("test: wszystko o różnych pytaniach")); // loading compares exactly
}

void TestTestDraw::neverTheSameTitleTwiceInARow_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("counter"); // the real counter, or a seed that never changes
    QTest::newRow("Antarctica, counter") << int(Range::Antarctica) << true;
    QTest::newRow("Antarctica, fixed seed") << int(Range::Antarctica) << false;
    QTest::newRow("Asia, fixed seed") << int(Range::Asia) << false;
    QTest::newRow("all, counter") << int(Range::All) << true;
}

void TestTestDraw::neverTheSameTitleTwiceInARow()
{
    QFETCH(int, range);
    QFETCH(bool, counter);
    // The fixed source returns 7 on each call, so a draw cannot count on a changing seed to avoid
    // the title before it.
    TestDraw draw = counter ? TestDraw() : TestDraw([] { return 7u; });
    draw.setRange(Range(range));
    // Right after setRange() this is the placeholder text, which is not in the pool, so the first
    // draw passes the comparison too.
    QString before = draw.drawnTitle();
    QSet<QString> seen;
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(draw.draw(), TestDraw::Result::Drawn);
        QVERIFY(draw.drawnTitle() != before);
        QVERIFY(draw.pool().contains(draw.drawnTitle()));
        // Outside the chosen range the whole pool is counted as candidates.
        QCOMPARE(draw.lastCount(), draw.pool().size());
        before = draw.drawnTitle();
        seen.insert(before);
    }
    // Asia with the fixed seed gets no check on variety, as an unchanging seed need not reach more
    // than two titles.
    if (Range(range) == Range::Antarctica)
        QCOMPARE(seen.size(), 2); // alternates between its two titles
    else if (counter)
        QVERIFY(seen.size() > 2);
}

void TestTestDraw::chosenRangeDrawsOnlyTheSelection()
{
    TestDraw draw;
    draw.setRange(Range::Chosen);
    QCOMPARE(draw.draw(), TestDraw::Result::NothingSelected);
    QCOMPARE(draw.lastCount(), 0);
    QVERIFY(!draw.hasDrawn());

    // The numbers are positions in pool(), counted from 0; 55 is valid because the pool has at
    // least 56 titles.
    draw.setSelected({2, 16, 55});
    const QStringList chosen = {draw.pool().at(2), draw.pool().at(16), draw.pool().at(55)};
    for (int i = 0; i < 30; ++i) {
        QCOMPARE(draw.draw(), TestDraw::Result::Drawn);
        QVERIFY(chosen.contains(draw.drawnTitle()));
        QCOMPARE(draw.lastCount(), 3);
    }
    // Nothing selected again: the title drawn before stays.
    const QString kept = draw.drawnTitle();
    // Unlike setRange(), changing the selection does not reset the drawn title, and a draw that
    // finds nothing selected leaves it alone.
    draw.setSelected({});
    QCOMPARE(draw.draw(), TestDraw::Result::NothingSelected);
    QCOMPARE(draw.drawnTitle(), kept);
}

void TestTestDraw::singleCandidateAlreadyDrawnIsKept()
{
    TestDraw draw([] { return 1u; });
    draw.setRange(Range::Chosen);
    // Position 7 is the eighth and last of the first Polish tests, which gives the title below.
    draw.setSelected({7});
    QCOMPARE(draw.draw(), TestDraw::Result::Drawn);
    QCOMPARE(draw.drawnTitle(), QStringLiteral("Test: Polska - Krainy geograficzne"));
    QCOMPARE(draw.draw(), TestDraw::Result::Kept); // ends at once, the title stays
    QCOMPARE(draw.drawnTitle(), QStringLiteral("Test: Polska - Krainy geograficzne"));
}

void TestTestDraw::rangeChangeForgetsTheDrawnTitle()
{
    TestDraw draw;
    QVERIFY(!draw.hasDrawn());
    QCOMPARE(draw.drawnTitle(), QStringLiteral("Jeszcze nie losowano testu"));
    draw.setRange(Range::Poland);
    draw.draw();
    QVERIFY(draw.hasDrawn());
    // Setting the range that is already active still resets the title; there is no shortcut for an
    // unchanged range.
    draw.setRange(Range::Poland);
    QVERIFY(!draw.hasDrawn());
    QVERIFY(draw.selected().isEmpty());
}

// Runs without a QApplication, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestTestDraw)
#include "tst_testdraw.moc"
