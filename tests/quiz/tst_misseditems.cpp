// The learning logic without any widget: the pupils' remembered mistakes (kept per pupil,
// surviving a restart, a damaged file set aside and reported), practice rounds built from
// missed markers, and how the map fits and zooms at any display scale.
#include "quiz/misseditems.h"
#include "quiz/practice.h"
#include "quiz/zoompolicy.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

JudgedAnswer answer(const QString &test, int marker, const QString &name, bool right,
                    const QString &map = QStringLiteral("Polska_miasta.jpg"))
{
    return JudgedAnswer{test, marker, name, map, right};
}

QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 12, 1), QTime(10, minute), Qt::UTC);
}

QStringList names(const QList<MissedItem> &items)
{
    QStringList out;
    for (const MissedItem &i : items)
        out << i.name;
    return out;
}

} // namespace

class TestMissedItems : public QObject
{
    Q_OBJECT
private slots:
    void keptPerPupilAndAfterARestart();
    void namesOfOneOldFileKeepTheirOwn();
    void damagedFileIsSetAsideAndReported_data();
    void damagedFileIsSetAsideAndReported();
    void reviewOffersRecentAndFrequentMistakesOfOneMap();
    void itemsOfAnEarlierVersionStillFound();
    void practiceRoundOfMissedMarkers();
    void fittingAtEveryScale_data();
    void fittingAtEveryScale();
    void zoomStaysBetweenFittedAndTwice();
};

void TestMissedItems::keptPerPupilAndAfterARestart()
{
    QTemporaryDir dir;
    QStringList messages;
    // Two pupils whose names read alike still have files of their own.
    const QString ala = QStringLiteral("Ala Żółć"), ala2 = QStringLiteral("Ala Zolc");
    QVERIFY(MissedItems::fileNameFor(ala) != MissedItems::fileNameFor(ala2));
    QVERIFY(QDir::cleanPath(MissedItems::fileNameFor(QStringLiteral("../../etc/x"))).startsWith("Powtorki_"));
    QVERIFY(MissedItems::remember(dir.path(), ala, {answer("miasta_polski", 3, "Kraków", false),
                                                    answer("miasta_polski", 1, "Warszawa", true)}, at(1), &messages));
    QVERIFY(MissedItems::remember(dir.path(), ala2, {answer("miasta_polski", 5, "Poznań", false)}, at(2), &messages));
    QVERIFY(MissedItems::remember(dir.path(), ala, {answer("miasta_polski", 3, "Kraków", false)}, at(3), &messages));
    QVERIFY(messages.isEmpty());

    // A new run of the program reads what the last one wrote.
    MissedItems again(ala);
    QVERIFY(again.load(dir.path()));
    QCOMPARE(again.items().size(), 1);
    QCOMPARE(again.items().first().name, QStringLiteral("Kraków"));
    QCOMPARE(again.items().first().misses, 2);
    QCOMPARE(again.items().first().lastMissed, at(3).toSecsSinceEpoch());
    MissedItems other(ala2);
    QVERIFY(other.load(dir.path()));
    QCOMPARE(names(other.items()), QStringList{"Poznań"});
    // Answered right later: off the list.
    QVERIFY(MissedItems::remember(dir.path(), ala, {answer("miasta_polski", 3, "Kraków", true)}, at(4), &messages));
    QVERIFY(again.load(dir.path()));
    QVERIFY(again.isEmpty());
    // Nothing but the pupils' files was written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// Two names the old 16-bit file name could not tell apart: each pupil keeps a file of their own,
// and an old-named file is still read by the pupil it names and moved to the new name.
void TestMissedItems::namesOfOneOldFileKeepTheirOwn()
{
    QTemporaryDir dir;
    const QString ola = QStringLiteral("Ola Nowak"), other = QStringLiteral("Ola():'Nowak");
    QCOMPARE(MissedItems::oldFileNameFor(ola), MissedItems::oldFileNameFor(other));
    QVERIFY(MissedItems::fileNameFor(ola) != MissedItems::fileNameFor(other));

    // Ola's items in the file of the old name, as an earlier version wrote them.
    {
        QFile f(dir.filePath(MissedItems::oldFileNameFor(ola)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Orbivo: do powtórki 1\nuczeń\tOla Nowak\nmiasta_polski\t3\tKraków\tPolska_miasta.jpg\t2\t100\n");
    }
    QStringList messages;
    // The other pupil does not take Ola's old file for theirs, nor call it damaged.
    MissedItems theirs(other);
    QVERIFY(theirs.load(dir.path()));
    QVERIFY(theirs.isEmpty());
    QVERIFY(MissedItems::remember(dir.path(), other, {answer("miasta_polski", 5, "Poznań", false)}, at(1), &messages));
    QVERIFY(MissedItems::remember(dir.path(), ola, {answer("miasta_polski", 7, "Gdańsk", false)}, at(2), &messages));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join('\n')));

    MissedItems olas(ola);
    QVERIFY(olas.load(dir.path()));
    QCOMPARE(names(olas.items()).size(), 2);
    QVERIFY(names(olas.items()).contains(QStringLiteral("Kraków")));
    QVERIFY(names(olas.items()).contains(QStringLiteral("Gdańsk")));
    QVERIFY(theirs.load(dir.path()));
    QCOMPARE(names(theirs.items()), QStringList{"Poznań"});
    // The old file is gone once its items are in the new one; nothing was set aside.
    QVERIFY(!QFile::exists(dir.filePath(MissedItems::oldFileNameFor(ola))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestMissedItems::damagedFileIsSetAsideAndReported_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not ours") << QByteArray("Imię;Nazwisko\nx\n");
    QTest::newRow("another pupil's") << QByteArray("Orbivo: do powtórki 1\nuczeń\tKtoś inny\n");
    QTest::newRow("broken line") << QByteArray("Orbivo: do powtórki 1\nuczeń\tOla\nmiasta_polski\tdwa\tKraków\tp.jpg\t1\t5\n");
    QTest::newRow("cut short") << QByteArray("Orbivo: do powtórki 1\nuczeń\tOla\nmiasta_polski\t3\tKra");
}

void TestMissedItems::damagedFileIsSetAsideAndReported()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString pupil = QStringLiteral("Ola");
    const QString path = dir.filePath(MissedItems::fileNameFor(pupil));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    MissedItems items(pupil);
    MissedItems::LoadReport report;
    QVERIFY(!items.load(dir.path(), &report));
    QVERIFY(report.damaged);
    QVERIFY(items.isEmpty());
    QVERIFY(report.message.contains(report.setAsideAs));
    // Kept whole under its new name, never overwritten.
    QFile aside(dir.filePath(report.setAsideAs));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content);
    QVERIFY(!QFile::exists(path));
    // The next mistakes start a fresh file beside it; the program tells what happened.
    QStringList messages;
    QVERIFY(MissedItems::remember(dir.path(), pupil, {answer("miasta_polski", 2, "Łódź", false)}, at(5), &messages));
    QVERIFY(messages.isEmpty()); // the file was set aside at the load above
    QVERIFY(items.load(dir.path()));
    QCOMPARE(names(items.items()), QStringList{"Łódź"});
}

void TestMissedItems::reviewOffersRecentAndFrequentMistakesOfOneMap()
{
    MissedItems items(QStringLiteral("Ola"));
    // Two tests of one map (cities and voivodeship capitals share the picture), another map.
    items.record({answer("miasta_polski", 1, "Warszawa", false), answer("miasta_polski", 2, "Kraków", false)}, at(1));
    items.record({answer("miasta_polski", 2, "Kraków", false)}, at(2));
    items.record({answer("stolice_woj", 4, "Opole", false), answer("stolice_woj", 6, "Kraków", false)}, at(3));
    items.record({answer("europa", 1, "Francja", false, "Europa.jpg")}, at(4));
    QCOMPARE(items.maps(), (QStringList{"Europa.jpg", "Polska_miasta.jpg"}));
    // Most recent first, then most often; a name only once in a round.
    QCOMPARE(names(items.forReview("Polska_miasta.jpg")), (QStringList{"Opole", "Kraków", "Warszawa"}));
    QCOMPARE(items.forReview("Polska_miasta.jpg").at(1).test, QStringLiteral("stolice_woj"));
    QCOMPARE(names(items.forReview("Polska_miasta.jpg", 2)), (QStringList{"Opole", "Kraków"}));
}

// A file written before a map was regenerated: its lake was "Jez. Mamry" at marker 3 and is
// now "Jezioro Mamry" at marker 5. The item is read under the new name, a new miss of it counts
// on the same item and moves it to its new marker, and another place now at marker 3 is an
// item of its own.
void TestMissedItems::itemsOfAnEarlierVersionStillFound()
{
    QTemporaryDir dir;
    const QString pupil = QStringLiteral("Ola");
    {
        QFile f(dir.filePath(MissedItems::fileNameFor(pupil)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Orbivo: do powtórki 1\nuczeń\tOla\nrzeki\t3\tJez. Mamry\tPolska_rzeki.jpg\t2\t100\n"
                               "rzeki\t4\tWisła\tPolska_rzeki.jpg\t1\t90\n").toUtf8());
    }
    MissedItems items(pupil);
    QVERIFY(items.load(dir.path()));
    QCOMPARE(names(items.items()), (QStringList{"Jezioro Mamry", "Wisła"}));
    items.record({answer("rzeki", 5, "Jezioro Mamry", false, "Polska_rzeki.jpg"),
                  answer("rzeki", 3, "Odra", false, "Polska_rzeki.jpg")}, at(6));
    QCOMPARE(names(items.items()), (QStringList{"Jezioro Mamry", "Wisła", "Odra"}));
    QCOMPARE(items.items().at(0).misses, 3);
    QCOMPARE(items.items().at(0).marker, 5);
    QCOMPARE(items.items().at(2).misses, 1);
    // A name no version changed stays as it is.
    QCOMPARE(MissedItems::currentName(QStringLiteral("Jezioro Bajkał")), QStringLiteral("Jezioro Bajkał"));
    QCOMPARE(MissedItems::currentName(QStringLiteral("Denali")), QStringLiteral("Denali (McKinley)"));
}

void TestMissedItems::practiceRoundOfMissedMarkers()
{
    TestData d;
    d.markerCount = 5;
    d.picturePath = "/x/Polska_miasta.jpg";
    const QStringList lines = {"", "Warszawa11", "Łódź13", "Kraków12", "Wrocław14", "Poznań15"};
    for (int k = 1; k <= 5; ++k) {
        d.names[k] = lines.at(k);
        d.X[k] = 10 * k;
        d.Y[k] = 100 + k;
    }
    Outcome o;
    o.verdicts = {true, false, true, true, false};
    QCOMPARE(Practice::missed(o), (QList<int>{2, 5}));
    const TestData round = Practice::subset(d, Practice::missed(o));
    QCOMPARE(round.markerCount, 2);
    QCOMPARE(round.remainingDrops, 2);
    QCOMPARE(round.picturePath, d.picturePath);
    // Marker 2 (Kraków) is marker 1 of the round, at its place; Poznań marker 2.
    QCOMPARE(round.names[1], QStringLiteral("Kraków11"));
    QCOMPARE(round.names[2], QStringLiteral("Poznań12"));
    QCOMPARE(QPoint(round.X[1], round.Y[1]), QPoint(20, 102));
    QCOMPARE(QPoint(round.X[2], round.Y[2]), QPoint(50, 105));
    QString problem;
    QVERIFY(TestFiles::checkNames(round, "x", &problem));
}

void TestMissedItems::fittingAtEveryScale_data()
{
    // The room the test window's map has on a 1366 x 768 and a 1024 x 600 screen, in logical
    // pixels at each display scale (the main window's bars and the names column taken off).
    QTest::addColumn<QSize>("room");
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const QSize screen : {QSize(1366, 768), QSize(1024, 600)}) {
            const QSize logical = (QSizeF(screen) / scale).toSize();
            QTest::addRow("%dx%d at %.2f", screen.width(), screen.height(), scale)
                << QSize(logical.width() - ZoomPolicy::NamesColumnMin, logical.height() - 130);
        }
    }
}

void TestMissedItems::fittingAtEveryScale()
{
    QFETCH(QSize, room);
    for (const QSize picture : {QSize(1060, 1030), QSize(1000, 1150), QSize(1100, 900), QSize(600, 400)}) {
        const double s = ZoomPolicy::fitted(picture, room);
        const QSize map = (QSizeF(picture) * s).toSize();
        QVERIFY2(map.width() <= room.width() && map.height() <= room.height(), qPrintable(QString::number(s)));
        QVERIFY(s <= 1.0);
        // The names column takes what is left, within its limits.
        const int column = ZoomPolicy::namesColumnWidth(room.width() + ZoomPolicy::NamesColumnMin, map.width());
        QVERIFY(column >= ZoomPolicy::NamesColumnMin && column <= ZoomPolicy::NamesColumnMax);
        QVERIFY(map.width() + column <= room.width() + ZoomPolicy::NamesColumnMin);
    }
    // 17 names, the heading and the result button fit a column of that height (a 1024 x 600
    // screen at twice the scale leaves less than the main window's own bars need).
    const int column = room.height() + 24;
    if (column >= 16 + 17 * 12 + 30)
        QVERIFY(16 + 17 * ZoomPolicy::slotPitch(column, 17) + 30 <= column);
}

void TestMissedItems::zoomStaysBetweenFittedAndTwice()
{
    const double fitted = 0.5;
    double s = fitted;
    QList<double> steps;
    for (int i = 0; i < 8; ++i)
        steps << (s = ZoomPolicy::zoomed(s, 1, fitted));
    QCOMPARE(steps.first(), 0.625);
    QCOMPARE(steps.last(), ZoomPolicy::MaximumScale);
    for (int i = 0; i < 9; ++i)
        s = ZoomPolicy::zoomed(s, -1, fitted);
    QCOMPARE(s, fitted);
    // A map larger than twice the room never zooms below its fitted size.
    QCOMPARE(ZoomPolicy::zoomed(2.4, -1, 2.4), 2.4);
}

QTEST_GUILESS_MAIN(TestMissedItems)
#include "tst_misseditems.moc"
