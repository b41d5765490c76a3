// Tests of what the continental maps need from the generator: a polar map reaches its pole,
// and an outline drawn without its holes covers them (a plateau or range whose source outline
// has holes, whether stored as holes or as rings of their own).
#include "geo.h"
#include "render.h"

#include <QtTest>

class TestMapgenContinents : public QObject
{
    Q_OBJECT
private slots:
    void polarMapHoldsThePole();
    void outlineWithoutHoles_data();
    void outlineWithoutHoles();
};

void TestMapgenContinents::polarMapHoldsThePole()
{
    QString error;
    MapProjection proj;
    QVERIFY2(proj.setUp(QJsonObject{{"type", "proj"},
                                    {"definition", "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0 +R=6371000"}},
                        {0, -90}, 5.6, 1100, 960, &error),
             qPrintable(error));
    const QRectF box = proj.lonLatBounds(4);
    QCOMPARE(box.top(), -90.0);
    // A continent around the pole stored as one ring down to the pole and back (as Natural
    // Earth stores Antarctica): filled at the pole, not cut open there.
    const PathBuilder paths(proj, box);
    Ring ring;
    for (int lon = -180; lon <= 180; lon += 10)
        ring.append({double(lon), -70});
    ring.append({180, -90});
    ring.append({-180, -90});
    const QPainterPath land = paths.polygon({ring});
    QVERIFY(land.contains(proj.toPixel({0, -90}) + QPointF(0.5, 0.5)));
    QVERIFY(land.contains(proj.toPixel({45, -88})));
    QVERIFY(!land.contains(proj.toPixel({45, -65})));
}

void TestMapgenContinents::outlineWithoutHoles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPointF>("middle");
    QTest::newRow("hole as a hole") << "PLATEAU" << QPointF(15, 15);
    QTest::newRow("hole as a ring of its own") << "RING" << QPointF(35, 15);
}

void TestMapgenContinents::outlineWithoutHoles()
{
    QFETCH(QString, name);
    QFETCH(QPointF, middle);
    QString error;
    MapProjection proj;
    QVERIFY2(proj.setUp(QJsonObject{{"type", "laea"}, {"lon0", 25}, {"lat0", 15}}, {25, 15}, 5, 1000, 800, &error),
             qPrintable(error));
    GeoStore store(MAPGEN_FIXTURES);
    const PathBuilder paths(proj, proj.lonLatBounds(4));
    RenderContext ctx{store, proj, paths, {}};
    QJsonObject entry{{"file", "plateau_with_hole"}, {"where", QJsonObject{{"name", QJsonArray{name}}}}};
    const QPointF inHole = proj.toPixel({middle.x(), middle.y()});
    const QPointF onPlateau = proj.toPixel({middle.x() - 3, middle.y() + 3});
    const QPainterPath withHoles = areaPath(ctx, entry, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(withHoles.contains(onPlateau));
    QVERIFY(!withHoles.contains(inHole));
    entry.insert("noHoles", true);
    const QPainterPath whole = areaPath(ctx, entry, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(whole.contains(onPlateau));
    QVERIFY(whole.contains(inHole));
    QVERIFY(!whole.contains(proj.toPixel({25, 15})));
}

QTEST_MAIN(TestMapgenContinents)
#include "tst_mapgen_continents.moc"
