// The results as the viewer and the filter read them: records of seven lines, the viewer's
// sort order, the grade icons, the three filters, the test search and the filtered copy.

#include "doubles.h"

#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "results/resultsfile.h"
#include "results/resultsfilter.h"
#include "results/resultstablemodel.h"
#include "results/resultstore.h"

#include <QtTest>

namespace {
// Puts one record in file form, in the order user, title, time, tasks, good, bad, grade. The time,
// the 17 tasks and the 2 bad answers are the same in each record, so tests tell records apart by
// the texts they pass in.
QByteArray record(const QString &user, const QString &title, const QString &grade, const QString &good = "15")
{
    return TextFile::joinLines({user, title, "2 min 5 sek", "17", good, "2", grade});
}

// Results of several pupils and tests, with a last record cut short.
ResultStore sampleStore()
{
    // The filter tests name these records by position, 0 to 6, so a record put in anywhere but at
    // the end shifts their expected rows. Records 0 and 1 have users differing only in letter
    // case; 1 and 2 have flag titles differing only in the ending "Cz. 2".
    ResultStore store;
    store.setBytes(record("Anna Nowak", "Test: Polska - Największe miasta", "Bardzo dobry minus (5-)")
                   + record("anna nowak", "Test: Różne - Flagi państw", "Dobry (4)")
                   + record("Jan Kowalski", "Test: Różne - Flagi państw Cz. 2", "Mierny (2)")
                   + record("Jan Kowalski", "Test: Wszystko o Ameryce PN i PD", "Mierny minus (2-)")
                   + record("Ewa Żak", "Test: Odgadnij miejsce na ziemi", "Mierny z dwoma (2=)")
                   + record("Ewa Żak", "Test: Polska - Granice sąsiadów", "Bardzo dobry (5)")
                   + TextFile::joinLines({"Piotr", "Test: Świat - Góry"}));
    return store;
}

// Turns a list of row numbers, such as sortedBy() returns, into the texts of column c in that
// order, so that a sort can be compared with plain strings.
QStringList column(const ResultStore &store, const std::vector<int> &rows, int c)
{
    QStringList out;
    for (int r : rows)
        out << store.text(r, c);
    return out;
}
} // namespace

// QtTest pairs each test with the slot of the same name ending in _data and runs it once per row
// added there, so the two names must change together.
class TestResultStore : public QObject
{
    Q_OBJECT
private slots:
    void readsRecordsOfSevenLines();
    void damagedFilesReadWithoutHarm();
    void sortsAsTheViewerDoes_data();
    void sortsAsTheViewerDoes();
    void gradeIconByFirstLetters_data();
    void gradeIconByFirstLetters();
    void filters_data();
    void filters();
    void filteredCopyHoldsWholeRecords();
    void searchTest_data();
    void searchTest();
    void reportLayout();
    void recordsReadAreTakenAgainUntilTheFileChanges();
};

void TestResultStore::readsRecordsOfSevenLines()
{
    const ResultStore store = sampleStore();
    // Six whole records make 42 lines and the cut one adds 2. The 44 lines count as 7 records, as
    // the incomplete rest is kept as a record of its own.
    QCOMPARE(store.count(), 7);
    QCOMPARE(store.text(4, ResultStore::User), QStringLiteral("Ewa Żak"));
    QCOMPARE(store.text(5, ResultStore::Title), QStringLiteral("Test: Polska - Granice sąsiadów"));
    QCOMPARE(store.text(5, ResultStore::Grade), QStringLiteral("Bardzo dobry (5)"));
    // The last record was cut short: its missing lines read as empty texts.
    QCOMPARE(store.text(6, ResultStore::Title), QStringLiteral("Test: Świat - Góry"));
    // Time to Grade are the five columns the cut record lacks; asking for them must give an empty
    // text, not read past the end of the bytes.
    for (int c = ResultStore::Time; c < ResultStore::ColumnCount; ++c)
        QCOMPARE(store.text(6, c), QString());

    // Line feeds without CR and a last line without an end read the same.
    ResultStore bare;
    bare.setBytes("Jan\nTest: A\n1 min 0 sek\n3\n2\n1\nDobry (4)");
    QCOMPARE(bare.count(), 1);
    QCOMPARE(bare.text(0, ResultStore::Grade), QStringLiteral("Dobry (4)"));
    QCOMPARE(bare.text(0, ResultStore::User), QStringLiteral("Jan"));
    ResultStore empty;
    // No bytes must mean no records, not one record of seven empty fields.
    empty.setBytes(QByteArray());
    QCOMPARE(empty.count(), 0);
    TestEnvironment env;
    QVERIFY(empty.load(env.path("Wyniki.ovw"))); // missing: no records, no failure
    QCOMPARE(empty.count(), 0);
}

void TestResultStore::damagedFilesReadWithoutHarm()
{
    // Bytes that are no cp1250 letters, NULs and a line of two megabytes.
    QByteArray bytes = record("Ola", "Test: X", "Dobry (4)");
    // The length 5 is given because the third byte is NUL: built from the literal alone, the array
    // would end after two bytes. The broken bytes become the user of record 1 and the two-megabyte
    // line its title; its other five lines are missing.
    bytes += QByteArray("\x81\x83\x00\x98\xff", 5) + "\r\n" + QByteArray(2 << 20, 'x') + "\r\n";
    ResultStore store;
    store.setBytes(bytes);
    QCOMPARE(store.count(), 2);
    // The store keeps the long line whole, one character for each byte; only the model shortens it
    // for display.
    QCOMPARE(store.text(1, ResultStore::Title).size(), 2 << 20);
    ResultsTableModel model;
    model.setStore(store);
    const QString shown = model.data(model.index(1, ResultStore::Title)).toString();
    QVERIFY(shown.size() < 400); // shown cut, never laid out whole
    // Sorting by user compares the line holding the NUL and the odd bytes; both rows must still be
    // there afterwards.
    model.sortByColumn(ResultStore::User);
    QCOMPARE(model.rowCount(), 2);
}

void TestResultStore::sortsAsTheViewerDoes_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("sorted");
    // Compared character by character, "12" comes before "3" because '1' is less than '3'; a
    // numeric sort would give 3, 9, 10, 12.
    QTest::newRow("numbers as text") << QStringList{"3", "12", "9", "10"} << QStringList{"10", "12", "3", "9"};
    // "1 min" comes before "10 min" since the space (0x20) is less than '0' (0x30), and "10 min"
    // before "9 min" since '1' is less than '9'.
    QTest::newRow("times as text") << QStringList{"10 min 0 sek", "9 min 5 sek", "1 min 59 sek"}
                                   << QStringList{"1 min 59 sek", "10 min 0 sek", "9 min 5 sek"};
    // a to z without regard to case; Polish letters by their cp1250 value, after z
    // (Ł 0xA3, Ż 0xAF, ą 0xB9, ś 0x9C).
    QTest::newRow("letters") << QStringList{"Żak", "zenon", "Łukasz", "Adam", "bartek", "śliwa"}
                             << QStringList{"Adam", "bartek", "zenon", "śliwa", "Łukasz", "Żak"};
    // Ą is 0xA5 and ą is 0xB9 in cp1250, so the capital goes first. Were they folded together, the
    // two would tie and stay in file order, with "ąb" first.
    QTest::newRow("Polish capitals not folded") << QStringList{"ąb", "Ąb"} << QStringList{"Ąb", "ąb"};
    // The three spellings of "ala" fold to one key, so the sort must be stable; "Ab" goes ahead of
    // them because b is before l.
    QTest::newRow("equal keys keep file order") << QStringList{"ala", "ALA", "Ala", "Ab"}
                                                << QStringList{"Ab", "ala", "ALA", "Ala"};
    // A text that is the beginning of another goes before it; the other two are decided only at
    // the G and O after the dash.
    QTest::newRow("long common beginning") << QStringList{"Test: Świat - Oceany", "Test: Świat - Góry", "Test: Świat"}
                                           << QStringList{"Test: Świat", "Test: Świat - Góry", "Test: Świat - Oceany"};
    // Texts alike in their first 24 bytes, told apart (or found equal) after them.
    QTest::newRow("alike past 24 bytes")
        << QStringList{"Test: Wszystko o Polsce [B]", "Test: Wszystko o Polsce [a]", "test: wszystko o polsce [A]",
                       "Test: Wszystko o Polsce [Obecny]", "Test: Wszystko o Polsce [Obe", "Test: Wszystko o Polsce "}
        << QStringList{"Test: Wszystko o Polsce ", "Test: Wszystko o Polsce [a]", "test: wszystko o polsce [A]",
                       "Test: Wszystko o Polsce [B]", "Test: Wszystko o Polsce [Obe", "Test: Wszystko o Polsce [Obecny]"};
}

void TestResultStore::sortsAsTheViewerDoes()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, sorted);
    // The same values are tried in each of the columns, because one ordering rule holds for all of
    // them, counts and times included.
    for (int c = 0; c < ResultStore::ColumnCount; ++c) {
        QByteArray bytes;
        for (const QString &v : values) {
            // The other fields are all "x", so a sort by the wrong column would find only ties and
            // could not produce the expected order.
            QStringList lines(ResultStore::ColumnCount, QStringLiteral("x"));
            lines[c] = v;
            bytes += TextFile::joinLines(lines);
        }
        ResultStore store;
        store.setBytes(bytes);
        // sortedBy() returns row numbers and leaves the records where they are; column() looks up
        // the texts behind them.
        QCOMPARE(column(store, store.sortedBy(c), c), sorted);
    }
}

void TestResultStore::gradeIconByFirstLetters_data()
{
    QTest::addColumn<QString>("grade");
    // Image numbers run from 0 to 3, with the two best grades sharing 0 and the two lowest sharing
    // 3; -1 means no icon.
    QTest::addColumn<int>("image");
    QTest::newRow("Celujący") << "Celujący (6)" << 0;
    QTest::newRow("Bardzo dobry plus") << "Bardzo dobry plus (5+)" << 0;
    QTest::newRow("Dobry") << "Dobry minus (4-)" << 1;
    QTest::newRow("Dostateczny") << "Dostateczny (3)" << 2;
    QTest::newRow("Mierny") << "Mierny (2)" << 3;
    QTest::newRow("Niedostateczny") << "Niedostateczny (1)" << 3;
    QTest::newRow("small letter") << "dobry (4)" << -1;
    QTest::newRow("other") << "Świetny" << -1;
    // Two letters cannot tell Dobry (1) from Dostateczny (2), so a text this short gets no icon.
    QTest::newRow("short") << "Do" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestResultStore::gradeIconByFirstLetters()
{
    QFETCH(QString, grade);
    QFETCH(int, image);
    // gradeImage() works on the encoded bytes of the file, not on a QString, so the grade is
    // encoded first.
    QCOMPARE(ResultsTableModel::gradeImage(TextFile::encode(grade)), image);
}

void TestResultStore::filters_data()
{
    using Kind = ResultsFilter::Kind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    // The positions in sampleStore() that the filter must return, in file order.
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("user, letter case counts") << int(Kind::User) << "Anna Nowak" << QList<int>{0};
    QTest::newRow("user, Polish letters") << int(Kind::User) << "Ewa Żak" << QList<int>{4, 5};
    // The whole name must match: the beginning of a user's name finds nothing, although records 4
    // and 5 start with it.
    QTest::newRow("user, unknown") << int(Kind::User) << "Ewa" << QList<int>{};
    QTest::newRow("grade Mierny, every form") << int(Kind::Grade) << "Mierny" << QList<int>{2, 3, 4};
    // Records 0 and 5 contain "dobry" inside "Bardzo dobry", so a search anywhere in the grade
    // would wrongly find them too.
    QTest::newRow("grade Dobry, not Bardzo dobry") << int(Kind::Grade) << "Dobry" << QList<int>{1};
    QTest::newRow("grade Bardzo dobry") << int(Kind::Grade) << "Bardzo dobry" << QList<int>{0, 5};
    QTest::newRow("test by its choice") << int(Kind::Test) << "Test: Polska - Największe miasta" << QList<int>{0};
    // Choices worded differently from what their tests write still find their results, and
    // only theirs.
    QTest::newRow("flags part 1") << int(Kind::Test) << "Test: Różne - Flagi państw Cz. 1" << QList<int>{1};
    // The counterpart of the row above: record 1, whose title names no part, belongs to part 1 and
    // must not turn up here.
    QTest::newRow("flags part 2") << int(Kind::Test) << "Test: Różne - Flagi państw Cz. 2" << QList<int>{2};
    QTest::newRow("borders") << int(Kind::Test) << "Test: Polska - Długości granic sąsiadów" << QList<int>{5};
    // The choice has "Pn i Pd" where the record has "PN i PD", so an exact comparison of the two
    // texts would miss record 3.
    QTest::newRow("series") << int(Kind::Test) << "Test: Wszystko o Ameryce Pn i Pd" << QList<int>{3};
    QTest::newRow("game") << int(Kind::Test) << "Test: Odgadnij miejsce na ziemi" << QList<int>{4};
    // The title alone decides, so a record without its last five lines is found as well.
    QTest::newRow("cut-short record") << int(Kind::Test) << "Test: Świat - Góry" << QList<int>{6};
}

void TestResultStore::filters()
{
    QFETCH(int, kind);
    QFETCH(QString, entry);
    QFETCH(QList<int>, found);
    const std::vector<int> rows = ResultsFilter::matching(sampleStore(), ResultsFilter::Kind(kind), entry);
    QCOMPARE(QList<int>(rows.begin(), rows.end()), found);
}

void TestResultStore::filteredCopyHoldsWholeRecords()
{
    TestEnvironment env;
    const ResultStore store = sampleStore();
    // Record 6 has only two lines and is filled up with five empty ones, giving 14 lines in all.
    // Without them, a record written after it would be read out of step.
    QVERIFY(ResultsFilter::writeTmp(store, {1, 6}));
    QCOMPARE(env.readLines("tmp.ovw"), (QStringList{"anna nowak", "Test: Różne - Flagi państw", "2 min 5 sek", "17",
                                                     "15", "2", "Dobry (4)", "Piotr", "Test: Świat - Góry", "", "",
                                                     "", "", ""}));
    // An empty selection must leave no lines of the previous copy behind, or the old results would
    // pass for the new ones.
    QVERIFY(ResultsFilter::writeTmp(store, {}));
    QCOMPARE(env.readLines("tmp.ovw"), QStringList());
    // Every test choice of the list, and only those: the catalogue's tests, its series and the
    // photo game.
    QCOMPARE(ResultsFilter::testChoices().size(), Catalogue::tests().size() + Catalogue::series().size() + 1);
}

void TestResultStore::searchTest_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("found");
    // The bare prefix fits every choice beginning with it, and the result is the default one.
    QTest::newRow("cancelled: the default") << "Test: " << "Test: Polska - Największe miasta";
    // The answer need only be the beginning of a title, and "Test: " may be left out: "Europa - W"
    // is enough to reach "Test: Europa - Wyspy".
    QTest::newRow("without the prefix") << "Europa - W" << "Test: Europa - Wyspy";
    QTest::newRow("a to z folded") << "test: europa - p" << "Test: Europa - Państwa";
    QTest::newRow("TEST in capitals") << "TEST: Świat - Góry" << "Test: Świat - Góry";
    // Only a to z are folded, so ś does not match Ś and nothing is found, while the row above
    // succeeds with its Ś typed as a capital.
    QTest::newRow("Polish capital not folded") << "test: świat - góry" << "";
    QTest::newRow("series") << "Wszystko o Ś" << "Test: Wszystko o Świecie";
    QTest::newRow("no such test") << "Mars" << "";
}

void TestResultStore::searchTest()
{
    QFETCH(QString, answer);
    QFETCH(QString, found);
    const int index = ResultsFilter::searchTest(answer);
    // A negative index means not found and is turned into the empty text of the table; it must be
    // tested before at(), which needs a valid index.
    QCOMPARE(index < 0 ? QString() : ResultsFilter::testChoices().at(index), found);
}

void TestResultStore::reportLayout()
{
    ResultStore store;
    store.setBytes(record("Łucja", "Test: Świat - Góry", "Dobry (4)"));
    const QString expected = QStringLiteral(
        "        Orbivo [KLIENT]\n"
        "        Wyniki zapisanych testów\n"
        "        ----------------------------\n"
        "          Użytkownik: Łucja\n"
        "          Nazwa testu: Test: Świat - Góry\n"
        "          Czas wykonywania testu: 2 min 5 sek\n"
        "          W sumie zadań: 17\n"
        "          Dobrych odpowiedzi: 15\n"
        "          Złych odpowiedzi: 2\n"
        "          Ocena: Dobry (4)\n"
        "          -------------------------------\n");
    // The comparison is exact, so the indents, both rules and the final line feed are part of the
    // layout. The title keeps its own "Test: " after the label.
    QCOMPARE(store.report(), expected);
}

void TestResultStore::recordsReadAreTakenAgainUntilTheFileChanges()
{
    TestEnvironment env;
    env.writeBytes("Wyniki.ovw", record("Ola", "Test: X", "Dobry (4)") + record("Ewa", "Test: Y", "Mierny (2)"));
    const QString path = env.path("Wyniki.ovw");
    // The address of the viewer's bytes serves as the evidence: a QByteArray shares its buffer
    // between copies, so an equal address means the same data was taken again. constData() is used
    // because it does not detach a copy.
    const char *read = nullptr;
    {
        ResultStore viewer;
        QVERIFY(viewer.load(path));
        read = viewer.bytes().constData();
        ResultStore other;
        QVERIFY(other.load(path));
        QCOMPARE(other.bytes().constData(), read); // held by the viewer: not read again
        // Must come before the viewer goes out of scope, while its bytes are still held; the load
        // after the block then finds them.
        ResultStore::keepForNextLoad(viewer);
    } // the viewer closes, the filter window opens
    ResultStore filter;
    QVERIFY(filter.load(path));
    QCOMPARE(filter.bytes().constData(), read);
    QCOMPARE(filter.count(), 2);
    // Appending goes to the same file through ResultsFile, so the bytes kept from before are out
    // of date and the next load must not take them.
    QVERIFY(ResultsFile::append({"Jan", "Test: Z", "1 min 0 sek", "3", "2", "1", "Dobry (4)"}));
    ResultStore after; // the file changed: read again
    QVERIFY(after.load(path));
    QCOMPARE(after.count(), 3);
    QCOMPARE(after.text(2, ResultStore::User), QStringLiteral("Jan"));
    // A store already loaded keeps the two records it read; the append shows only in stores loaded
    // after it.
    QCOMPARE(filter.count(), 2);
}

// Supplies main(). The moc output is included below it because the Q_OBJECT class is declared in
// this source file, not in a header.
QTEST_MAIN(TestResultStore)
#include "tst_resultstore.moc"
