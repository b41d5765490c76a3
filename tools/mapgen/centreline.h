// The centre line of an elongated area (a mountain range, a region) and the check that an
// item's marker sits at its heart: inside the outline, in the middle third of the line.
#pragma once

#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <QSize>

struct CentreLine {
    QPolygonF line;      // in picture pixels, from one end of the area to the other
    double length = 0;   // along the line, in pixels
    QPointF middle;      // halfway along
};

// The area's main axis (of its pixels inside the picture) cut into slices; the line joins
// the slices' centres.
CentreLine centreLineOf(const QPainterPath &area, QSize picture);

// Distance along the line from its start to the line's point nearest to p.
double positionAlong(const QPolygonF &line, QPointF p);

struct CentreCheck {
    bool inside = false;     // the marker lies inside the drawn outline
    double along = 0;        // the marker's position along the line (0 .. length)
    double fromMiddle = 0;   // straight distance from the line's middle
    double length = 0;
    // The marker lies in the middle third of the line and within a third of its length from
    // the middle, inside the outline.
    bool ok() const
    {
        return inside && std::abs(along - length / 2) <= length / 6 + 1 && fromMiddle <= length / 3 + 1;
    }
};

CentreCheck checkCentred(const QPainterPath &area, const CentreLine &line, QPointF marker);
