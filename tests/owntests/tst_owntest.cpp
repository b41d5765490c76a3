// Teachers' own tests: the rules an own test must follow, editing with undo and redo, and the
// round trip editor -> files -> test loader.
#include "owntests/owntest.h"
#include "owntests/owntestdocument.h"
#include "owntests/owntestfiles.h"
#include "owntests/owntestlibrary.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "quiz/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A single colour is enough, since the checks here look at the picture's size and not at what it
// shows.
QImage plainMap(int w = 800, int h = 600)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xa8, 0xd0, 0xf0));
    return image;
}

// A valid test of n markers in a column down the map.
OwnTest validTest(int n = 5)
{
    OwnTest t;
    t.title = QStringLiteral("Rzeki Mazowsza");
    t.picture = plainMap(800, 17 * 32 + 20);
    const QStringList names = {"Wisła", "Bug", "Narew", "Pilica", "Świder", "Wkra", "Bzura", "Liwiec", "Rawka",
                               "Jeziorka", "Orzyc", "Omulew", "Skrwa", "Sona", "Mienia", "Utrata", "Zagożdżonka"};
    for (int k = 0; k < n; ++k)
        t.markers.append({names.at(k), QPoint(100, 20 + 32 * k), QPoint(300, 10 + 32 * k)});
    return t;
}

} // namespace

// Lets a whole OwnTest travel in a QVariant, which the data column in rules_data() needs. It has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(OwnTest)

class TestOwnTest : public QObject
{
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void undoRedo();
    void newMarkerBoxesStayApart();
    void roundTrip_data();
    void roundTrip();
    void refusedTestLeavesFolderAlone();
    void libraryListsAndSkipsDamaged();
};

void TestOwnTest::rules_data()
{
    QTest::addColumn<OwnTest>("test");
    QTest::addColumn<QString>("problem"); // empty: valid

    // One and 17 are the two ends of the allowed range of marker counts.
    QTest::newRow("valid, 1 marker") << validTest(1) << QString();
    QTest::newRow("valid, 17 markers") << validTest(17) << QString();
    OwnTest t = validTest();
    // The dash and these letters exist in cp1250, the encoding of the test files, so they must
    // pass although they are not ASCII.
    t.markers[2].name = QStringLiteral("Łódź – Bałuty ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ");
    QTest::newRow("valid, Polish letters and dash") << t << QString();

    t = validTest(); t.title.clear();
    QTest::newRow("no title") << t << "Wpisz tytuł testu.";
    // One character over the limit of 60.
    t = validTest(); t.title = QString(61, QLatin1Char('a'));
    QTest::newRow("title too long") << t << "Tytuł testu może mieć najwyżej 60 znaków";
    // The message has to name the first character that cannot be written, not just refuse the
    // title.
    t = validTest(); t.title = QStringLiteral("Rzeki 日本");
    QTest::newRow("title outside cp1250") << t << "Tytuł testu zawiera „日”";
    t = validTest(); t.picture = QImage();
    QTest::newRow("no picture") << t << "Wybierz obraz mapy.";
    // The usual boxes at x = 300 would be off a map 200 wide, so a single marker that fits takes
    // their place and the size stays the only fault.
    t = validTest(); t.picture = plainMap(200, 100); t.markers.clear(); t.markers.append({"Wisła", {10, 10}, {20, 20}});
    QTest::newRow("picture too small") << t << "Obraz mapy jest za mały";
    t = validTest(); t.markers.clear();
    QTest::newRow("no markers") << t << "Postaw na mapie co najmniej jeden znacznik.";
    // The extra marker stands well to the right of the column, with its box at x = 500, so the
    // count is the only rule it breaks.
    t = validTest(17); t.markers.append({"Osiemnasta", {700, 10}, {500, 10}});
    QTest::newRow("18 markers") << t << "Test może mieć najwyżej 17 znaczników";
    // Indexes count from 0 while the messages count markers from 1, so markers[1] is reported as
    // marker 2.
    t = validTest(); t.markers[1].name.clear();
    QTest::newRow("empty name") << t << "Znacznik 2 nie ma nazwy.";
    // A name of blanks alone is reported as missing, not as one that begins or ends with a space.
    t = validTest(); t.markers[1].name = QStringLiteral("  ");
    QTest::newRow("blank name") << t << "Znacznik 2 nie ma nazwy.";
    t = validTest(); t.markers[1].name = QStringLiteral("Bug ");
    QTest::newRow("trailing blank") << t << "Nazwa znacznika 2 nie może zaczynać się ani kończyć spacją.";
    t = validTest(); t.markers[1].name = QString(41, QLatin1Char('x'));
    QTest::newRow("name too long") << t << "Nazwa znacznika 2 może mieć najwyżej 40 znaków";
    t = validTest(); t.markers[1].name = QStringLiteral("Дон");
    QTest::newRow("name outside cp1250") << t << "Nazwa znacznika 2 zawiera „Д”";
    t = validTest(); t.markers[1].name = QStringLiteral("Bu\tg");
    QTest::newRow("control character") << t << "Nazwa znacznika 2 zawiera znak sterujący";
    t = validTest(); t.markers[3].name = QStringLiteral("Wisła");
    QTest::newRow("duplicate names") << t << "Znaczniki 1 i 4 mają tę samą nazwę „Wisła”.";
    // A box is 129 pixels wide, as undoRedo() shows, so from x = 700 it would reach 829 on a map
    // of 800.
    t = validTest(); t.markers[0].box = QPoint(700, 10);
    QTest::newRow("box off the map") << t << "Ramka znacznika 1 wychodzi poza mapę.";
    t = validTest(); t.markers[0].point = QPoint(900, 10);
    QTest::newRow("point off the map") << t << "Znacznik 1 wskazuje miejsce poza mapą.";
    // Moved 60 right and 10 down from the first box, the second one still covers part of it.
    t = validTest(); t.markers[1].box = t.markers[0].box + QPoint(60, 10);
    QTest::newRow("boxes overlap") << t << "Ramki znaczników 1 i 2 nachodzą na siebie.";
}

void TestOwnTest::rules()
{
    QFETCH(OwnTest, test);
    QFETCH(QString, problem);
    const QStringList problems = OwnTestRules::problems(test);
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        return;
    }
    // The expected text has to begin the first problem listed, so the order in which the rules
    // report matters. Only a beginning is compared, which leaves the rest of a message free to
    // change.
    QVERIFY2(!problems.isEmpty() && problems.first().startsWith(problem), qPrintable(problems.join('\n')));
    // What the rules refuse is never written.
    QTemporaryDir dir;
    QString error;
    // save() has to apply the rules itself, whoever calls it, and must give up before the folder
    // is created.
    QVERIFY(!OwnTestFiles::save(test, dir.filePath("t"), &error));
    QVERIFY(error.contains(problem));
    QVERIFY(!QFileInfo::exists(dir.filePath("t")));
}

void TestOwnTest::undoRedo()
{
    // The calls below make seven undo steps: two markers added, two names, one box move, one
    // reorder and one removal. The seven undos further down take them back one by one. The
    // document numbers markers from 1, while test().markers is indexed from 0.
    OwnTestDocument doc;
    OwnTest start;
    start.title = QStringLiteral("Europa");
    start.picture = plainMap();
    doc.reset(start);
    QVERIFY(!doc.isModified());
    QCOMPARE(doc.addMarker(QPoint(100, 100)), 1);
    QCOMPARE(doc.addMarker(QPoint(400, 300)), 2);
    // Zero means that no marker was added. The refused click must not leave an undo step either,
    // or the count of undos below would no longer fit.
    QCOMPARE(doc.addMarker(QPoint(900, 300)), 0); // off the map
    // Typing a name letter by letter is one step.
    doc.rename(1, QStringLiteral("P"));
    doc.rename(1, QStringLiteral("Pa"));
    // The blank at the end is dropped from the stored name, as the comparison below shows. Such a
    // blank occurs while typing a name of several words, and the rules would refuse it if it were
    // kept.
    doc.rename(1, QStringLiteral("Paryż "));
    doc.rename(2, QStringLiteral("Rzym"));
    QCOMPARE(doc.test().markers.at(0).name, QStringLiteral("Paryż"));
    // The place the document chose for the box, kept because undoing the move must bring back
    // exactly this.
    const QPoint box = doc.test().markers.at(1).box;
    doc.moveBox(2, QPoint(5000, -30)); // held inside the map
    // x is held at 800 - 129 = 671, the last place where the whole box fits, and y is raised from
    // -30 to 0.
    QCOMPARE(doc.test().markers.at(1).box, QPoint(800 - 129, 0));
    // Puts Rzym first and Paryż second, so removing marker 2 next takes away Paryż.
    doc.reorder(2, 1);
    QCOMPARE(doc.test().markers.at(0).name, QStringLiteral("Rzym"));
    doc.removeMarker(2);
    QCOMPARE(doc.markerCount(), 1);
    QVERIFY(doc.isModified());

    QUndoStack *u = doc.undoStack();
    u->undo(); // delete
    QCOMPARE(doc.markerCount(), 2);
    QCOMPARE(doc.test().markers.at(1).name, QStringLiteral("Paryż"));
    u->undo(); // reorder
    QCOMPARE(doc.test().markers.at(0).name, QStringLiteral("Paryż"));
    u->undo(); // box
    QCOMPARE(doc.test().markers.at(1).box, box);
    u->undo(); // "Rzym"
    u->undo(); // "Paryż", all three keystrokes
    QCOMPARE(doc.test().markers.at(0).name, QString());
    // These two take back the added markers. The document then equals the one given to reset() and
    // must count as unmodified again.
    u->undo();
    u->undo();
    QCOMPARE(doc.markerCount(), 0);
    QVERIFY(!doc.isModified());
    // Redoing all seven steps has to end where the editing ended, with Rzym as the only marker.
    while (u->canRedo())
        u->redo();
    QCOMPARE(doc.markerCount(), 1);
    QCOMPARE(doc.test().markers.at(0).name, QStringLiteral("Rzym"));
}

void TestOwnTest::newMarkerBoxesStayApart()
{
    // The clicks form a grid with 12 pixels between neighbours, from x = 380 to 416 and y = 280 to
    // 328. Boxes 129 wide at one fixed offset from their points would cover each other, so the
    // document must look for a free place for each.
    OwnTestDocument doc;
    OwnTest start;
    start.title = QStringLiteral("Gęsto");
    start.picture = plainMap(800, 600);
    doc.reset(start);
    // Seventeen markers clicked close together: every box lands inside, apart from the others.
    for (int k = 0; k < 17; ++k)
        QVERIFY(doc.addMarker(QPoint(380 + (k % 4) * 12, 280 + (k / 4) * 12)) > 0);
    OwnTest t = doc.test();
    // New markers have no name, which the rules would report. The names go into a copy of the
    // test, so that only the placing of the boxes can still be at fault.
    for (int k = 0; k < 17; ++k)
        t.markers[k].name = QStringLiteral("Miejsce %1").arg(k + 1);
    QVERIFY2(OwnTestRules::problems(t).isEmpty(), qPrintable(OwnTestRules::problems(t).join('\n')));
}

void TestOwnTest::roundTrip_data()
{
    QTest::addColumn<int>("markers");
    QTest::newRow("1") << 1;
    QTest::newRow("5") << 5;
    QTest::newRow("17") << 17;
}

void TestOwnTest::roundTrip()
{
    QFETCH(int, markers);
    QTemporaryDir dir;
    OwnTest t = validTest(markers);
    // The file puts a two-digit code straight after the name, so this line reads "Żółć ąę 1211".
    // The loader must cut off just the last two digits and leave the 12 in the name.
    t.markers[0].name = QStringLiteral("Żółć ąę 12"); // Polish letters and digits at the end
    const QString folder = dir.filePath("Rzeki");
    QString error;
    QVERIFY2(OwnTestFiles::save(t, folder, &error), qPrintable(error));

    // The test loader reads what the editor wrote: same markers, same names on them.
    const TestFileSet files = OwnTestFiles::fileSet(folder);
    TestData data;
    QVERIFY2(TestFiles::load(files.path(files.config), files.path(files.description), &data, &error), qPrintable(error));
    QImage picture;
    QVERIFY2(TestFiles::loadPicture(files.path(files.picture), &picture, &error), qPrintable(error));
    // The picture is stored as a JPEG, which loses detail, so sizes are compared and not pixels.
    QCOMPARE(picture.size(), t.picture.size());
    QCOMPARE(int(data.markerCount), markers);
    // The loader's arrays count markers from 1, the editor's list from 0. Looking up the code by
    // name shows that each name is still tied to its own marker.
    for (int k = 1; k <= markers; ++k) {
        QCOMPARE(QPoint(data.X[k], data.Y[k]), t.markers.at(k - 1).box);
        QCOMPARE(TestFiles::codeOfName(data, t.markers.at(k - 1).name), TestFiles::markerCode(k));
    }
    // cp1250 with CR LF, as the shipped tests.
    QFile desc(files.path(files.description));
    QVERIFY(desc.open(QIODevice::ReadOnly));
    const QByteArray bytes = desc.readAll();
    // Compares raw bytes, since reading the text back with the same code would hide a wrong
    // encoding or line ending.
    QVERIFY(bytes.startsWith(TextFile::encode(QStringLiteral("Żółć ąę 1211\r\n"))));

    // Read back for editing: the same test; saved again over itself, still the same.
    OwnTest back;
    QVERIFY2(OwnTestFiles::load(folder, &back, &error), qPrintable(error));
    QCOMPARE(back.title, t.title);
    QCOMPARE(back.markers, t.markers);
    QCOMPARE(back.picture.size(), t.picture.size());
    back.markers[0].name = QStringLiteral("Wisła Królowa");
    // Saving over an existing folder must replace what is in it; the listing at the end shows that
    // no working or backup folder stays beside it, hidden ones included.
    QVERIFY2(OwnTestFiles::save(back, folder, &error), qPrintable(error));
    OwnTest again;
    QVERIFY(OwnTestFiles::load(folder, &again, &error));
    QCOMPARE(again.markers.at(0).name, QStringLiteral("Wisła Królowa"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"Rzeki"});
}

void TestOwnTest::refusedTestLeavesFolderAlone()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("Rzeki");
    QString error;
    QVERIFY(OwnTestFiles::save(validTest(3), folder, &error));
    // The bytes are read before the refused save and compared after it, so even a partial rewrite
    // of the names would show.
    QByteArray before;
    TextFile::readBytes(folder + "/Test_o.dat", &before);
    OwnTest bad = validTest(3);
    // The third marker takes the first one's name, which breaks the rule against duplicates.
    bad.markers[2].name = bad.markers[0].name;
    QVERIFY(!OwnTestFiles::save(bad, folder, &error));
    QByteArray after;
    TextFile::readBytes(folder + "/Test_o.dat", &after);
    QCOMPARE(after, before);
}

void TestOwnTest::libraryListsAndSkipsDamaged()
{
    QTemporaryDir dir;
    // This class has no init() or cleanup(), so the program folder is switched here and put back
    // on the last line.
    const QString previous = ProgramDir::setPath(dir.path());
    QString error;
    QVERIFY(OwnTestLibrary::ensureRoot(&error));
    OwnTest a = validTest(2);
    a.title = QStringLiteral("Zielone");
    QVERIFY(OwnTestFiles::save(a, OwnTestLibrary::folderFor(a.title), &error));
    OwnTest b = validTest(3);
    b.title = QStringLiteral("Bagna i łąki: rzeki/jeziora");
    const QString bFolder = OwnTestLibrary::folderFor(b.title);
    // Characters that do not belong in a folder name become underscores, and a run of them becomes
    // one: the colon and the space after it give a single "_". Polish letters stay.
    QCOMPARE(QFileInfo(bFolder).fileName(), QStringLiteral("Bagna_i_łąki_rzeki_jeziora"));
    QVERIFY(OwnTestFiles::save(b, bFolder, &error));
    // A damaged one: its description lost a line.
    OwnTest c = validTest(4);
    c.title = QStringLiteral("Uszkodzony");
    const QString cFolder = OwnTestLibrary::folderFor(c.title);
    QVERIFY(OwnTestFiles::save(c, cFolder, &error));
    QStringList lines;
    TextFile::readLines(cFolder + "/Test_o.dat", &lines);
    // Test.dat still promises four markers while three names are left.
    lines.removeLast();
    TextFile::writeLines(cFolder + "/Test_o.dat", lines);

    const QList<OwnTestLibrary::Entry> all = OwnTestLibrary::list();
    QCOMPARE(all.size(), 3);
    // Good tests come first, ordered by title: Bagna before Zielone. The damaged one is last
    // although Uszkodzony would sort before Zielone, and it stays in list() with its problem while
    // usable() leaves it out.
    QCOMPARE(all.at(0).title, b.title);
    QCOMPARE(all.at(1).title, a.title);
    QVERIFY(!all.at(2).ok);
    QVERIFY(all.at(2).problem.contains("Test_o.dat"));
    QCOMPARE(OwnTestLibrary::usable().size(), 2);
    // Here folderFor() is also given the folder the test already has, and must agree with the
    // place where byTitle() finds the test.
    QCOMPARE(OwnTestLibrary::byTitle(a.title).folder, OwnTestLibrary::folderFor(a.title, OwnTestLibrary::root() + "/Zielone"));
    QCOMPARE(OwnTestLibrary::resultTitle(a.title), QStringLiteral("Test: Zielone"));
    ProgramDir::setPath(previous);
}

QTEST_MAIN(TestOwnTest)
#include "tst_owntest.moc"
