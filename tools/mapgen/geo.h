// Geographic side of the map generator: map projections, GeoJSON layers and
// their conversion into picture-space paths.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <memory>

// A longitude/latitude pair in degrees.
struct LonLat {
    double lon = 0;
    double lat = 0;
};

using Ring = QVector<LonLat>;

// One feature reduced to what the generator needs.
struct Feature {
    QJsonObject props;
    QVector<QVector<Ring>> polygons; // polygon = outer ring + holes
    QVector<Ring> lines;
};

// Spherical Lambert conformal conic ("lcc") or Lambert azimuthal equal-area ("laea")
// projection, written out here, or any projection PROJ knows ("proj" with "definition", a
// PROJ string such as "+proj=robin +lon_0=0 +R=6371000"), scaled and shifted into picture
// pixels. The two written out agree with PROJ (the generator's tests check it).
class MapProjection {
public:
    bool setUp(const QJsonObject &projection, LonLat centre, double kmPerPx, int width, int height,
               QString *error);
    QPointF toPixel(LonLat p) const;
    LonLat toLonLat(QPointF px) const;
    // Longitude/latitude box holding the whole picture, with a margin.
    QRectF lonLatBounds(double marginDeg) const;

private:
    void forward(double lon, double lat, double &x, double &y) const;
    void inverse(double x, double y, double &lon, double &lat) const;

    enum class Kind { Conic, Azimuthal, Proj };
    Kind kind_ = Kind::Conic;
    std::shared_ptr<void> pj_; // the PROJ operation of Kind::Proj
    double lon0_ = 0, lat0_ = 0;
    double n_ = 1, f_ = 1, rho0_ = 0;
    double xc_ = 0, yc_ = 0, kmPerPx_ = 1;
    int width_ = 0, height_ = 0;
};

// Loads GeoJSON files from the geodata folder once and hands out their features.
class GeoStore {
public:
    explicit GeoStore(const QString &folder) : folder_(folder) {}
    // Features of a file (name without ".geojson") that match a filter:
    // {"PROP": [values...]} keeps features whose property is one of the values;
    // {"max": {"PROP": n}} keeps features whose numeric property is at most n;
    // {"contains": [lon, lat]} keeps features whose polygons hold that point.
    // The countries and boundary layers come with the territory rules applied (territory.h).
    QVector<const Feature *> select(const QString &file, const QJsonObject &where, QString *error);

private:
    const QVector<Feature> *load(const QString &file, QString *error);
    QString folder_;
    QHash<QString, QVector<Feature>> cache_;
};

// Clips geometry to a longitude/latitude box, densifies long segments and
// projects it into picture space.
class PathBuilder {
public:
    PathBuilder(const MapProjection &proj, QRectF lonLatBox) : proj_(proj), box_(lonLatBox) {}
    QPainterPath polygons(const QVector<const Feature *> &features) const;
    QPainterPath polygon(const QVector<Ring> &rings) const;
    QPainterPath lines(const QVector<const Feature *> &features) const;
    QPainterPath line(const Ring &line) const;
    // Projected polylines (for snapping and measuring), clipped to the box.
    QVector<QPolygonF> polylines(const QVector<const Feature *> &features) const;

private:
    QPolygonF project(const Ring &ring, bool closed) const;
    const MapProjection &proj_;
    QRectF box_;
};

// Whether a point lies in a polygon (outer ring and holes, even-odd rule).
bool polygonContains(const QVector<Ring> &polygon, LonLat p);
Ring clipRing(const Ring &ring, const QRectF &box);
QVector<Ring> clipLine(const Ring &line, const QRectF &box);
LonLat lonLatOf(const QJsonValue &pair);
Ring ringOf(const QJsonArray &coords);
