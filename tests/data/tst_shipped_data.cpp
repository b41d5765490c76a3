// Checks every map test shipped in data/: the catalogue (Katalog.json, also as the build copies
// it into the program folder) names each of them and only shipped files, both text files parse and agree, the picture decodes,
// the marker boxes lie inside the picture without overlapping, and each all-about series whose
// files are all shipped has exactly its number of tasks; all 49 catalogue tests and all seven
// series are shipped. The political map of Europe is also
// checked where a school atlas is strict: Crimea in Ukraine's colour, Northern Cyprus in
// Cyprus's, and neighbours in colours one can tell apart.
#include "doubles.h"

#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "quiz/markerwidgets.h"
#include "quiz/series.h"
#include "quiz/testfiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QRect>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const QString dataDir = QStringLiteral(ORBIVO_DATA_DIR);
constexpr int kBoxWidth = 129;  // a marker box of the test window
constexpr int kBoxHeight = 25;

// Raw lines of a shipped text file; false when a line lacks its CR LF.
bool crlfLines(const QString &path, QList<QByteArray> *lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    if (!all.endsWith("\r\n"))
        return false;
    *lines = all.left(all.size() - 2).split('\n');
    for (QByteArray &l : *lines) {
        if (!l.endsWith('\r') && &l != &lines->last())
            return false;
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return true;
}

// The picture of a test found by its configuration file in the catalogue.
QString pictureFor(const QString &config)
{
    for (const TestEntry &t : Catalogue::tests())
        if (QString::fromUtf8(t.config).compare(config, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(t.picture);
    return {};
}

// The definition the generator drew a map from (tools/mapgen/maps), for its projection.
QJsonObject mapDefinition(const QString &code)
{
    QFile f(dataDir + "/../tools/mapgen/maps/" + code + ".json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Picture point of a place on a map drawn in the Lambert azimuthal equal-area projection
// (sphere of radius 6371 km) that a definition names: projection centre, picture centre,
// scale and size.
QPointF laeaPixel(const QJsonObject &def, double lon, double lat)
{
    const double deg = M_PI / 180, radius = 6371;
    const QJsonObject projection = def.value("projection").toObject();
    const double lon0 = projection.value("lon0").toDouble(), lat0 = projection.value("lat0").toDouble();
    auto forward = [&](double lo, double la, double *x, double *y) {
        const double dl = (lo - lon0) * deg, p = la * deg, p0 = lat0 * deg;
        const double k = std::sqrt(2 / (1 + std::sin(p0) * std::sin(p) + std::cos(p0) * std::cos(p) * std::cos(dl)));
        *x = radius * k * std::cos(p) * std::sin(dl);
        *y = radius * k * (std::cos(p0) * std::sin(p) - std::sin(p0) * std::cos(p) * std::cos(dl));
    };
    const QJsonArray centre = def.value("center").toArray();
    double xc, yc, x, y;
    forward(centre.at(0).toDouble(), centre.at(1).toDouble(), &xc, &yc);
    forward(lon, lat, &x, &y);
    const double kmPerPx = def.value("kmPerPx").toDouble();
    return {def.value("width").toInt() / 2.0 + (x - xc) / kmPerPx, def.value("height").toInt() / 2.0 - (y - yc) / kmPerPx};
}

// The ground colour around a point: the per-channel median of a small square, so that a
// hatch line, a graticule line or JPEG noise does not count.
QColor groundColour(const QImage &image, QPointF at, int half = 3)
{
    QVector<int> r, g, b;
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const QColor c = image.pixelColor(int(at.x()) + dx, int(at.y()) + dy);
            r << c.red();
            g << c.green();
            b << c.blue();
        }
    }
    auto median = [](QVector<int> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    return QColor(median(r), median(g), median(b));
}

QPointF pointOf(const QJsonValue &v)
{
    const QJsonArray a = v.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble()};
}

double distToSegment(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    return QLineF(a + t * ab, p).length();
}

// Whether two leaders cross or touch (a leader ending on another reads as crossing it);
// leaders from one point do not.
bool leadersCross(QPointF a1, QPointF e1, QPointF a2, QPointF e2)
{
    if (QLineF(a1, a2).length() < 1)
        return false;
    QPointF hit;
    if (QLineF(a1, e1).intersects(QLineF(a2, e2), &hit) == QLineF::BoundedIntersection)
        return true;
    const double clear = 2.5; // the generator keeps 3 px; the record rounds to a tenth
    return distToSegment(a2, e2, a1) < clear || distToSegment(a2, e2, e1) < clear ||
           distToSegment(a1, e1, a2) < clear || distToSegment(a1, e1, e2) < clear;
}

// Length of a polyline, and the distance along it to its point nearest to p.
double lengthOf(const QList<QPointF> &line)
{
    double len = 0;
    for (int i = 0; i + 1 < line.size(); ++i)
        len += QLineF(line[i], line[i + 1]).length();
    return len;
}

double positionAlong(const QList<QPointF> &line, QPointF p)
{
    double best = 1e18, bestAt = 0, walked = 0;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], ab = line[i + 1] - a;
        const double len = std::hypot(ab.x(), ab.y());
        const double t = len > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / (len * len), 0.0, 1.0) : 0;
        const double d = QLineF(a + t * ab, p).length();
        if (d < best) {
            best = d;
            bestAt = walked + t * len;
        }
        walked += len;
    }
    return bestAt;
}

QPointF pointAlong(const QList<QPointF> &line, double at)
{
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QLineF seg(line[i], line[i + 1]);
        if (seg.length() >= at)
            return seg.pointAt(seg.length() > 0 ? at / seg.length() : 0);
        at -= seg.length();
    }
    return line.isEmpty() ? QPointF() : line.last();
}

double rgbDistance(const QColor &a, const QColor &b)
{
    return std::hypot(std::hypot(a.red() - b.red(), a.green() - b.green()), a.blue() - b.blue());
}

} // namespace

class TestShippedData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { useShippedCatalogue(); }
    void programFolderCatalogue();
    void testFiles_data();
    void testFiles();
    void catalogueFiles_data();
    void catalogueFiles();
    void newCatalogueEntries();
    void shippedMarkers();
    void seriesTotals_data();
    void seriesTotals();
    void politicalColours_data();
    void politicalColours();
    void mapLayouts_data();
    void mapLayouts();
    void namesFitTheColumn();
};

// The program reads the catalogue from its folder: the build's copy is the shipped one, and it
// reads without a complaint.
void TestShippedData::programFolderCatalogue()
{
    const QString before = ProgramDir::setPath(QStringLiteral(ORBIVO_PROGRAM_DIR));
    QString error;
    const bool loaded = Catalogue::loadShipped(&error);
    ProgramDir::setPath(before);
    QVERIFY2(loaded, qPrintable(error));
    QFile copy(QStringLiteral(ORBIVO_PROGRAM_DIR "/") + Catalogue::FileName);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), shippedCatalogueBytes());
}

void TestShippedData::testFiles_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("picture");
    const QStringList descriptions = QDir(dataDir).entryList({"*_o.dat"}, QDir::Files, QDir::Name);
    if (descriptions.isEmpty())
        QSKIP("no map test is shipped yet");
    for (const QString &d : descriptions) {
        const QString config = d.left(d.size() - 6) + ".dat";
        QTest::newRow(qPrintable(config)) << config << d << pictureFor(config);
    }
}

void TestShippedData::testFiles()
{
    QFETCH(QString, config);
    QFETCH(QString, description);
    QFETCH(QString, picture);
    const QString configPath = ProgramDir::resolve(dataDir, config);
    const QString descPath = ProgramDir::resolve(dataDir, description);
    QVERIFY2(QFile::exists(configPath), qPrintable("missing " + config));

    TestData data;
    QString problem;
    QVERIFY2(TestFiles::load(configPath, descPath, &data, &problem), qPrintable(problem));
    const int n = data.markerCount;
    QVERIFY(n >= 1 && n <= TestData::Capacity);

    // Complete files: exactly 2 + 2N and N lines, every one ended by CR LF.
    QList<QByteArray> lines;
    QVERIFY2(crlfLines(configPath, &lines), "configuration lines must end with CR LF");
    QCOMPARE(lines.size(), 2 + 2 * n);
    QVERIFY2(crlfLines(descPath, &lines), "description lines must end with CR LF");
    QCOMPARE(lines.size(), n);
    QCOMPARE(data.positionsRead, n);

    QVERIFY2(!picture.isEmpty(), qPrintable(config + " is no test of the catalogue"));
    QImage image;
    QVERIFY2(TestFiles::loadPicture(ProgramDir::resolve(dataDir, picture), &image, &problem),
             qPrintable(problem));
    const QRect area = image.rect();
    QList<QRect> boxes;
    for (int k = 1; k <= n; ++k) {
        const QRect box(data.X[k], data.Y[k], kBoxWidth, kBoxHeight);
        QVERIFY2(area.contains(box), qPrintable(QString("marker %1 leaves the picture").arg(k)));
        for (int j = 0; j < boxes.size(); ++j)
            QVERIFY2(!box.intersects(boxes[j]),
                     qPrintable(QString("markers %1 and %2 overlap").arg(j + 1).arg(k)));
        boxes.append(box);
    }
}

void TestShippedData::catalogueFiles_data()
{
    QTest::addColumn<QString>("config");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("picture");
    for (const TestEntry &t : Catalogue::tests())
        QTest::newRow(t.config) << QString::fromUtf8(t.config) << QString::fromUtf8(t.description)
                                << QString::fromUtf8(t.picture);
}

// The tests added after the seed's are whole and in the catalogue's pattern: codes after the
// series' codes, the title and notice in the seed's form, a map drawn by the generator from a
// definition, and no series.
void TestShippedData::newCatalogueEntries()
{
    int added = 0;
    for (const TestEntry &t : Catalogue::tests()) {
        if (t.code < 66)
            continue;
        ++added;
        const QString config = QString::fromUtf8(t.config);
        QCOMPARE(QString::fromUtf8(t.title), "Test: " + QString::fromUtf8(t.noticeTitle));
        QCOMPARE(QString::fromUtf8(t.panelText), QString::fromUtf8(t.title));
        QVERIFY2(QString::fromUtf8(t.noticeTitle).endsWith(" - " + QString::fromUtf8(t.item).trimmed()), qPrintable(config));
        QVERIFY2(QFile::exists(dataDir + "/../tools/mapgen/maps/" + config.chopped(4) + ".json"),
                 qPrintable(config + ": drawn from no definition"));
        for (const Series::Row &row : Series::rows())
            for (const Series::Step *step : Series::steps(row.number))
                QVERIFY2(QString::fromUtf8(step->key) != t.keyText(), qPrintable(config + ": in a series"));
    }
    QVERIFY(added > 0);
}

// The three files of each catalogue test, looked up as the program looks them up; the
// description file is named after the configuration file.
void TestShippedData::catalogueFiles()
{
    QFETCH(QString, config);
    QFETCH(QString, description);
    QFETCH(QString, picture);
    QCOMPARE(description.toLower(), config.left(config.size() - 4).toLower() + "_o.dat");
    QStringList missing;
    for (const QString &f : {config, description, picture})
        if (!QFile::exists(ProgramDir::resolve(dataDir, f)))
            missing << f;
    QVERIFY2(missing.isEmpty(), qPrintable("missing " + missing.join(", ")));
}

// How much the shipped tests hold together, printed for the record.
void TestShippedData::shippedMarkers()
{
    int tests = 0, markers = 0;
    for (const TestEntry &t : Catalogue::tests()) {
        const QString config = ProgramDir::resolve(dataDir, QString::fromUtf8(t.config));
        const QString desc = ProgramDir::resolve(dataDir, QString::fromUtf8(t.description));
        if (!QFile::exists(config) || !QFile::exists(desc))
            continue;
        TestData data;
        QString problem;
        QVERIFY2(TestFiles::load(config, desc, &data, &problem), qPrintable(problem));
        ++tests;
        markers += data.markerCount;
    }
    qInfo("%d of %d catalogue tests shipped, %d markers", tests, int(Catalogue::tests().size()), markers);
    QVERIFY(tests > 0);
}

void TestShippedData::seriesTotals_data()
{
    QTest::addColumn<int>("series");
    QTest::addColumn<bool>("shipped");
    // Every test of every series is shipped, so a missing one is a fault.
    const QList<int> shipped = {1, 2, 3, 4, 5, 6, 7};
    for (const Series::Row &r : Series::rows())
        QTest::newRow(r.key) << r.number << shipped.contains(r.number);
}

void TestShippedData::seriesTotals()
{
    QFETCH(int, series);
    QFETCH(bool, shipped);
    int markers = 0;
    for (const Series::Step *s : Series::steps(series)) {
        const QString config = ProgramDir::resolve(dataDir, QString::fromUtf8(s->test().config));
        const QString desc = ProgramDir::resolve(dataDir, QString::fromUtf8(s->test().description));
        if (!QFile::exists(config) || !QFile::exists(desc)) {
            if (shipped)
                QFAIL(qPrintable("missing " + QString::fromUtf8(s->test().config)));
            QSKIP("not every test of this series is shipped yet");
        }
        TestData data;
        QString problem;
        QVERIFY2(TestFiles::load(config, desc, &data, &problem), qPrintable(problem));
        markers += data.markerCount;
    }
    qInfo("series %d: %d markers", series, markers);
    QCOMPARE(markers, Series::row(series)->total);
}

void TestShippedData::politicalColours_data()
{
    QTest::addColumn<QPointF>("place");
    QTest::addColumn<QPointF>("other");
    QTest::addColumn<bool>("sameCountry");
    // Longitude, latitude.
    QTest::newRow("Crimea in Ukraine's colour") << QPointF(34.1, 45.0) << QPointF(27.5, 49.5) << true;
    QTest::newRow("Crimea not in Russia's colour") << QPointF(34.1, 45.0) << QPointF(38.5, 53.0) << false;
    QTest::newRow("Northern Cyprus in Cyprus's colour") << QPointF(33.6, 35.25) << QPointF(33.0, 34.85) << true;
    QTest::newRow("Kaliningrad apart from Lithuania") << QPointF(21.3, 54.6) << QPointF(24.8, 55.6) << false;
    QTest::newRow("Poland apart from Germany") << QPointF(18.5, 52.5) << QPointF(11.0, 51.0) << false;
}

void TestShippedData::politicalColours()
{
    QFETCH(QPointF, place);
    QFETCH(QPointF, other);
    QFETCH(bool, sameCountry);
    const QJsonObject def = mapDefinition("EP");
    QVERIFY2(!def.isEmpty(), "tools/mapgen/maps/EP.json is missing");
    QCOMPARE(def.value("projection").toObject().value("type").toString(), QString("laea"));
    QImage image;
    QString problem;
    QVERIFY2(TestFiles::loadPicture(ProgramDir::resolve(dataDir, pictureFor("EP.dat")), &image, &problem),
             qPrintable(problem));
    const QPointF a = laeaPixel(def, place.x(), place.y()), b = laeaPixel(def, other.x(), other.y());
    QVERIFY(image.rect().adjusted(4, 4, -4, -4).contains(a.toPoint()));
    QVERIFY(image.rect().adjusted(4, 4, -4, -4).contains(b.toPoint()));
    const QColor ca = groundColour(image, a), cb = groundColour(image, b);
    const double distance = rgbDistance(ca, cb);
    const QString detail = QString("%1 at (%2, %3) against %4 at (%5, %6): distance %7")
                               .arg(ca.name()).arg(a.x(), 0, 'f', 0).arg(a.y(), 0, 'f', 0)
                               .arg(cb.name()).arg(b.x(), 0, 'f', 0).arg(b.y(), 0, 'f', 0)
                               .arg(distance, 0, 'f', 1);
    if (sameCountry)
        QVERIFY2(distance < 16, qPrintable(detail));
    else
        QVERIFY2(distance > 30, qPrintable(detail));
}

// Every map test's layout as the generator recorded it beside the definitions
// (tools/mapgen/layout): the record agrees with the shipped files, no two leaders cross, a box
// lies on land only where no free place off land was within reach, and the marker of a range
// or region lies inside its outline, in the middle third of its centre line.
void TestShippedData::mapLayouts_data()
{
    QTest::addColumn<QString>("code");
    const QDir maps(dataDir + "/../tools/mapgen/maps");
    const QStringList defs = maps.entryList({"*.json"}, QDir::Files, QDir::Name);
    QVERIFY(!defs.isEmpty());
    for (const QString &d : defs) {
        const QString code = d.chopped(5);
        if (!mapDefinition(code).contains("sheet")) // flags, heights, terms: no map
            QTest::newRow(qPrintable(code)) << code;
    }
}

void TestShippedData::mapLayouts()
{
    QFETCH(QString, code);
    QFile f(dataDir + "/../tools/mapgen/layout/" + code + ".json");
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable("no layout record of " + code + ": regenerate the map"));
    const QJsonObject record = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonArray markers = record.value("markers").toArray();

    TestData data;
    QString problem;
    QVERIFY2(TestFiles::load(ProgramDir::resolve(dataDir, code + ".dat"), ProgramDir::resolve(dataDir, code + "_o.dat"),
                             &data, &problem), qPrintable(problem));
    QCOMPARE(markers.size(), data.markerCount);
    QHash<int, QString> nameOf;
    for (int k = 1; k <= data.markerCount; ++k) {
        const QString &line = data.names[k];
        nameOf.insert(line.right(2).toInt() - 10, line.left(line.size() - 2));
    }
    const double tolerance = record.value("landTolerance").toDouble(0.03);
    for (int i = 0; i < markers.size(); ++i) {
        const QJsonObject m = markers.at(i).toObject();
        const int k = m.value("marker").toInt();
        const QString name = m.value("name").toString();
        QCOMPARE(pointOf(m.value("box")).toPoint(), QPoint(data.X[k], data.Y[k]));
        QCOMPARE(nameOf.value(k), name);
        const QPointF a = pointOf(m.value("anchor")), e = pointOf(m.value("leaderEnd"));
        for (int j = i + 1; j < markers.size(); ++j) {
            const QJsonObject o = markers.at(j).toObject();
            QVERIFY2(!leadersCross(a, e, pointOf(o.value("anchor")), pointOf(o.value("leaderEnd"))),
                     qPrintable(QString("the leaders of %1 and %2 cross").arg(name, o.value("name").toString())));
        }
        if (m.value("land").toDouble() > tolerance)
            QVERIFY2(!m.value("seaInReach").toBool(),
                     qPrintable(name + "'s box stands on land although a free place off land was within reach"));
        if (m.contains("centreLine")) {
            QList<QPointF> line;
            for (const QJsonValue &p : m.value("centreLine").toArray())
                line << pointOf(p);
            const double length = lengthOf(line), along = positionAlong(line, a);
            const double fromMiddle = QLineF(pointAlong(line, length / 2), a).length();
            const QString where = QString("%1: %2 px along a centre line of %3 px, %4 px from its middle")
                                      .arg(name).arg(along, 0, 'f', 0).arg(length, 0, 'f', 0).arg(fromMiddle, 0, 'f', 0);
            QVERIFY2(m.value("inside").toBool(), qPrintable(name + "'s point lies outside its outline"));
            QVERIFY2(std::abs(along - length / 2) <= length / 6 + 1, qPrintable(where));
            QVERIFY2(fromMiddle <= length / 3 + 1, qPrintable(where));
        }
    }
}

// A name the pupil cannot read whole in the column of names must not ship: the name slot
// draws a long name smaller, down to its smallest size.
void TestShippedData::namesFitTheColumn()
{
    NameSlot slot(1, nullptr);
    const QStringList descriptions = QDir(dataDir).entryList({"*_o.dat"}, QDir::Files, QDir::Name);
    QStringList tooLong;
    for (const QString &d : descriptions) {
        const QString config = d.left(d.size() - 6) + ".dat";
        TestData data;
        QString problem;
        QVERIFY2(TestFiles::load(ProgramDir::resolve(dataDir, config), ProgramDir::resolve(dataDir, d), &data, &problem),
                 qPrintable(problem));
        for (int k = 1; k <= data.markerCount; ++k) {
            const QString name = data.names[k].chopped(2);
            slot.showName(name);
            const int width = QFontMetrics(slot.font()).horizontalAdvance(name);
            if (width > slot.width() - 8)
                tooLong << QString("%1: %2 (%3 px at %4 pt, room %5 px)")
                               .arg(d, name).arg(width).arg(slot.font().pointSizeF()).arg(slot.width() - 8);
        }
    }
    QVERIFY2(tooLong.isEmpty(), qPrintable(tooLong.join(", ")));
}

QTEST_MAIN(TestShippedData)
#include "tst_shipped_data.moc"
