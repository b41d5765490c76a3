// Tests of the map generator: the territory rules that redraw the countries and boundary
// layers as a Polish school atlas shows them, and the colour rule that keeps neighbours apart.
#include "colours.h"
#include "geo.h"
#include "territory.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using Edges = QVector<QPair<int, int>>;

namespace {

// Codes of the countries whose polygons hold a point.
QStringList countriesAt(GeoStore &store, double lon, double lat)
{
    QString error;
    QStringList codes;
    for (const Feature *f : store.select("ne_10m_admin_0_countries",
                                         QJsonObject{{"contains", QJsonArray{lon, lat}}}, &error))
        codes << f->props.value("ADM0_A3").toString();
    return codes;
}

const Feature *borderBetween(GeoStore &store, const QString &a, const QString &b, const QString &cla = {})
{
    QString error;
    for (const Feature *f : store.select("ne_10m_admin_0_boundary_lines_land", {}, &error)) {
        const QString l = f->props.value("adm0_a3_l").toString(), r = f->props.value("adm0_a3_r").toString();
        if (((l == a && r == b) || (l == b && r == a)) &&
            (cla.isEmpty() || f->props.value("featurecla").toString().startsWith(cla)))
            return f;
    }
    return nullptr;
}

// The geodata folder named by MAPGEN_GEODATA (set by the build), when it is there.
QString realGeodata()
{
    const QString dir = qEnvironmentVariable("MAPGEN_GEODATA");
    return QFileInfo::exists(dir + "/ne_10m_admin_0_countries.geojson") ? QDir::cleanPath(dir) : QString();
}

QVector<QSet<int>> graphOf(int n, const Edges &edges)
{
    QVector<QSet<int>> g(n);
    for (const auto &e : edges) {
        g[e.first].insert(e.second);
        g[e.second].insert(e.first);
    }
    return g;
}

} // namespace

class TestMapgen : public QObject
{
    Q_OBJECT
private slots:
    void territoryRules_data();
    void territoryRules();
    void borderRules();
    void territoryRulesOnRealData();
    void colourRule_data();
    void colourRule();
    void colourRuleFailsLoudly();
    void projectionsAgreeWithProj_data();
    void projectionsAgreeWithProj();
};

void TestMapgen::territoryRules_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<QString>("country");
    QTest::newRow("Crimea is Ukraine") << 34.1 << 44.95 << "UKR";
    QTest::newRow("mainland Russia stays Russia") << 38.0 << 46.0 << "RUS";
    QTest::newRow("Northern Cyprus is Cyprus") << 33.3 << 35.4 << "CYP";
    QTest::newRow("the buffer zone is Cyprus") << 33.0 << 35.12 << "CYP";
    QTest::newRow("Kosovo is a state") << 21.0 << 42.5 << "KOS";
    QTest::newRow("Western Sahara keeps its area") << -13.0 << 24.0 << "SAH";
}

void TestMapgen::territoryRules()
{
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(QString, country);
    GeoStore store(MAPGEN_FIXTURES);
    QCOMPARE(countriesAt(store, lon, lat), QStringList{country});
}

void TestMapgen::borderRules()
{
    GeoStore store(MAPGEN_FIXTURES);
    QString error;
    // Crimea: the line across the isthmus goes, the real Russian-Ukrainian border stays, and
    // the peninsula is offered as an occupied area for a hatch.
    QVERIFY(!borderBetween(store, "RUS", "UKR", "Disputed"));
    QVERIFY(borderBetween(store, "RUS", "UKR", "International"));
    const auto occupied = store.select(kOccupiedLayer, {}, &error);
    QCOMPARE(occupied.size(), 1);
    QVERIFY(polygonContains(occupied.first()->polygons.first(), {34.1, 44.95}));
    // Cyprus: no line of control left.
    QVERIFY(!borderBetween(store, "CNM", "CYN"));
    QVERIFY(!borderBetween(store, "CNM", "CYP"));
    // Western Sahara dashed, Kosovo plain.
    QVERIFY(borderBetween(store, "SAH", "MAR")->props.value(kDisputedProperty).toBool());
    QVERIFY(!borderBetween(store, "SRB", "KOS")->props.value(kDisputedProperty).toBool());
}

void TestMapgen::territoryRulesOnRealData()
{
    const QString dir = realGeodata();
    if (dir.isEmpty())
        QSKIP("the geodata folder is not here (set MAPGEN_GEODATA)");
    GeoStore store(dir);
    QCOMPARE(countriesAt(store, 34.10, 44.95), QStringList{"UKR"}); // Simferopol
    QCOMPARE(countriesAt(store, 36.47, 45.35), QStringList{"UKR"}); // Kerch
    QCOMPARE(countriesAt(store, 37.30, 45.25), QStringList{"RUS"}); // Taman, across the strait
    QCOMPARE(countriesAt(store, 33.32, 35.33), QStringList{"CYP"}); // Kyrenia
    QCOMPARE(countriesAt(store, 21.17, 42.66), QStringList{"KOS"}); // Prishtina
    QVERIFY(!borderBetween(store, "RUS", "UKR", "Disputed"));
    QVERIFY(borderBetween(store, "SAH", "MAR")->props.value(kDisputedProperty).toBool());
}

void TestMapgen::colourRule_data()
{
    QTest::addColumn<int>("nodes");
    QTest::addColumn<Edges>("edges");
    QTest::addColumn<QStringList>("palette");
    QTest::addColumn<QVector<int>>("fixedNodes");
    const QStringList pastel{"#f3d6a4", "#cfe6a8", "#f2bfc0", "#d3c8ec", "#f7ef9c", "#bfe0dc"};
    // A wheel of five around a hub needs four colours.
    QTest::newRow("wheel") << 6 << Edges{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2},
                                                           {2, 3}, {3, 4}, {4, 5}, {5, 1}}
                           << pastel << QVector<int>{};
    // Two pale greens a hair apart count as one colour: neighbours never get both.
    QTest::newRow("near twins") << 3 << Edges{{0, 1}, {1, 2}, {0, 2}}
                                << QStringList{"#d9e9b8", "#d8e6bd", "#f2bfc0", "#d3c8ec"} << QVector<int>{};
    // Poland painted orange anyway: its neighbours keep away from orange-like tints.
    QTest::newRow("fixed centre") << 5 << Edges{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {3, 4}}
                                  << QStringList{"#f2a85e", "#f5d09a", "#cfe6a8", "#d3c8ec", "#f7ef9c"} << QVector<int>{0};
}

void TestMapgen::colourRule()
{
    QFETCH(int, nodes);
    QFETCH(Edges, edges);
    QFETCH(QStringList, palette);
    QFETCH(QVector<int>, fixedNodes);
    QVector<QColor> colours;
    for (const QString &c : palette)
        colours << QColor(c);
    QVector<QColor> fixed(nodes);
    for (int i : fixedNodes)
        fixed[i] = QColor("#f2a65a");
    const double minDistance = 15;
    QString error;
    const double fixedMinDistance = 30;
    const QVector<QColor> got =
        colourGraph(graphOf(nodes, edges), colours, fixed, minDistance, &error, fixedMinDistance);
    QVERIFY2(!got.isEmpty(), qPrintable(error));
    for (int i : fixedNodes)
        QCOMPARE(got[i], fixed[i]);
    for (const auto &e : edges) {
        const bool nextToFixed = fixedNodes.contains(e.first) || fixedNodes.contains(e.second);
        QVERIFY2(colourDistance(got[e.first], got[e.second]) >= (nextToFixed ? fixedMinDistance : minDistance),
                 qPrintable(QString("nodes %1 and %2 look alike").arg(e.first).arg(e.second)));
    }
}

void TestMapgen::colourRuleFailsLoudly()
{
    // A triangle cannot be coloured with two colours.
    QString error;
    const auto got = colourGraph(graphOf(3, {{0, 1}, {1, 2}, {0, 2}}), {QColor("#f3d6a4"), QColor("#cfe6a8")},
                                 {}, 15, &error);
    QVERIFY(got.isEmpty());
    QVERIFY(error.contains("palette"));
    // The distance itself: identical colours 0, a pale green and a pale pink far apart.
    QCOMPARE(colourDistance(QColor("#d9e9b8"), QColor("#d9e9b8")), 0.0);
    QVERIFY(colourDistance(QColor("#d9e9b8"), QColor("#d8e6bd")) < 5);
    QVERIFY(colourDistance(QColor("#cfe6a8"), QColor("#f2bfc0")) > 25);
}

void TestMapgen::projectionsAgreeWithProj_data()
{
    QTest::addColumn<QJsonObject>("projection");
    QTest::addColumn<QString>("definition");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("kmPerPx");
    QTest::addColumn<QSize>("size");
    // The frames of the shipped maps of Poland and Europe.
    QTest::newRow("lcc, Poland")
        << QJsonObject{{"type", "lcc"}, {"lon0", 19.2}, {"lat0", 52.0}, {"lat1", 49.5}, {"lat2", 54.5}}
        << "+proj=lcc +lat_0=52 +lon_0=19.2 +lat_1=49.5 +lat_2=54.5 +R=6371000" << QPointF(19.3, 52.0) << 0.82
        << QSize(1100, 900);
    QTest::newRow("lcc, Poland and neighbours")
        << QJsonObject{{"type", "lcc"}, {"lon0", 19.5}, {"lat0", 52.0}, {"lat1", 49.0}, {"lat2", 55.0}}
        << "+proj=lcc +lat_0=52 +lon_0=19.5 +lat_1=49 +lat_2=55 +R=6371000" << QPointF(19.5, 52.0) << 1.25
        << QSize(1100, 900);
    QTest::newRow("laea, Europe") << QJsonObject{{"type", "laea"}, {"lon0", 15}, {"lat0", 52}}
                                  << "+proj=laea +lat_0=52 +lon_0=15 +R=6371000" << QPointF(20, 56.5) << 5.2
                                  << QSize(1100, 940);
}

void TestMapgen::projectionsAgreeWithProj()
{
    QFETCH(QJsonObject, projection);
    QFETCH(QString, definition);
    QFETCH(QPointF, centre);
    QFETCH(double, kmPerPx);
    QFETCH(QSize, size);
    QString error;
    MapProjection own, proj;
    QVERIFY2(own.setUp(projection, {centre.x(), centre.y()}, kmPerPx, size.width(), size.height(), &error),
             qPrintable(error));
    QVERIFY2(proj.setUp(QJsonObject{{"type", "proj"}, {"definition", definition}}, {centre.x(), centre.y()},
                        kmPerPx, size.width(), size.height(), &error),
             qPrintable(error));
    // Every 50 px over the picture and a little beyond: both ways to a tenth of a pixel.
    double worst = 0;
    for (int y = -100; y <= size.height() + 100; y += 50) {
        for (int x = -100; x <= size.width() + 100; x += 50) {
            const QPointF px(x, y);
            const LonLat ll = own.toLonLat(px);
            const double forward = QLineF(proj.toPixel(ll), px).length();
            const double back = QLineF(own.toPixel(proj.toLonLat(px)), px).length();
            QVERIFY(std::isfinite(forward) && std::isfinite(back));
            worst = std::max({worst, forward, back});
        }
    }
    QVERIFY2(worst < 0.1, qPrintable(QString("apart by %1 px").arg(worst)));
}

QTEST_MAIN(TestMapgen)
#include "tst_mapgen.moc"
