// The layout rules of the map generator: a range's or region's marker at the heart of its
// outline, boxes off land wherever a free place is within reach, leaders that never cross.
#include "centreline.h"
#include "placement.h"

#include <QLineF>
#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// A bent range: two arms joined at an elbow, 30 px wide.
QPainterPath bentRange()
{
    QPainterPath spine;
    spine.moveTo(40, 200);
    spine.lineTo(300, 200);
    spine.lineTo(520, 80);
    QPainterPathStroker s;
    s.setWidth(30);
    s.setCapStyle(Qt::FlatCap);
    return s.createStroke(spine).simplified();
}

// Land on the left of x = edge, sea on the right.
QImage coastMask(QSize size, int edge)
{
    QImage land(size, QImage::Format_Grayscale8);
    land.fill(0);
    QPainter p(&land);
    p.fillRect(QRect(0, 0, edge, size.height()), Qt::white);
    return land;
}

} // namespace

class TestMapgenLayout : public QObject
{
    Q_OBJECT
private slots:
    void markerAtTheHeart_data();
    void markerAtTheHeart();
    void boxGoesOutToSea();
    void boxOnLandOnlyBeyondReach();
    void leadersNeverCross();
    void touchingLeadersCount_data();
    void touchingLeadersCount();
};

void TestMapgenLayout::markerAtTheHeart_data()
{
    QTest::addColumn<QPointF>("marker");
    QTest::addColumn<bool>("ok");
    // The centre line runs from x = 40 along y = 200 to the elbow at 300, then up to (520, 80):
    // about 510 px, its middle near (295, 200).
    QTest::newRow("middle") << QPointF(290, 200) << true;
    QTest::newRow("inside the middle third") << QPointF(220, 205) << true;
    QTest::newRow("at one end") << QPointF(60, 200) << false;
    QTest::newRow("at the other end") << QPointF(500, 92) << false;
    QTest::newRow("beside the middle, outside the outline") << QPointF(290, 240) << false;
}

void TestMapgenLayout::markerAtTheHeart()
{
    QFETCH(QPointF, marker);
    QFETCH(bool, ok);
    const QPainterPath range = bentRange();
    const CentreLine line = centreLineOf(range, QSize(600, 300));
    QVERIFY(line.length > 400 && line.length < 600);
    const CentreCheck check = checkCentred(range, line, marker);
    QCOMPARE(check.ok(), ok);
}

// A point near the coast: its box goes out to sea, off the land, rather than beside the point.
void TestMapgenLayout::boxGoesOutToSea()
{
    const QSize size(800, 400);
    Placer placer(size, {}, 0);
    placer.setLand(coastMask(size, 500), 3000, 360);
    PlacementItem it;
    it.anchor = QPointF(420, 200);
    QVector<PlacedBox> boxes;
    QString error;
    QVERIFY2(placer.place({it}, &boxes, &error), qPrintable(error));
    QVERIFY(boxes[0].box.left() >= 500);
    QCOMPARE(placer.landShare(footprint(boxes[0])), 0.0);
}

// Deep inland, with no sea within reach, the box stays near its point and says so.
void TestMapgenLayout::boxOnLandOnlyBeyondReach()
{
    const QSize size(1200, 400);
    Placer placer(size, {}, 0);
    placer.setLand(coastMask(size, 1100), 3000, 200);
    QVector<PlacementItem> items(1);
    items[0].anchor = QPointF(300, 200);
    QVector<PlacedBox> boxes;
    QString error;
    QVERIFY2(placer.place(items, &boxes, &error), qPrintable(error));
    QVERIFY(placer.landShare(footprint(boxes[0])) > 0.5);
    QVERIFY(!placer.seaWithinReach(0, items, boxes));
    QVERIFY2(QLineF(items[0].anchor, boxes[0].leaderEnd).length() < 100, qPrintable(QString("box at %1, %2").arg(boxes[0].box.left()).arg(boxes[0].box.top())));
}

// Crowded points, boxes pulled towards one sea: no two leaders cross.
void TestMapgenLayout::leadersNeverCross()
{
    const QSize size(1000, 800);
    QRandomGenerator random(30);
    for (int round = 0; round < 5; ++round) {
        Placer placer(size, {}, 0);
        placer.setLand(coastMask(size, 600), 3000, 360);
        QVector<PlacementItem> items(14);
        for (PlacementItem &it : items)
            it.anchor = QPointF(300 + random.bounded(250), 150 + random.bounded(500));
        QVector<PlacedBox> boxes;
        QString error;
        QVERIFY2(placer.place(items, &boxes, &error), qPrintable(error));
        for (int i = 0; i < items.size(); ++i)
            for (int j = i + 1; j < items.size(); ++j)
                QVERIFY2(!leadersCross(items[i].anchor, boxes[i].leaderEnd, items[j].anchor, boxes[j].leaderEnd),
                         qPrintable(QString("round %1: leaders %2 and %3 cross").arg(round).arg(i).arg(j)));
    }
}

void TestMapgenLayout::touchingLeadersCount_data()
{
    QTest::addColumn<QLineF>("first");
    QTest::addColumn<QLineF>("second");
    QTest::addColumn<bool>("cross");
    QTest::newRow("crossing") << QLineF(0, 0, 100, 100) << QLineF(0, 100, 100, 0) << true;
    QTest::newRow("one ends on the other") << QLineF(0, 0, 100, 100) << QLineF(0, 60, 49, 50) << true;
    QTest::newRow("one ends 2 px beside the other") << QLineF(0, 0, 100, 0) << QLineF(50, 40, 50, 2) << true;
    QTest::newRow("apart") << QLineF(0, 0, 100, 0) << QLineF(50, 40, 50, 8) << false;
    QTest::newRow("parallel") << QLineF(0, 0, 100, 0) << QLineF(0, 10, 100, 10) << false;
}

void TestMapgenLayout::touchingLeadersCount()
{
    QFETCH(QLineF, first);
    QFETCH(QLineF, second);
    QFETCH(bool, cross);
    QCOMPARE(leadersCross(first.p1(), first.p2(), second.p1(), second.p2()), cross);
    QCOMPARE(leadersCross(second.p1(), second.p2(), first.p1(), first.p2()), cross);
}

QTEST_MAIN(TestMapgenLayout)
#include "tst_mapgen_layout.moc"
