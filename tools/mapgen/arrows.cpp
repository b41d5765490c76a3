#include "arrows.h"

#include "render.h"

#include <QFontMetrics>
#include <QJsonArray>
#include <QLineF>
#include <cmath>

namespace {

// Points spaced evenly along a polyline, both ends kept.
QPolygonF resampled(const QPolygonF &line, double spacing)
{
    QPolygonF out;
    if (line.isEmpty())
        return out;
    out << line.first();
    double carried = 0;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QLineF seg(line[i], line[i + 1]);
        double at = spacing - carried;
        while (at < seg.length()) {
            out << seg.pointAt(at / seg.length());
            at += spacing;
        }
        carried = seg.length() - (at - spacing);
    }
    if (QLineF(out.last(), line.last()).length() > spacing / 3)
        out << line.last();
    else
        out.last() = line.last();
    return out;
}

} // namespace

QPainterPath smoothCurve(const QPolygonF &line, double spacing)
{
    const QPolygonF pts = resampled(line, spacing);
    QPainterPath path;
    if (pts.size() < 2)
        return path;
    path.moveTo(pts.first());
    for (int i = 0; i + 1 < pts.size(); ++i) {
        const QPointF p0 = pts[std::max(0, i - 1)], p1 = pts[i], p2 = pts[i + 1];
        const QPointF p3 = pts[std::min<int>(pts.size() - 1, i + 2)];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    return path;
}

void drawArrow(QPainter &p, const QPainterPath &line, const QJsonObject &style)
{
    const QColor colour = colorOf(style.value("stroke"), QColor("#1f5fd0"));
    const double width = style.value("width").toDouble(4);
    const double headLength = style.value("headLength").toDouble(5 * width);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (const QPolygonF &piece : line.toSubpathPolygons()) {
        if (piece.size() < 2)
            continue;
        const QPainterPath curve = smoothCurve(piece);
        // The shaft stops where the head begins, so that its end does not show past the tip.
        const double length = curve.length();
        if (length < headLength * 1.5)
            continue;
        const double shaftEnd = curve.percentAtLength(length - headLength * 0.8);
        QPainterPath shaft;
        const int steps = std::max(8, int(length / 3));
        shaft.moveTo(curve.pointAtPercent(0));
        for (int k = 1; k <= steps; ++k)
            shaft.lineTo(curve.pointAtPercent(shaftEnd * k / steps));
        const QPointF tip = curve.pointAtPercent(1);
        const QPointF back = curve.pointAtPercent(curve.percentAtLength(length - headLength));
        const QLineF axis(tip, back);
        const QLineF normal = axis.normalVector().unitVector();
        const QPointF side = (normal.p2() - normal.p1()) * headLength * 0.55;
        QPolygonF head;
        head << tip << back + side << back - side;

        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 190), width + 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(shaft);
        p.setPen(QPen(QColor(255, 255, 255, 190), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(head);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.drawPath(shaft);
        p.setPen(QPen(colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(colour);
        p.drawPolygon(head);
    }
    p.restore();
}

namespace {

QFont legendFont()
{
    QFont f("DejaVu Sans");
    f.setPixelSize(14);
    return f;
}

constexpr int kLegendRow = 24;

} // namespace

QRect legendRect(const QJsonObject &legend)
{
    const QJsonArray at = legend.value("at").toArray();
    const QJsonArray entries = legend.value("entries").toArray();
    int textWidth = 0;
    const QFontMetrics fm(legendFont());
    for (const QJsonValue &e : entries)
        textWidth = std::max(textWidth, fm.horizontalAdvance(e.toObject().value("text").toString()));
    return QRect(at.at(0).toInt(), at.at(1).toInt(), 16 + 44 + 10 + textWidth + 14,
                 12 + kLegendRow * int(entries.size()));
}

void drawLegend(QPainter &p, const QJsonObject &legend)
{
    const QRect r = legendRect(legend);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor("#7a8894"), 1));
    p.setBrush(QColor(255, 255, 255, 225));
    p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setFont(legendFont());
    int y = r.top() + 6 + kLegendRow / 2;
    for (const QJsonValue &ev : legend.value("entries").toArray()) {
        const QJsonObject e = ev.toObject();
        QPainterPath line;
        line.moveTo(r.left() + 16, y);
        line.lineTo(r.left() + 16 + 44, y);
        QJsonObject style{{"stroke", e.value("arrow")}, {"width", 3.5}};
        drawArrow(p, line, style);
        p.setPen(QColor("#1c2430"));
        p.drawText(QRect(r.left() + 16 + 44 + 10, y - kLegendRow / 2, r.width(), kLegendRow),
                   Qt::AlignLeft | Qt::AlignVCenter, e.value("text").toString());
        y += kLegendRow;
    }
    p.restore();
}
