#include "placement.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int kGap = 5;          // free pixels between two boxes
constexpr int kEdge = 2;         // free pixels between a box and the picture edge
constexpr double kOwnClear = 6;  // free pixels between a box and its own symbol

QPointF nearestOnRect(const QRectF &r, QPointF p)
{
    return {std::clamp(p.x(), r.left(), r.right()), std::clamp(p.y(), r.top(), r.bottom())};
}

double distToRect(const QRectF &r, QPointF p)
{
    const QPointF q = nearestOnRect(r, p);
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

bool segmentsCross(QPointF a, QPointF b, QPointF c, QPointF d)
{
    QPointF hit;
    return QLineF(a, b).intersects(QLineF(c, d), &hit) == QLineF::BoundedIntersection;
}

bool segmentHitsRect(QPointF a, QPointF b, const QRectF &r)
{
    if (r.contains(a) || r.contains(b))
        return true;
    const QPointF c[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    for (int i = 0; i < 4; ++i)
        if (segmentsCross(a, b, c[i], c[(i + 1) % 4]))
            return true;
    return false;
}

} // namespace

QRect footprint(const PlacedBox &b) { return b.box.united(b.badge); }

PlacedBox Placer::boxAt(QPoint topLeft, QPointF anchor)
{
    PlacedBox b;
    b.box = QRect(topLeft, QSize(kBoxWidth, kBoxHeight));
    // The number goes on the side away from the point, so the leader stays free.
    b.badgeRight = anchor.x() <= b.box.center().x();
    const int bx = b.badgeRight ? b.box.right() + 3 : b.box.left() - 3 - kBadge;
    b.badge = QRect(bx, b.box.top() + (kBoxHeight - kBadge) / 2, kBadge, kBadge);
    b.leaderEnd = nearestOnRect(QRectF(b.box), anchor);
    return b;
}

Placer::Placer(QSize picture, const QImage &avoidMask, double avoidWeight, const QImage &askedMask,
               double askedWeight)
    : size_(picture), integral_(integralOf(avoidMask, picture)), avoidWeight_(avoidWeight),
      askedIntegral_(integralOf(askedMask, picture)), askedWeight_(askedWeight)
{
}

QVector<double> Placer::integralOf(const QImage &mask, QSize size)
{
    QVector<double> integral;
    if (mask.isNull())
        return integral;
    const int w = size.width(), h = size.height();
    integral.fill(0, (w + 1) * (h + 1));
    for (int y = 0; y < h; ++y) {
        double row = 0;
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            row += line[x] / 255.0;
            integral[(y + 1) * (w + 1) + x + 1] = integral[y * (w + 1) + x + 1] + row;
        }
    }
    return integral;
}

double Placer::coverage(const QVector<double> &integral, QSize size, const QRect &r)
{
    if (integral.isEmpty())
        return 0;
    const int w = size.width() + 1;
    const int x0 = std::max(0, r.left()), y0 = std::max(0, r.top());
    const int x1 = std::min(size.width(), r.right() + 1), y1 = std::min(size.height(), r.bottom() + 1);
    if (x1 <= x0 || y1 <= y0)
        return 0;
    const double sum = integral[y1 * w + x1] - integral[y0 * w + x1] - integral[y1 * w + x0] +
                       integral[y0 * w + x0];
    return sum / double(r.width() * r.height());
}

void Placer::addSumCost(const QVector<float> &perPixel, double weight)
{
    const int w = size_.width(), h = size_.height();
    QVector<double> integral((w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y) {
        double row = 0;
        for (int x = 0; x < w; ++x) {
            row += perPixel[y * w + x];
            integral[(y + 1) * (w + 1) + x + 1] = integral[y * (w + 1) + x + 1] + row;
        }
    }
    sums_.append({integral, weight});
}

double Placer::maskCost(const QRect &r) const
{
    double c = coverage(integral_, size_, r) * avoidWeight_ + coverage(askedIntegral_, size_, r) * askedWeight_;
    for (const auto &s : sums_)
        c += coverage(s.first, size_, r) * r.width() * r.height() * s.second;
    return c;
}

QVector<QPoint> Placer::candidates(const PlacementItem &item) const
{
    QVector<QPoint> out;
    static const int gaps[] = {10, 18, 28, 40, 55, 72, 92, 115, 140, 170, 205, 245, 290, 340};
    for (int g : gaps) {
        for (int step = 0; step < 32; ++step) {
            const double a = step * 2 * M_PI / 32;
            const double cx = item.anchor.x() + std::cos(a) * (g + item.symbolRadius + kBoxWidth / 2.0);
            const double cy = item.anchor.y() + std::sin(a) * (g + item.symbolRadius + kBoxHeight / 2.0);
            out.append(QPoint(int(std::lround(cx - kBoxWidth / 2.0)), int(std::lround(cy - kBoxHeight / 2.0))));
        }
    }
    return out;
}

bool Placer::legal(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                   const QVector<PlacedBox> &placed, const QVector<bool> &done) const
{
    const QRect fp = footprint(b);
    if (fp.left() < kEdge || fp.top() < kEdge || fp.right() > size_.width() - 1 - kEdge ||
        fp.bottom() > size_.height() - 1 - kEdge)
        return false;
    const PlacementItem &it = items[index];
    if (distToRect(QRectF(fp), it.anchor) < it.symbolRadius + kOwnClear)
        return false;
    if (it.maxLeader > 0 && QLineF(it.anchor, b.leaderEnd).length() > it.maxLeader)
        return false;
    for (int j = 0; j < items.size(); ++j) {
        if (j == index || !done[j])
            continue;
        if (fp.adjusted(-kGap, -kGap, kGap, kGap).intersects(footprint(placed[j])))
            return false;
    }
    return true;
}

double Placer::cost(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                    const QVector<PlacedBox> &placed, const QVector<bool> &done) const
{
    const PlacementItem &it = items[index];
    const QRectF fp(footprint(b));
    const double leader = QLineF(it.anchor, b.leaderEnd).length();
    double c = leader;
    if (!it.preferred.isNull()) {
        QPointF d = QRectF(b.box).center() - it.anchor;
        const double len = std::hypot(d.x(), d.y());
        if (len > 0) {
            const double cosA = (d.x() * it.preferred.x() + d.y() * it.preferred.y()) / len;
            c += (1 - cosA) * 120;
        }
    }
    c += maskCost(footprint(b).adjusted(-3, -3, 6, 6)); // with the shadow and a little air
    for (int j = 0; j < items.size(); ++j) {
        if (j == index)
            continue;
        // Other items' points must stay visible.
        if (distToRect(fp, items[j].anchor) < items[j].symbolRadius + 4)
            c += 600;
        if (!done[j])
            continue;
        const PlacedBox &o = placed[j];
        if (segmentsCross(it.anchor, b.leaderEnd, items[j].anchor, o.leaderEnd))
            c += 250;
        if (segmentHitsRect(it.anchor, b.leaderEnd, QRectF(footprint(o))))
            c += 500;
        if (segmentHitsRect(items[j].anchor, o.leaderEnd, fp))
            c += 500;
    }
    return c;
}

bool Placer::place(const QVector<PlacementItem> &items, QVector<PlacedBox> *out, QString *error)
{
    const int n = items.size();
    QVector<PlacedBox> placed(n);
    QVector<bool> done(n, false);
    for (int i = 0; i < n; ++i) {
        if (items[i].fixed) {
            placed[i] = boxAt(items[i].fixedBox, items[i].anchor);
            done[i] = true;
        }
    }
    // Crowded items first: they have the fewest good places.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    QVector<int> crowd(n, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j && QLineF(items[i].anchor, items[j].anchor).length() < 160)
                ++crowd[i];
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return crowd[a] > crowd[b]; });

    auto bestFor = [&](int i, PlacedBox *best) {
        double bestCost = 1e18;
        bool found = false;
        QVector<QPoint> cands = candidates(items[i]);
        for (int pass = 0; pass < 2 && !found; ++pass) {
            if (pass == 1) { // nothing near: try the whole picture
                cands.clear();
                for (int y = 0; y < size_.height(); y += 6)
                    for (int x = 0; x < size_.width(); x += 6)
                        cands.append(QPoint(x, y));
            }
            for (const QPoint &p : cands) {
                const PlacedBox b = boxAt(p, items[i].anchor);
                if (!legal(i, b, items, placed, done))
                    continue;
                const double c = cost(i, b, items, placed, done);
                if (c < bestCost) {
                    bestCost = c;
                    *best = b;
                    found = true;
                }
            }
        }
        return found;
    };

    for (int i : order) {
        if (done[i])
            continue;
        if (!bestFor(i, &placed[i])) {
            *error = QString("no room for box of item %1").arg(i + 1);
            return false;
        }
        done[i] = true;
    }
    // Improve: move each box again, now that all others are known.
    for (int round = 0; round < 12; ++round) {
        bool changed = false;
        for (int i : order) {
            if (items[i].fixed)
                continue;
            done[i] = false;
            const double now = cost(i, placed[i], items, placed, done);
            PlacedBox b;
            if (bestFor(i, &b) && cost(i, b, items, placed, done) < now - 0.5) {
                placed[i] = b;
                changed = true;
            }
            done[i] = true;
        }
        if (!changed)
            break;
    }
    *out = placed;
    return true;
}
