// Flows drawn as arrows: ocean currents on the world maps.
#pragma once

#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

// A smooth curve through a projected line: the line resampled every `spacing` pixels and
// drawn as a Catmull-Rom spline, so that a current given by a few points bends softly.
QPainterPath smoothCurve(const QPolygonF &line, double spacing = 24);

// Each piece of `line` drawn as an arrow in the style's "stroke" colour and "width", with a
// head at its last point and a thin light halo that keeps it readable over land and graticule.
void drawArrow(QPainter &p, const QPainterPath &line, const QJsonObject &style);

// A small key in a corner of the map: {"at": [x, y], "entries": [{"arrow": "#colour", "text":
// "prąd ciepły"}, ...]}, and the rectangle it takes (kept free of marker boxes).
QRect legendRect(const QJsonObject &legend);
void drawLegend(QPainter &p, const QJsonObject &legend);
