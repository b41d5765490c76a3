#include "geo.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <vector>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

using Ring = std::vector<QPointF>;           // longitude, latitude in degrees
using Projection = std::function<QPointF(QPointF)>;

std::vector<Ring> readLand(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read").arg(path);
        return {};
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    std::vector<Ring> rings;
    auto addPolygon = [&rings](const QJsonArray &polygon) {
        for (const auto &ringValue : polygon) {
            Ring ring;
            for (const auto &pt : ringValue.toArray()) {
                const QJsonArray xy = pt.toArray();
                ring.emplace_back(xy[0].toDouble(), xy[1].toDouble());
            }
            rings.push_back(std::move(ring));
        }
    };
    for (const auto &featureValue : doc.object().value(QStringLiteral("features")).toArray()) {
        const QJsonObject geometry = featureValue.toObject().value(QStringLiteral("geometry")).toObject();
        const QString type = geometry.value(QStringLiteral("type")).toString();
        const QJsonArray coords = geometry.value(QStringLiteral("coordinates")).toArray();
        if (type == QLatin1String("Polygon"))
            addPolygon(coords);
        else if (type == QLatin1String("MultiPolygon"))
            for (const auto &polygon : coords)
                addPolygon(polygon.toArray());
    }
    if (rings.empty())
        *error = QStringLiteral("%1: no land polygons").arg(path);
    return rings;
}

// Douglas-Peucker on a closed ring, iterative so that long coasts cannot exhaust the stack.
Ring simplify(const Ring &ring, double tolerance)
{
    if (ring.size() < 4)
        return ring;
    std::vector<bool> keep(ring.size(), false);
    keep.front() = keep.back() = true;
    // Also keep the point farthest from the first, so that a closed ring has a chord.
    size_t far = 0;
    double farDist = -1;
    for (size_t i = 1; i < ring.size(); ++i) {
        const QPointF d = ring[i] - ring[0];
        const double dist = QPointF::dotProduct(d, d);
        if (dist > farDist) { farDist = dist; far = i; }
    }
    keep[far] = true;
    std::vector<std::pair<size_t, size_t>> stack{{0, far}, {far, ring.size() - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1)
            continue;
        const QPointF p = ring[a], q = ring[b], d = q - p;
        const double len = std::hypot(d.x(), d.y());
        double worst = -1;
        size_t worstAt = a;
        for (size_t i = a + 1; i < b; ++i) {
            const QPointF v = ring[i] - p;
            const double dist = len > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / len : std::hypot(v.x(), v.y());
            if (dist > worst) { worst = dist; worstAt = i; }
        }
        if (worst > tolerance) {
            keep[worstAt] = true;
            stack.push_back({a, worstAt});
            stack.push_back({worstAt, b});
        }
    }
    Ring out;
    for (size_t i = 0; i < ring.size(); ++i)
        if (keep[i])
            out.push_back(ring[i]);
    return out;
}

double area(const Ring &ring)
{
    double sum = 0;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += ring[j].x() * ring[i].y() - ring[i].x() * ring[j].y();
    return std::abs(sum) / 2;
}

QString number(double v)
{
    QString s = QString::number(v, 'f', 1);
    if (s.endsWith(QLatin1String(".0")))
        s.chop(2);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString pathData(const std::vector<Ring> &rings, bool closed)
{
    QString d;
    for (const Ring &ring : rings) {
        QString last;
        bool first = true;
        for (const QPointF &p : ring) {
            const QString pt = number(p.x()) + QLatin1Char(',') + number(p.y());
            if (pt == last)
                continue;
            d += (first ? QStringLiteral("M") : QStringLiteral(" ")) + pt;
            first = false;
            last = pt;
        }
        if (closed)
            d += QLatin1Char('Z');
    }
    return d;
}

// Land rings projected and simplified; tiny islands are left out.
std::vector<Ring> projectLand(const std::vector<Ring> &land, const Projection &project,
                              double tolerance, double minArea)
{
    std::vector<Ring> out;
    for (const Ring &ring : land) {
        Ring projected;
        projected.reserve(ring.size());
        for (const QPointF &p : ring)
            projected.push_back(project(p));
        if (area(projected) < minArea)
            continue;
        Ring simple = simplify(projected, tolerance);
        if (simple.size() >= 4 && area(simple) >= minArea)
            out.push_back(std::move(simple));
    }
    return out;
}

// Meridians every 30 degrees and parallels every 30 degrees, sampled every degree and
// then simplified.
std::vector<Ring> graticule(const std::function<bool(QPointF)> &visible, const Projection &project)
{
    constexpr double tolerance = 0.15;
    std::vector<Ring> lines;
    auto addLine = [&](const std::function<QPointF(double)> &at, double from, double to) {
        Ring current;
        for (double s = from; s <= to + 1e-9; s += 1) {
            const QPointF geo = at(s);
            if (visible(geo)) {
                current.push_back(project(geo));
            } else if (!current.empty()) {
                if (current.size() > 1)
                    lines.push_back(simplify(current, tolerance));
                current.clear();
            }
        }
        if (current.size() > 1)
            lines.push_back(simplify(current, tolerance));
    };
    for (int lon = -180; lon < 180; lon += 30)
        addLine([lon](double s) { return QPointF(lon, s); }, -90, 90);
    for (int lat = -60; lat <= 60; lat += 30)
        addLine([lat](double s) { return QPointF(s, lat); }, -180, 180);
    return lines;
}

// Equal Earth projection (Šavrič, Patterson, Jenny 2018), scaled by s, with the map's
// top-left corner at (0, 0).
QPointF equalEarth(QPointF lonLat, double s)
{
    const double a1 = 1.340264, a2 = -0.081106, a3 = 0.000893, a4 = 0.003796;
    const double lambda = lonLat.x() * kDeg, phi = lonLat.y() * kDeg;
    const double theta = std::asin(std::sqrt(3.0) / 2 * std::sin(phi));
    const double t2 = theta * theta, t6 = t2 * t2 * t2;
    const double x = 2 * std::sqrt(3.0) * lambda * std::cos(theta)
                     / (3 * (9 * a4 * t6 * t2 + 7 * a3 * t6 + 3 * a2 * t2 + a1));
    const double y = theta * (a1 + a2 * t2 + t6 * (a3 + a4 * t2));
    const double xMax = 2.7066297319215575, yMax = 1.3173627591574133;
    return {(x + xMax) * s, (yMax - y) * s};
}

struct Orthographic {
    double lon0, lat0, radius;
    double cosC(QPointF p) const
    {
        const double phi = p.y() * kDeg, dl = (p.x() - lon0) * kDeg, phi0 = lat0 * kDeg;
        return std::sin(phi0) * std::sin(phi) + std::cos(phi0) * std::cos(phi) * std::cos(dl);
    }
    // Points on the far side are moved onto the rim, so a coast that runs behind the
    // globe follows the rim instead of crossing the visible face.
    QPointF operator()(QPointF p) const
    {
        const double phi = p.y() * kDeg, dl = (p.x() - lon0) * kDeg, phi0 = lat0 * kDeg;
        double x = std::cos(phi) * std::sin(dl);
        double y = std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(dl);
        if (cosC(p) < 0) {
            const double len = std::hypot(x, y);
            if (len > 0) { x /= len; y /= len; }
        }
        return {x * radius, -y * radius};
    }
};

bool writeFragment(const QDir &dir, const QString &name, const QString &comment, const QString &body, QString *error)
{
    QSaveFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: cannot write").arg(file.fileName());
        return false;
    }
    file.write(QStringLiteral("<!-- %1 Made by `orbivo-art geo` from Natural Earth land (public domain). -->\n")
                   .arg(comment).toUtf8());
    file.write(body.toUtf8());
    return file.commit();
}

} // namespace

bool writeGeoFragments(const QString &geodataDir, const QDir &repo, QString *error)
{
    const std::vector<Ring> land = readLand(QDir(geodataDir).filePath(QStringLiteral("ne_10m_land.geojson")), error);
    if (land.empty())
        return false;
    const QDir gen(repo.filePath(QStringLiteral("tools/art/gen")));
    repo.mkpath(QStringLiteral("tools/art/gen"));

    const double s = 180;
    const Projection ee = [s](QPointF p) { return equalEarth(p, s); };
    const auto worldLand = projectLand(land, ee, 0.5, 1.5);
    std::vector<Ring> rim;   // the outline of the whole projected world
    Ring edge;
    for (double lat = -90; lat <= 90; lat += 1)
        edge.push_back(ee(QPointF(180, lat)));
    for (double lat = 90; lat >= -90; lat -= 1)
        edge.push_back(ee(QPointF(-180, lat)));
    rim.push_back(edge);
    const auto worldGrid = graticule([](QPointF) { return true; }, ee);
    if (!writeFragment(gen, QStringLiteral("world-land.inc"),
                       QStringLiteral("Land of the world, Equal Earth, box 0 0 975 475."),
                       QStringLiteral("<path fill-rule=\"evenodd\" d=\"%1\"/>\n").arg(pathData(worldLand, true)), error)
        || !writeFragment(gen, QStringLiteral("world-grid.inc"),
                          QStringLiteral("Rim of the world, then its graticule (30 degrees), Equal Earth, box 0 0 975 475."),
                          QStringLiteral("<path d=\"%1\"/>\n<path fill=\"none\" d=\"%2\"/>\n")
                              .arg(pathData(rim, true), pathData(worldGrid, false)), error))
        return false;

    // Globes centred on Europe and Africa, radius 100 around (0, 0).
    const Orthographic ortho{18, 28, 100};
    const Projection globe = [ortho](QPointF p) { return ortho(p); };
    const auto visible = [ortho](QPointF p) { return ortho.cosC(p) > 0.02; };
    const struct { const char *name; double tolerance, minArea; } globes[] = {
        {"globe-land.inc", 0.35, 1.0},
        {"globe-land-coarse.inc", 2.2, 25.0},
    };
    for (const auto &g : globes)
        if (!writeFragment(gen, QString::fromLatin1(g.name),
                           QStringLiteral("Land seen from above Europe and Africa, orthographic, radius 100 around 0,0."),
                           QStringLiteral("<path fill-rule=\"evenodd\" d=\"%1\"/>\n")
                               .arg(pathData(projectLand(land, globe, g.tolerance, g.minArea), true)), error))
            return false;
    const auto globeGrid = graticule(visible, globe);
    return writeFragment(gen, QStringLiteral("globe-grid.inc"),
                         QStringLiteral("Graticule (30 degrees) of the globe, orthographic, radius 100 around 0,0."),
                         QStringLiteral("<path d=\"%1\"/>\n").arg(pathData(globeGrid, false)), error);
}

} // namespace art
