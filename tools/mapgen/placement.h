// Automatic placement of the 129 x 25 marker boxes around their points.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QHash>
#include <QVector>

constexpr int kBoxWidth = 129;
constexpr int kBoxHeight = 25;
constexpr int kBadge = 20; // the number drawn beside a box
// A box with no more than this share of land under it counts as off land (a coast's edge).
constexpr double kLandTolerance = 0.03;

struct PlacementItem {
    QPointF anchor;          // the item's point in the picture
    double symbolRadius = 5; // room its symbol takes around the anchor
    QPointF preferred;       // unit vector of the preferred side, or (0,0)
    bool fixed = false;      // box given by hand
    QPoint fixedBox;
    double maxLeader = 0;    // optional upper bound for the leader length (0 = none)
    int country = 0;         // label of the country holding the point (0 = none), see setCountries
};

struct PlacedBox {
    QRect box;   // where the program puts the marker
    QRect badge; // where the number is drawn
    bool badgeRight = true;
    QPointF leaderEnd; // point on the box edge the leader runs to
};

// Cost of covering map content: 0 (free) .. 1 (avoid) per pixel of masks the size of the
// picture, each with its weight (a box wholly on the mask costs the weight); null mask = no
// such cost. One mask holds what the map asks the boxes to keep off, the other the asked
// areas and lines themselves.
class Placer {
public:
    Placer(QSize picture, const QImage &avoidMask, double avoidWeight, const QImage &askedMask = {},
           double askedWeight = 0);
    // A further cost: the sum of perPixel (one value per picture pixel) under a box, times
    // weight. With 1/area on each pixel of an asked area, the sum is the share of that area
    // a box hides, so that a box keeps off a small lake as firmly as off a large country.
    void addSumCost(const QVector<float> &perPixel, double weight);
    // Land of every country on the map (not only the asked ones): a box wholly on it costs
    // `weight`, so that a box goes out to sea or to the map's margin wherever a leader of
    // at most `reach` pixels gets it there.
    void setLand(const QImage &landMask, double weight, double reach);
    // Countries as labels, one per pixel (0 = no country): a box costs `weight` times the share
    // of its footprint on countries other than its item's own, so that a capital's or a
    // country's box stays on its own country where the sea is out of reach.
    void setCountries(const QVector<int> &labels, double weight);
    // Share (0..1) of a box's footprint that lies on land.
    double landShare(const QRect &r) const;
    // Whether some legal place of an item's box within reach lies off land, given the other
    // boxes as placed: a box left on land where this holds was placed badly.
    bool seaWithinReach(int index, const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed) const;
    bool bestFreePlace(int index, const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed,
                       PlacedBox *out) const;
    // Places every box; returns false with a message if some box found no legal place.
    bool place(const QVector<PlacementItem> &items, QVector<PlacedBox> *out, QString *error);

    static PlacedBox boxAt(QPoint topLeft, QPointF anchor);

private:
    double cost(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                const QVector<PlacedBox> &placed, const QVector<bool> &done) const;
    bool legal(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
               const QVector<PlacedBox> &placed, const QVector<bool> &done) const;
    double maskCost(const QRect &r) const;
    bool freePlace(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                   const QVector<PlacedBox> &placed, const QVector<bool> &done) const;
    static QVector<double> integralOf(const QImage &mask, QSize size);
    static double coverage(const QVector<double> &integral, QSize size, const QRect &r);
    QVector<QPoint> candidates(const PlacementItem &item) const;

    QSize size_;
    QVector<double> integral_; // summed-area table of the avoid mask
    double avoidWeight_;
    QVector<double> askedIntegral_;
    double askedWeight_;
    QVector<QPair<QVector<double>, double>> sums_;
    double countryShare(const QRect &r, int own) const;
    QVector<double> landIntegral_;
    QVector<int> countryLabels_;
    QVector<double> anyCountryIntegral_;
    QHash<int, QVector<double>> ownCountryIntegral_;
    double countryWeight_ = 0;
    double landWeight_ = 0;
    double reach_ = 0;
};

// Whether two leaders (from an anchor to a box edge) cross; leaders that merely touch at an
// end do not count.
bool leadersCross(QPointF a1, QPointF e1, QPointF a2, QPointF e2);

// Two leaders that run in one line, one continuing the other or along it, read as one.
bool leadersInLine(QPointF a1, QPointF e1, QPointF a2, QPointF e2);

// Whether a leader (from an anchor to a box edge) runs through a box (a footprint with its
// number), touching included.
bool leaderThroughBox(QPointF anchor, QPointF end, const QRect &footprint);

// The first fault of a finished layout that makes a map unreadable, or an empty string: a
// leader through another box or through its own box's number, two leaders crossing or in
// one line. Item numbers in the message count from 1.
QString layoutFault(const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed);

// Countries (labels other than 0 and `own`) under a box with their share of its footprint,
// those above `minShare`, largest first.
QVector<QPair<int, double>> otherCountriesUnder(const QVector<int> &labels, QSize picture, const QRect &box,
                                                int own, double minShare);

QRect footprint(const PlacedBox &b);
