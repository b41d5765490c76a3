#include "placement.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int kGap = 5;          // free pixels between two boxes
constexpr int kEdge = 2;         // free pixels between a box and the picture edge
constexpr double kOwnClear = 6;  // free pixels between a box and its own symbol
constexpr double kLeaderClear = 3; // free pixels between two leaders
constexpr int kBoxClear = 2;       // free pixels between a leader and another box
constexpr double kInLineDegrees = 12; // leaders this close in direction ...
constexpr double kInLineOffset = 12;  // ... with their facing ends this close across read as one line ...
constexpr double kInLineGap = 120;    // ... when no further apart along it than this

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

double distToSegment(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
    return QLineF(a + t * ab, p).length();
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

bool leadersCross(QPointF a1, QPointF e1, QPointF a2, QPointF e2)
{
    if (QLineF(a1, a2).length() < 1) // two leaders from one point
        return false;
    QPointF hit;
    if (QLineF(a1, e1).intersects(QLineF(a2, e2), &hit) == QLineF::BoundedIntersection)
        return true;
    // A leader that ends on another, or touches it, reads as crossing it.
    return distToSegment(a2, e2, a1) < kLeaderClear || distToSegment(a2, e2, e1) < kLeaderClear ||
           distToSegment(a1, e1, a2) < kLeaderClear || distToSegment(a1, e1, e2) < kLeaderClear;
}

bool leadersInLine(QPointF a1, QPointF e1, QPointF a2, QPointF e2)
{
    if (QLineF(a1, a2).length() < 1) // two leaders from one point
        return false;
    const QLineF l1(a1, e1), l2(a2, e2);
    if (l1.length() < 1 || l2.length() < 1)
        return false;
    double angle = std::fmod(l1.angleTo(l2), 180.0);
    angle = std::min(angle, 180 - angle);
    if (angle > kInLineDegrees)
        return false;
    // The two ends that face each other, each near the line of the other leader ...
    auto across = [](const QLineF &l, QPointF p) {
        const QPointF u = (l.p2() - l.p1()) / l.length(), d = p - l.p1();
        return std::abs(d.x() * u.y() - d.y() * u.x());
    };
    double nearest = 1e18;
    QPointF f1, f2;
    for (QPointF p : {l1.p1(), l1.p2()})
        for (QPointF q : {l2.p1(), l2.p2()})
            if (QLineF(p, q).length() < nearest) {
                nearest = QLineF(p, q).length();
                f1 = p;
                f2 = q;
            }
    if (across(l1, f2) > kInLineOffset || across(l2, f1) > kInLineOffset)
        return false;
    // ... and no further apart along it than a short gap (or overlapping).
    const QPointF u = (l1.p2() - l1.p1()) / l1.length();
    auto along = [&](QPointF p) { return QPointF::dotProduct(p - l1.p1(), u); };
    const double lo = std::min(along(l2.p1()), along(l2.p2())), hi = std::max(along(l2.p1()), along(l2.p2()));
    const double gap = std::max(lo - l1.length(), -hi);
    return gap < kInLineGap;
}

bool leaderThroughBox(QPointF anchor, QPointF end, const QRect &footprint)
{
    return segmentHitsRect(anchor, end, QRectF(footprint).adjusted(-kBoxClear, -kBoxClear, kBoxClear, kBoxClear));
}

QString layoutFault(const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed)
{
    for (int i = 0; i < items.size(); ++i) {
        const QPointF a = items[i].anchor, e = placed[i].leaderEnd;
        if (QLineF(a, e).length() > 0.5 && segmentHitsRect(a, e, QRectF(placed[i].badge)))
            return QString("the leader of item %1 runs through its own box's number").arg(i + 1);
        for (int j = 0; j < items.size(); ++j) {
            if (j == i)
                continue;
            if (leaderThroughBox(a, e, footprint(placed[j])))
                return QString("the leader of item %1 runs through the box of item %2").arg(i + 1).arg(j + 1);
            if (j < i)
                continue;
            if (leadersCross(a, e, items[j].anchor, placed[j].leaderEnd))
                return QString("the leaders of item %1 and item %2 cross").arg(i + 1).arg(j + 1);
            if (leadersInLine(a, e, items[j].anchor, placed[j].leaderEnd))
                return QString("the leaders of item %1 and item %2 run in one line").arg(i + 1).arg(j + 1);
        }
    }
    return {};
}

QVector<QPair<int, double>> otherCountriesUnder(const QVector<int> &labels, QSize picture, const QRect &box,
                                                int own, double minShare)
{
    QHash<int, int> count;
    const QRect r = box.intersected(QRect(QPoint(0, 0), picture));
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const int c = labels[y * picture.width() + x];
            if (c != 0 && c != own)
                ++count[c];
        }
    QVector<QPair<int, double>> out;
    const double all = double(box.width()) * box.height();
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() / all > minShare)
            out.append({it.key(), it.value() / all});
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return out;
}

void Placer::setCountries(const QVector<int> &labels, double weight)
{
    countryLabels_ = labels;
    countryWeight_ = weight;
    QImage any(size_, QImage::Format_Grayscale8);
    for (int y = 0; y < size_.height(); ++y) {
        uchar *line = any.scanLine(y);
        for (int x = 0; x < size_.width(); ++x)
            line[x] = labels[y * size_.width() + x] != 0 ? 255 : 0;
    }
    anyCountryIntegral_ = integralOf(any, size_);
    ownCountryIntegral_.clear();
}

double Placer::countryShare(const QRect &r, int own) const
{
    // Share of the footprint on countries other than `own`.
    const double any = coverage(anyCountryIntegral_, size_, r);
    const auto it = ownCountryIntegral_.constFind(own);
    return std::max(0.0, any - (it == ownCountryIntegral_.cend() ? 0 : coverage(*it, size_, r)));
}

void Placer::setLand(const QImage &landMask, double weight, double reach)
{
    landIntegral_ = integralOf(landMask, size_);
    landWeight_ = weight;
    reach_ = reach;
}

double Placer::landShare(const QRect &r) const
{
    // Share of the part inside the picture: beyond the picture's edge is no margin of the map.
    const QRect inside = r.intersected(QRect(QPoint(0, 0), size_));
    return inside.isEmpty() ? 0 : coverage(landIntegral_, size_, inside);
}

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
    double c = coverage(integral_, size_, r) * avoidWeight_ + coverage(askedIntegral_, size_, r) * askedWeight_ +
               (landIntegral_.isEmpty() ? 0 : landShare(r) * landWeight_);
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
    if (!landIntegral_.isEmpty()) {
        // Every place within reach, so that a box finds the nearest sea or margin.
        const QPointF a = item.anchor;
        for (int y = int(a.y() - reach_) / 8 * 8; y <= a.y() + reach_; y += 8)
            for (int x = int(a.x() - reach_ - kBoxWidth) / 8 * 8; x <= a.x() + reach_; x += 8)
                if (landShare(QRect(x, y, kBoxWidth, kBoxHeight)) < 0.02 &&
                    QLineF(a, boxAt(QPoint(x, y), a).leaderEnd).length() <= reach_)
                    out.append(QPoint(x, y));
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
        // Two leaders never cross nor run in one line, and no leader runs through another
        // box: a pupil follows each one to its box.
        if (leadersCross(it.anchor, b.leaderEnd, items[j].anchor, placed[j].leaderEnd) ||
            leadersInLine(it.anchor, b.leaderEnd, items[j].anchor, placed[j].leaderEnd) ||
            leaderThroughBox(it.anchor, b.leaderEnd, footprint(placed[j])) ||
            leaderThroughBox(items[j].anchor, placed[j].leaderEnd, fp))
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
    // Off land, a leader longer than the reach is hard to follow across the map.
    if (!landIntegral_.isEmpty() && leader > reach_)
        c += (leader - reach_) * 12;
    if (!it.preferred.isNull()) {
        QPointF d = QRectF(b.box).center() - it.anchor;
        const double len = std::hypot(d.x(), d.y());
        if (len > 0) {
            const double cosA = (d.x() * it.preferred.x() + d.y() * it.preferred.y()) / len;
            c += (1 - cosA) * 120;
        }
    }
    c += maskCost(footprint(b).adjusted(-3, -3, 6, 6)); // with the shadow and a little air
    if (countryWeight_ > 0 && it.country != 0) {
        const QRect f = footprint(b);
        c += countryShare(f, it.country) * countryWeight_;
        // The item's own country is where an atlas writes its name: its land costs a quarter.
        const auto own = ownCountryIntegral_.constFind(it.country);
        if (!landIntegral_.isEmpty() && own != ownCountryIntegral_.cend())
            c -= 0.75 * landWeight_ * std::min(landShare(f), coverage(*own, size_, f));
    }
    for (int j = 0; j < items.size(); ++j) {
        if (j == index)
            continue;
        // Other items' points must stay visible, and no leader runs over them.
        if (distToRect(fp, items[j].anchor) < items[j].symbolRadius + 4)
            c += 600;
        if (distToSegment(it.anchor, b.leaderEnd, items[j].anchor) < items[j].symbolRadius + 3)
            c += 700;
        if (!done[j])
            continue;
        const PlacedBox &o = placed[j];
        if (segmentHitsRect(it.anchor, b.leaderEnd, QRectF(footprint(o))))
            c += 500;
        if (segmentHitsRect(items[j].anchor, o.leaderEnd, fp))
            c += 500;
    }
    return c;
}

bool Placer::freePlace(int index, const PlacedBox &b, const QVector<PlacementItem> &items,
                       const QVector<PlacedBox> &placed, const QVector<bool> &done) const
{
    const QPointF a = items[index].anchor;
    const QRect fp = footprint(b);
    if (QLineF(a, b.leaderEnd).length() > reach_ || landShare(fp) > 0.02 ||
        coverage(askedIntegral_, size_, fp) > 0.02 || !legal(index, b, items, placed, done))
        return false;
    for (int j = 0; j < items.size(); ++j) {
        if (j == index)
            continue;
        if (distToRect(QRectF(fp), items[j].anchor) < items[j].symbolRadius + 4)
            return false;
        if (done[j] && (segmentHitsRect(a, b.leaderEnd, QRectF(footprint(placed[j]))) ||
                        segmentHitsRect(items[j].anchor, placed[j].leaderEnd, QRectF(fp))))
            return false;
    }
    return true;
}

// The cheapest free place (off land, off what the map asks, hiding no point, crossed by no
// leader) within reach of an item, the other boxes staying where they are.
bool Placer::bestFreePlace(int index, const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed,
                           PlacedBox *out) const
{
    if (landIntegral_.isEmpty())
        return false;
    QVector<bool> done(items.size(), true);
    done[index] = false;
    const QPointF a = items[index].anchor;
    double best = 1e18;
    for (int y = int(a.y() - reach_) / 4 * 4; y <= a.y() + reach_; y += 4) {
        for (int x = int(a.x() - reach_ - kBoxWidth) / 4 * 4; x <= a.x() + reach_; x += 4) {
            const PlacedBox b = boxAt(QPoint(x, y), a);
            if (!freePlace(index, b, items, placed, done))
                continue;
            const double c = cost(index, b, items, placed, done);
            if (c < best) {
                best = c;
                *out = b;
            }
        }
    }
    return best < 1e18;
}

bool Placer::seaWithinReach(int index, const QVector<PlacementItem> &items, const QVector<PlacedBox> &placed) const
{
    PlacedBox b;
    return bestFreePlace(index, items, placed, &b);
}

bool Placer::place(const QVector<PlacementItem> &items, QVector<PlacedBox> *out, QString *error)
{
    const int n = items.size();
    if (countryWeight_ > 0) {
        for (const PlacementItem &it : items) {
            if (it.country == 0 || ownCountryIntegral_.contains(it.country))
                continue;
            QImage own(size_, QImage::Format_Grayscale8);
            for (int y = 0; y < size_.height(); ++y) {
                uchar *line = own.scanLine(y);
                for (int x = 0; x < size_.width(); ++x)
                    line[x] = countryLabels_[y * size_.width() + x] == it.country ? 255 : 0;
            }
            ownCountryIntegral_.insert(it.country, integralOf(own, size_));
        }
    }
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

    // An item that finds no legal place goes first in the next attempt, while the others'
    // boxes and leaders do not yet stand in its way.
    const QVector<bool> fixedDone = done;
    for (int attempt = 0;; ++attempt) {
        int failed = -1;
        for (int i : order) {
            if (done[i])
                continue;
            if (!bestFor(i, &placed[i])) {
                failed = i;
                break;
            }
            done[i] = true;
        }
        if (failed < 0)
            break;
        if (attempt >= 2 * n) {
            *error = QString("no room for box of item %1").arg(failed + 1);
            return false;
        }
        order.removeOne(failed);
        order.prepend(failed);
        done = fixedDone;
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
    // Two boxes may be better off in each other's places (a leader to the far sea while
    // another box stands on the near one).
    for (int round = 0; round < 4; ++round) {
        bool changed = false;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (items[i].fixed || items[j].fixed)
                    continue;
                const PlacedBox oldI = placed[i], oldJ = placed[j];
                double before = 0, after = 0;
                done[i] = done[j] = false;
                before = cost(i, oldI, items, placed, done) + cost(j, oldJ, items, placed, done);
                const PlacedBox newI = boxAt(oldJ.box.topLeft(), items[i].anchor);
                const PlacedBox newJ = boxAt(oldI.box.topLeft(), items[j].anchor);
                bool ok = legal(i, newI, items, placed, done) && legal(j, newJ, items, placed, done);
                if (ok) {
                    placed[i] = newI;
                    placed[j] = newJ;
                    done[i] = true;
                    ok = legal(j, newJ, items, placed, done);
                    done[i] = false;
                    after = cost(i, newI, items, placed, done) + cost(j, newJ, items, placed, done);
                    if (!ok || after >= before - 0.5) {
                        placed[i] = oldI;
                        placed[j] = oldJ;
                    } else {
                        changed = true;
                    }
                }
                done[i] = done[j] = true;
            }
        }
        if (!changed)
            break;
    }
    // A box still on land goes to the cheapest free place within reach, where there is one.
    for (int round = 0; round < 3 && !landIntegral_.isEmpty(); ++round) {
        for (int i : order) {
            if (items[i].fixed || landShare(footprint(placed[i])) <= kLandTolerance)
                continue;
            PlacedBox b;
            if (bestFreePlace(i, items, placed, &b))
                placed[i] = b;
        }
    }
    *out = placed;
    return true;
}
