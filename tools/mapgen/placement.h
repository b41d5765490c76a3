// Automatic placement of the 129 x 25 marker boxes around their points.
#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QVector>

constexpr int kBoxWidth = 129;
constexpr int kBoxHeight = 25;
constexpr int kBadge = 20; // the number drawn beside a box

struct PlacementItem {
    QPointF anchor;          // the item's point in the picture
    double symbolRadius = 5; // room its symbol takes around the anchor
    QPointF preferred;       // unit vector of the preferred side, or (0,0)
    bool fixed = false;      // box given by hand
    QPoint fixedBox;
    double maxLeader = 0;    // optional upper bound for the leader length (0 = none)
};

struct PlacedBox {
    QRect box;   // where the program puts the marker
    QRect badge; // where the number is drawn
    bool badgeRight = true;
    QPointF leaderEnd; // point on the box edge the leader runs to
};

// Cost of covering map content: 0 (free) .. 1 (avoid) per pixel of a mask the
// size of the picture; null mask = no such cost.
class Placer {
public:
    Placer(QSize picture, const QImage &avoidMask, double avoidWeight);
    // Places every box; returns false with a message if some box found no legal place.
    bool place(const QVector<PlacementItem> &items, QVector<PlacedBox> *out, QString *error);

    static PlacedBox boxAt(QPoint topLeft, QPointF anchor);

private:
    double cost(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                const QVector<PlacedBox> &placed, const QVector<bool> &done) const;
    bool legal(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
               const QVector<PlacedBox> &placed, const QVector<bool> &done) const;
    double maskCost(const QRect &r) const;
    QVector<QPoint> candidates(const PlacementItem &item) const;

    QSize size_;
    QVector<double> integral_; // summed-area table of the avoid mask
    double avoidWeight_;
};

QRect footprint(const PlacedBox &b);
