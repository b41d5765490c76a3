// The layout rules of the map generator: a range's or region's marker at the heart of its
// outline, boxes off land wherever a free place is within reach, leaders that never cross,
// run in one line or through a box, and boxes kept on their own country and told when not.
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
    void unreadableLayoutRefused_data();
    void unreadableLayoutRefused();
    void boxStaysOnItsOwnCountry();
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
        // Nor does a leader run through a box or two leaders in one line.
        const QString fault = layoutFault(items, boxes);
        QVERIFY2(fault.isEmpty(), qPrintable(QString("round %1: %2").arg(round).arg(fault)));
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

// A finished layout of two items the generator refuses, or takes when nothing is wrong.
void TestMapgenLayout::unreadableLayoutRefused_data()
{
    QTest::addColumn<QPointF>("anchor1");
    QTest::addColumn<QPoint>("box1");
    QTest::addColumn<QPointF>("anchor2");
    QTest::addColumn<QPoint>("box2");
    QTest::addColumn<QString>("fault");
    // Box 1 spans (300, 100) - (429, 125).
    QTest::newRow("leader through another box")
        << QPointF(250, 200) << QPoint(300, 100) << QPointF(360, 60) << QPoint(340, 180)
        << "the leader of item 2 runs through the box of item 1";
    QTest::newRow("leader along another box's edge, 1 px off")
        << QPointF(364, 40) << QPoint(300, 100) << QPointF(299, 60) << QPoint(171, 140)
        << "the leader of item 2 runs through the box of item 1";
    QTest::newRow("leaders in one line, 50 px apart")
        << QPointF(200, 200) << QPoint(136, 260) << QPointF(200, 150) << QPoint(136, 60)
        << "the leaders of item 1 and item 2 run in one line";
    QTest::newRow("parallel leaders 84 px apart, clear of the box")
        << QPointF(364, 40) << QPoint(300, 100) << QPointF(280, 60) << QPoint(151, 150)
        << "";
}

void TestMapgenLayout::unreadableLayoutRefused()
{
    QFETCH(QPointF, anchor1);
    QFETCH(QPoint, box1);
    QFETCH(QPointF, anchor2);
    QFETCH(QPoint, box2);
    QFETCH(QString, fault);
    QVector<PlacementItem> items(2);
    items[0].anchor = anchor1;
    items[1].anchor = anchor2;
    const QVector<PlacedBox> boxes{Placer::boxAt(box1, anchor1), Placer::boxAt(box2, anchor2)};
    QCOMPARE(layoutFault(items, boxes), fault);
}

// Two countries side by side, no sea within reach: a point near the border keeps its box on
// its own country, and a box left across the border is told with the other country's share.
void TestMapgenLayout::boxStaysOnItsOwnCountry()
{
    const QSize size(800, 400);
    QVector<int> labels(size.width() * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            labels[y * size.width() + x] = x < 400 ? 1 : 2;
    const QRect across(340, 100, 129, 25);
    const auto under = otherCountriesUnder(labels, size, across, 1, 0.03);
    QCOMPARE(under.size(), 1);
    QCOMPARE(under.at(0).first, 2);
    QVERIFY(std::abs(under.at(0).second - 69.0 / 129) < 1e-9);
    QVERIFY(otherCountriesUnder(labels, size, QRect(100, 100, 129, 25), 1, 0.03).isEmpty());

    QVector<PlacementItem> items(1);
    items[0].anchor = QPointF(385, 200);
    items[0].preferred = QPointF(1, 0); // it would rather stand on the right, across the border
    items[0].country = 1;
    Placer placer(size, {}, 0);
    placer.setLand(coastMask(size, 800), 3000, 200);
    placer.setCountries(labels, 5000);
    QVector<PlacedBox> boxes;
    QString error;
    QVERIFY2(placer.place(items, &boxes, &error), qPrintable(error));
    QVERIFY2(otherCountriesUnder(labels, size, footprint(boxes[0]), 1, 0.0).isEmpty(),
             qPrintable(QString("box at %1, %2").arg(boxes[0].box.left()).arg(boxes[0].box.top())));
}

QTEST_MAIN(TestMapgenLayout)
#include "tst_mapgen_layout.moc"
