#include "centreline.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <cmath>

CentreLine centreLineOf(const QPainterPath &area, QSize picture)
{
    CentreLine out;
    QImage mask(picture, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.fillPath(area, Qt::white);
    }
    QVector<QPointF> pixels;
    double sx = 0, sy = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] > 127) {
                pixels.append(QPointF(x + 0.5, y + 0.5));
                sx += x + 0.5;
                sy += y + 0.5;
            }
        }
    }
    if (pixels.size() < 3)
        return out;
    const QPointF c(sx / pixels.size(), sy / pixels.size());
    double xx = 0, xy = 0, yy = 0;
    for (const QPointF &p : pixels) {
        const QPointF d = p - c;
        xx += d.x() * d.x();
        xy += d.x() * d.y();
        yy += d.y() * d.y();
    }
    // Main axis: the eigenvector of the larger eigenvalue of the covariance.
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    const QPointF u(std::cos(angle), std::sin(angle));
    double tMin = 1e18, tMax = -1e18;
    for (const QPointF &p : pixels) {
        const double t = QPointF::dotProduct(p - c, u);
        tMin = std::min(tMin, t);
        tMax = std::max(tMax, t);
    }
    const double extent = tMax - tMin;
    const int slices = std::max(1, std::min(40, int(extent / 4)));
    QVector<QPointF> sum(slices, QPointF(0, 0));
    QVector<int> count(slices, 0);
    for (const QPointF &p : pixels) {
        const double t = QPointF::dotProduct(p - c, u);
        const int k = std::clamp(int((t - tMin) / extent * slices), 0, slices - 1);
        sum[k] += p;
        ++count[k];
    }
    for (int k = 0; k < slices; ++k)
        if (count[k] > 0)
            out.line << sum[k] / count[k];
    if (out.line.size() == 1)
        out.line << out.line.first();
    for (int i = 0; i + 1 < out.line.size(); ++i)
        out.length += QLineF(out.line[i], out.line[i + 1]).length();
    double half = out.length / 2;
    out.middle = out.line.first();
    for (int i = 0; i + 1 < out.line.size(); ++i) {
        const QLineF seg(out.line[i], out.line[i + 1]);
        if (seg.length() >= half) {
            out.middle = seg.pointAt(seg.length() > 0 ? half / seg.length() : 0);
            break;
        }
        half -= seg.length();
    }
    return out;
}

double positionAlong(const QPolygonF &line, QPointF p)
{
    double best = 1e18, bestAt = 0, walked = 0;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QPointF a = line[i], ab = line[i + 1] - a;
        const double len2 = QPointF::dotProduct(ab, ab);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
        const QPointF q = a + t * ab;
        const double d = QLineF(q, p).length();
        if (d < best) {
            best = d;
            bestAt = walked + t * std::sqrt(len2);
        }
        walked += std::sqrt(len2);
    }
    return bestAt;
}

CentreCheck checkCentred(const QPainterPath &area, const CentreLine &line, QPointF marker)
{
    CentreCheck c;
    c.inside = area.contains(marker);
    c.length = line.length;
    c.along = positionAlong(line.line, marker);
    c.fromMiddle = QLineF(line.middle, marker).length();
    return c;
}
