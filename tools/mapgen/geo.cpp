#include "geo.h"
#include "territory.h"

#include <QFile>
#include <QJsonDocument>
#include <QPolygonF>
#include <cmath>
#include <proj.h>

namespace {

constexpr double kEarthRadiusKm = 6371.0;
constexpr double kDeg = M_PI / 180.0;

double tanHalf(double latRad) { return std::tan(M_PI / 4 + latRad / 2); }

} // namespace

bool MapProjection::setUp(const QJsonObject &projection, LonLat centre, double kmPerPx, int width,
                          int height, QString *error)
{
    const QString type = projection.value("type").toString();
    lon0_ = projection.value("lon0").toDouble(centre.lon);
    lat0_ = projection.value("lat0").toDouble(centre.lat);
    if (type == "lcc") {
        kind_ = Kind::Conic;
        const double p1 = projection.value("lat1").toDouble(lat0_ - 3) * kDeg;
        const double p2 = projection.value("lat2").toDouble(lat0_ + 3) * kDeg;
        n_ = std::fabs(p1 - p2) < 1e-9
                 ? std::sin(p1)
                 : std::log(std::cos(p1) / std::cos(p2)) / std::log(tanHalf(p2) / tanHalf(p1));
        f_ = std::cos(p1) * std::pow(tanHalf(p1), n_) / n_;
        rho0_ = kEarthRadiusKm * f_ / std::pow(tanHalf(lat0_ * kDeg), n_);
    } else if (type == "laea") {
        kind_ = Kind::Azimuthal;
    } else if (type == "proj") {
        kind_ = Kind::Proj;
        const QByteArray definition = projection.value("definition").toString().toUtf8();
        PJ *pj = proj_create(PJ_DEFAULT_CTX, definition.constData());
        if (!pj) {
            *error = "PROJ does not accept '" + QString::fromUtf8(definition) + "'";
            return false;
        }
        pj_ = std::shared_ptr<void>(pj, [](void *p) { proj_destroy(static_cast<PJ *>(p)); });
    } else {
        *error = "unknown projection type '" + type + "' (lcc, laea or proj)";
        return false;
    }
    kmPerPx_ = kmPerPx;
    width_ = width;
    height_ = height;
    forward(centre.lon, centre.lat, xc_, yc_);
    return true;
}

void MapProjection::forward(double lon, double lat, double &x, double &y) const
{
    if (kind_ == Kind::Proj) {
        const PJ_COORD out = proj_trans(static_cast<PJ *>(pj_.get()), PJ_FWD,
                                        proj_coord(lon * kDeg, lat * kDeg, 0, 0));
        x = out.xy.x / 1000;
        y = out.xy.y / 1000;
        return;
    }
    const double dl = (lon - lon0_) * kDeg;
    const double phi = lat * kDeg;
    if (kind_ == Kind::Conic) {
        const double rho = kEarthRadiusKm * f_ / std::pow(tanHalf(phi), n_);
        x = rho * std::sin(n_ * dl);
        y = rho0_ - rho * std::cos(n_ * dl);
    } else {
        const double p0 = lat0_ * kDeg;
        const double k = std::sqrt(
            2 / (1 + std::sin(p0) * std::sin(phi) + std::cos(p0) * std::cos(phi) * std::cos(dl)));
        x = kEarthRadiusKm * k * std::cos(phi) * std::sin(dl);
        y = kEarthRadiusKm * k *
            (std::cos(p0) * std::sin(phi) - std::sin(p0) * std::cos(phi) * std::cos(dl));
    }
}

void MapProjection::inverse(double x, double y, double &lon, double &lat) const
{
    if (kind_ == Kind::Proj) {
        const PJ_COORD out = proj_trans(static_cast<PJ *>(pj_.get()), PJ_INV,
                                        proj_coord(x * 1000, y * 1000, 0, 0));
        lon = out.lp.lam / kDeg;
        lat = out.lp.phi / kDeg;
        return;
    }
    if (kind_ == Kind::Conic) {
        const double dy = rho0_ - y;
        double rho = std::sqrt(x * x + dy * dy);
        double theta = std::atan2(x, dy);
        if (n_ < 0) {
            rho = -rho;
            theta = std::atan2(-x, -dy);
        }
        lon = lon0_ + theta / n_ / kDeg;
        lat = (2 * std::atan(std::pow(kEarthRadiusKm * f_ / rho, 1 / n_)) - M_PI / 2) / kDeg;
    } else {
        const double p0 = lat0_ * kDeg;
        const double rho = std::sqrt(x * x + y * y);
        if (rho < 1e-9) {
            lon = lon0_;
            lat = lat0_;
            return;
        }
        const double c = 2 * std::asin(std::min(1.0, rho / (2 * kEarthRadiusKm)));
        lat = std::asin(std::cos(c) * std::sin(p0) + y * std::sin(c) * std::cos(p0) / rho) / kDeg;
        lon = lon0_ + std::atan2(x * std::sin(c),
                                 rho * std::cos(p0) * std::cos(c) - y * std::sin(p0) * std::sin(c)) /
                          kDeg;
    }
}

QPointF MapProjection::toPixel(LonLat p) const
{
    double x, y;
    forward(p.lon, p.lat, x, y);
    return {width_ / 2.0 + (x - xc_) / kmPerPx_, height_ / 2.0 - (y - yc_) / kmPerPx_};
}

LonLat MapProjection::toLonLat(QPointF px) const
{
    LonLat r;
    inverse(xc_ + (px.x() - width_ / 2.0) * kmPerPx_, yc_ - (px.y() - height_ / 2.0) * kmPerPx_,
            r.lon, r.lat);
    return r;
}

QRectF MapProjection::lonLatBounds(double marginDeg) const
{
    double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
    const int steps = 40;
    for (int i = 0; i <= steps; ++i) {
        for (int j = 0; j <= steps; ++j) {
            const LonLat p = toLonLat(QPointF(width_ * i / double(steps), height_ * j / double(steps)));
            minLon = std::min(minLon, p.lon);
            maxLon = std::max(maxLon, p.lon);
            minLat = std::min(minLat, p.lat);
            maxLat = std::max(maxLat, p.lat);
        }
    }
    minLat = std::max(-89.0, minLat - marginDeg);
    maxLat = std::min(89.0, maxLat + marginDeg);
    // A polar map holds its pole: the box then reaches it, so that no hole opens there.
    const QRectF picture(0, 0, width_, height_);
    if (picture.contains(toPixel({lon0_, -90})))
        minLat = -90;
    if (picture.contains(toPixel({lon0_, 90})))
        maxLat = 90;
    minLon = std::max(-180.0, minLon - marginDeg);
    maxLon = std::min(180.0, maxLon + marginDeg);
    return QRectF(QPointF(minLon, minLat), QPointF(maxLon, maxLat));
}

LonLat lonLatOf(const QJsonValue &pair)
{
    const QJsonArray a = pair.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble()};
}

Ring ringOf(const QJsonArray &coords)
{
    Ring r;
    r.reserve(coords.size());
    for (const QJsonValue &v : coords)
        r.append(lonLatOf(v));
    return r;
}

namespace {

Feature featureOf(const QJsonObject &f)
{
    Feature out;
    out.props = f.value("properties").toObject();
    const QJsonObject g = f.value("geometry").toObject();
    const QString type = g.value("type").toString();
    const QJsonArray c = g.value("coordinates").toArray();
    auto polygonOf = [](const QJsonArray &rings) {
        QVector<Ring> p;
        for (const QJsonValue &r : rings)
            p.append(ringOf(r.toArray()));
        return p;
    };
    if (type == "Polygon") {
        out.polygons.append(polygonOf(c));
    } else if (type == "MultiPolygon") {
        for (const QJsonValue &p : c)
            out.polygons.append(polygonOf(p.toArray()));
    } else if (type == "LineString") {
        out.lines.append(ringOf(c));
    } else if (type == "MultiLineString") {
        for (const QJsonValue &l : c)
            out.lines.append(ringOf(l.toArray()));
    } else if (type == "Point") {
        out.lines.append(Ring{lonLatOf(c)});
    }
    return out;
}

bool matches(const QJsonObject &props, const QJsonObject &where)
{
    for (auto it = where.begin(); it != where.end(); ++it) {
        if (it.key() == "contains")
            continue; // geometry: checked by the caller
        if (it.key() == "max") {
            const QJsonObject limits = it.value().toObject();
            for (auto l = limits.begin(); l != limits.end(); ++l) {
                const QJsonValue v = props.value(l.key());
                if (v.isNull() || v.isUndefined() || v.toDouble() > l.value().toDouble())
                    return false;
            }
            continue;
        }
        const QJsonValue v = props.value(it.key());
        const QString text = v.isDouble() ? QString::number(v.toDouble()) : v.toString();
        bool any = false;
        for (const QJsonValue &want : it.value().toArray())
            any = any || want.toString() == text;
        if (!any)
            return false;
    }
    return true;
}

} // namespace

const QVector<Feature> *GeoStore::load(const QString &file, QString *error)
{
    auto it = cache_.find(file);
    if (it != cache_.end())
        return &it.value();
    if (file == kOccupiedLayer) {
        // Filled while the countries layer is read.
        if (!load("ne_10m_admin_0_countries", error))
            return nullptr;
        return &cache_[file];
    }
    QFile f(folder_ + "/" + file + ".geojson");
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + f.fileName();
        return nullptr;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    if (doc.isNull()) {
        *error = f.fileName() + ": " + pe.errorString();
        return nullptr;
    }
    QVector<Feature> features;
    for (const QJsonValue &v : doc.object().value("features").toArray())
        features.append(featureOf(v.toObject()));
    QVector<Feature> occupied;
    applyTerritoryRules(file, features, &occupied);
    if (!occupied.isEmpty())
        cache_.insert(kOccupiedLayer, occupied);
    return &cache_.insert(file, features).value();
}

QVector<const Feature *> GeoStore::select(const QString &file, const QJsonObject &where,
                                          QString *error)
{
    QVector<const Feature *> out;
    const QVector<Feature> *all = load(file, error);
    if (!all)
        return out;
    const bool byPoint = where.contains("contains");
    const LonLat point = lonLatOf(where.value("contains"));
    for (const Feature &f : *all) {
        if (!matches(f.props, where))
            continue;
        if (byPoint) {
            bool inside = false;
            for (const QVector<Ring> &poly : f.polygons)
                inside = inside || polygonContains(poly, point);
            if (!inside)
                continue;
        }
        out.append(&f);
    }
    return out;
}

bool polygonContains(const QVector<Ring> &polygon, LonLat p)
{
    // Even-odd rule over the outer ring and its holes.
    bool inside = false;
    for (const Ring &ring : polygon) {
        const int n = ring.size();
        for (int i = 0, j = n - 1; i < n; j = i++) {
            const LonLat &a = ring[i], &b = ring[j];
            if ((a.lat > p.lat) != (b.lat > p.lat) &&
                p.lon < (b.lon - a.lon) * (p.lat - a.lat) / (b.lat - a.lat) + a.lon)
                inside = !inside;
        }
    }
    return inside;
}

// Sutherland-Hodgman clipping of a closed ring against the four box edges.
Ring clipRing(const Ring &ring, const QRectF &box)
{
    Ring current = ring;
    for (int edge = 0; edge < 4 && !current.isEmpty(); ++edge) {
        auto inside = [&](const LonLat &p) {
            switch (edge) {
            case 0: return p.lon >= box.left();
            case 1: return p.lon <= box.right();
            case 2: return p.lat >= box.top();
            default: return p.lat <= box.bottom();
            }
        };
        auto cross = [&](const LonLat &a, const LonLat &b) {
            double t;
            switch (edge) {
            case 0: t = (box.left() - a.lon) / (b.lon - a.lon); break;
            case 1: t = (box.right() - a.lon) / (b.lon - a.lon); break;
            case 2: t = (box.top() - a.lat) / (b.lat - a.lat); break;
            default: t = (box.bottom() - a.lat) / (b.lat - a.lat); break;
            }
            return LonLat{a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)};
        };
        Ring out;
        for (int i = 0; i < current.size(); ++i) {
            const LonLat &a = current[(i + current.size() - 1) % current.size()];
            const LonLat &b = current[i];
            if (inside(b)) {
                if (!inside(a))
                    out.append(cross(a, b));
                out.append(b);
            } else if (inside(a)) {
                out.append(cross(a, b));
            }
        }
        current = out;
    }
    return current;
}

QVector<Ring> clipLine(const Ring &line, const QRectF &box)
{
    QVector<Ring> out;
    Ring piece;
    auto in = [&](const LonLat &p) {
        return p.lon >= box.left() && p.lon <= box.right() && p.lat >= box.top() &&
               p.lat <= box.bottom();
    };
    // Lines only need to be cut where they leave the box far outside the picture,
    // so whole segments are kept while either end is inside.
    for (int i = 0; i < line.size(); ++i) {
        const bool keep = in(line[i]) || (i > 0 && in(line[i - 1])) ||
                          (i + 1 < line.size() && in(line[i + 1]));
        if (keep) {
            piece.append(line[i]);
        } else if (!piece.isEmpty()) {
            out.append(piece);
            piece.clear();
        }
    }
    if (piece.size() > 1)
        out.append(piece);
    return out;
}

QPolygonF PathBuilder::project(const Ring &ring, bool closed) const
{
    QPolygonF poly;
    poly.reserve(ring.size());
    const int n = ring.size();
    for (int i = 0; i < n; ++i) {
        const LonLat &a = ring[i];
        poly.append(proj_.toPixel(a));
        if (i + 1 < n || closed) {
            const LonLat &b = ring[(i + 1) % n];
            const double span = std::max(std::fabs(b.lon - a.lon), std::fabs(b.lat - a.lat));
            const int parts = int(std::ceil(span / 0.5));
            for (int k = 1; k < parts; ++k) {
                const double t = double(k) / parts;
                poly.append(proj_.toPixel({a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat)}));
            }
        }
    }
    return poly;
}

QPainterPath PathBuilder::polygon(const QVector<Ring> &rings) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Ring &r : rings) {
        const Ring clipped = clipRing(r, box_);
        if (clipped.size() < 3)
            continue;
        QPolygonF poly = project(clipped, true);
        poly.append(poly.first());
        path.addPolygon(poly);
    }
    return path;
}

QPainterPath PathBuilder::polygons(const QVector<const Feature *> &features) const
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Feature *f : features)
        for (const QVector<Ring> &p : f->polygons)
            path.addPath(polygon(p));
    return path;
}

QPainterPath PathBuilder::line(const Ring &line) const
{
    QPainterPath path;
    for (const Ring &piece : clipLine(line, box_)) {
        const QPolygonF poly = project(piece, false);
        if (poly.size() > 1)
            path.addPolygon(poly);
    }
    return path;
}

QPainterPath PathBuilder::lines(const QVector<const Feature *> &features) const
{
    QPainterPath path;
    for (const Feature *f : features)
        for (const Ring &l : f->lines)
            path.addPath(line(l));
    return path;
}

QVector<QPolygonF> PathBuilder::polylines(const QVector<const Feature *> &features) const
{
    QVector<QPolygonF> out;
    for (const Feature *f : features)
        for (const Ring &l : f->lines)
            for (const Ring &piece : clipLine(l, box_))
                out.append(project(piece, false));
    return out;
}
