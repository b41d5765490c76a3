#include "colours.h"

#include <cmath>

namespace {

struct Lab {
    double l, a, b;
};

Lab labOf(const QColor &c)
{
    auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
    // sRGB (D65) to XYZ, relative to the white point.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

} // namespace

double colourDistance(const QColor &a, const QColor &b)
{
    const Lab p = labOf(a), q = labOf(b);
    return std::sqrt((p.l - q.l) * (p.l - q.l) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

QVector<QColor> colourGraph(const QVector<QSet<int>> &adjacent, const QVector<QColor> &palette,
                            const QVector<QColor> &fixed, double minDistance, QString *error,
                            double fixedMinDistance)
{
    const int n = adjacent.size();
    QVector<QColor> colour(n);
    QVector<int> uses(palette.size(), 0);
    for (int i = 0; i < n; ++i)
        if (i < fixed.size() && fixed[i].isValid())
            colour[i] = fixed[i];
    auto blocked = [&](int node, const QColor &c) {
        for (int j : adjacent[node]) {
            const bool isFixed = j < fixed.size() && fixed[j].isValid();
            const double least = isFixed ? std::max(minDistance, fixedMinDistance) : minDistance;
            if (colour[j].isValid() && colourDistance(colour[j], c) < least)
                return true;
        }
        return false;
    };
    // DSatur: always the free node with the most distinct colours around it next, then the
    // one with the most neighbours; among the allowed colours the least used one, so that
    // the map keeps its variety.
    for (;;) {
        int best = -1, bestSat = -1, bestDeg = -1;
        for (int i = 0; i < n; ++i) {
            if (colour[i].isValid())
                continue;
            QSet<QRgb> around;
            for (int j : adjacent[i])
                if (colour[j].isValid())
                    around.insert(colour[j].rgb());
            const int sat = around.size(), deg = adjacent[i].size();
            if (sat > bestSat || (sat == bestSat && deg > bestDeg)) {
                best = i;
                bestSat = sat;
                bestDeg = deg;
            }
        }
        if (best < 0)
            break;
        int pick = -1;
        for (int k = 0; k < palette.size(); ++k)
            if (!blocked(best, palette[k]) && (pick < 0 || uses[k] < uses[pick]))
                pick = k;
        if (pick < 0) {
            *error = QString("the palette of %1 colours cannot keep node %2 apart from its %3 neighbours")
                         .arg(palette.size())
                         .arg(best)
                         .arg(adjacent[best].size());
            return {};
        }
        colour[best] = palette[pick];
        ++uses[pick];
    }
    return colour;
}
