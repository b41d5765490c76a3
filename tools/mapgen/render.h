// Drawing of the base map: the layers listed in a test definition.
#pragma once

#include "geo.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

struct RenderContext {
    GeoStore &store;
    const MapProjection &proj;
    const PathBuilder &paths;
    QJsonObject namedAreas; // hand-drawn outlines by name (maps/base/areas.json)
};

QColor colorOf(const QJsonValue &v, const QColor &fallback);
// Polygons named by {"file":..., "where":...} or given as {"coords":[[lon,lat],...]}
// (several rings: {"rings":[[[lon,lat],...],...]}), a hand-drawn outline {"named": "Tatry"}, or
// the union of such areas {"any": [...]}.
// {"partAt": [lon, lat]} keeps only the polygon holding that point (a mainland without its
// islands).
QPainterPath areaPath(RenderContext &ctx, const QJsonObject &entry, QString *error);
QPainterPath linePath(RenderContext &ctx, const QJsonObject &entry, QString *error);
bool drawLayers(QPainter &p, RenderContext &ctx, const QJsonArray &layers, QString *error);
void strokePath(QPainter &p, const QPainterPath &path, const QJsonObject &style,
                const QColor &defColor, double defWidth);
