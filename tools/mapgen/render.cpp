#include "render.h"

#include <QPainterPath>
#include <cmath>

QColor colorOf(const QJsonValue &v, const QColor &fallback)
{
    if (!v.isString())
        return fallback;
    QColor c(v.toString()); // "#rrggbb" or "#aarrggbb"
    return c.isValid() ? c : fallback;
}

QPainterPath areaPath(RenderContext &ctx, const QJsonObject &entry, QString *error)
{
    if (entry.contains("coords")) {
        return ctx.paths.polygon({ringOf(entry.value("coords").toArray())});
    }
    if (entry.contains("rings")) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const QJsonValue &r : entry.value("rings").toArray())
            path.addPath(ctx.paths.polygon({ringOf(r.toArray())}));
        return path;
    }
    const auto features = ctx.store.select(entry.value("file").toString(),
                                           entry.value("where").toObject(), error);
    if (features.isEmpty() && error->isEmpty())
        *error = "no feature matches " + entry.value("file").toString();
    return ctx.paths.polygons(features);
}

QPainterPath linePath(RenderContext &ctx, const QJsonObject &entry, QString *error)
{
    if (entry.contains("coords"))
        return ctx.paths.line(ringOf(entry.value("coords").toArray()));
    const auto features = ctx.store.select(entry.value("file").toString(),
                                           entry.value("where").toObject(), error);
    if (features.isEmpty() && error->isEmpty())
        *error = "no line matches " + entry.value("file").toString();
    return ctx.paths.lines(features);
}

void strokePath(QPainter &p, const QPainterPath &path, const QJsonObject &style,
                const QColor &defColor, double defWidth)
{
    const double width = style.value("width").toDouble(defWidth);
    if (width <= 0)
        return;
    QPen pen(colorOf(style.value("stroke"), defColor), width, Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    if (style.value("dash").isArray()) {
        QVector<qreal> dashes;
        for (const QJsonValue &d : style.value("dash").toArray())
            dashes.append(d.toDouble());
        pen.setDashPattern(dashes);
        pen.setCapStyle(Qt::FlatCap);
    }
    p.strokePath(path, pen);
}

namespace {

// Natural Earth's shaded relief (plate carree, 0.5 degree per pixel) reprojected into
// the picture, bilinear.
QImage reliefImage(RenderContext &ctx, QSize size, QString *error)
{
    QImage src(ctx.reliefPng);
    if (src.isNull()) {
        *error = "cannot read " + ctx.reliefPng;
        return {};
    }
    src = src.convertToFormat(QImage::Format_RGB32);
    QImage out(size, QImage::Format_RGB32);
    const double perDeg = src.width() / 360.0;
    for (int y = 0; y < size.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const LonLat ll = ctx.proj.toLonLat(QPointF(x + 0.5, y + 0.5));
            const double fx = (ll.lon + 180) * perDeg - 0.5;
            const double fy = (90 - ll.lat) * perDeg - 0.5;
            const int x0 = std::clamp(int(std::floor(fx)), 0, src.width() - 2);
            const int y0 = std::clamp(int(std::floor(fy)), 0, src.height() - 2);
            const double tx = std::clamp(fx - x0, 0.0, 1.0), ty = std::clamp(fy - y0, 0.0, 1.0);
            // Smoothstep weights hide the coarse source grid.
            const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
            const QRgb a = src.pixel(x0, y0), b = src.pixel(x0 + 1, y0);
            const QRgb c = src.pixel(x0, y0 + 1), d = src.pixel(x0 + 1, y0 + 1);
            auto mix = [&](int (*ch)(QRgb)) {
                const double top = ch(a) * (1 - sx) + ch(b) * sx;
                const double bottom = ch(c) * (1 - sx) + ch(d) * sx;
                return int(std::lround(top * (1 - sy) + bottom * sy));
            };
            line[x] = qRgb(mix(qRed), mix(qGreen), mix(qBlue));
        }
    }
    return out;
}

// Three box-blur passes in both directions (close to a gaussian) on premultiplied
// pixels, for soft relief edges.
void blur(QImage &img, int radius)
{
    const int w = img.width(), h = img.height();
    auto px = [&](int x, int y) -> QRgb & { return reinterpret_cast<QRgb *>(img.scanLine(y))[x]; };
    auto pass = [&](bool horizontal) {
        const int len = horizontal ? w : h, lines = horizontal ? h : w;
        QVector<QRgb> buf(len);
        const int n = 2 * radius + 1;
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < len; ++i)
                buf[i] = horizontal ? px(i, l) : px(l, i);
            int sum[4] = {0, 0, 0, 0};
            auto add = [&](QRgb c, int sign) {
                sum[0] += sign * int(qAlpha(c));
                sum[1] += sign * int(qRed(c));
                sum[2] += sign * int(qGreen(c));
                sum[3] += sign * int(qBlue(c));
            };
            for (int i = -radius; i <= radius; ++i)
                add(buf[std::clamp(i, 0, len - 1)], 1);
            for (int i = 0; i < len; ++i) {
                (horizontal ? px(i, l) : px(l, i)) =
                    qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                add(buf[std::clamp(i - radius, 0, len - 1)], -1);
                add(buf[std::clamp(i + radius + 1, 0, len - 1)], 1);
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

} // namespace

bool drawLayers(QPainter &p, RenderContext &ctx, const QJsonArray &layers, QString *error)
{
    const QSize size = p.device() ? QSize(p.device()->width(), p.device()->height()) : QSize();
    for (const QJsonValue &lv : layers) {
        const QJsonObject layer = lv.toObject();
        const QString type = layer.value("type").toString();
        p.save();
        p.setOpacity(layer.value("opacity").toDouble(1.0));
        if (layer.contains("clip")) {
            const QPainterPath clip = areaPath(ctx, layer.value("clip").toObject(), error);
            if (!error->isEmpty())
                return false;
            p.setClipPath(clip);
        }
        if (type == "fill") {
            p.fillRect(QRect(QPoint(0, 0), size), colorOf(layer.value("color"), Qt::white));
        } else if (type == "polygons") {
            const QString colorBy = layer.value("colorBy").toString();
            const QJsonArray palette = layer.value("palette").toArray();
            const auto features = ctx.store.select(layer.value("file").toString(),
                                                   layer.value("where").toObject(), error);
            if (!error->isEmpty())
                return false;
            if (colorBy.isEmpty()) {
                const QPainterPath path = ctx.paths.polygons(features);
                if (layer.contains("fill"))
                    p.fillPath(path, colorOf(layer.value("fill"), Qt::gray));
                strokePath(p, path, layer, Qt::black, 0);
            } else {
                for (const Feature *f : features) {
                    const QPainterPath path = ctx.paths.polygons({f});
                    const int k = f->props.value(colorBy).toInt() - 1;
                    const QJsonValue c = palette.isEmpty() ? QJsonValue() : palette.at(std::abs(k) % palette.size());
                    p.fillPath(path, colorOf(c, Qt::gray));
                    strokePath(p, path, layer, Qt::black, 0);
                }
            }
        } else if (type == "lines") {
            const QPainterPath path = linePath(ctx, layer, error);
            if (!error->isEmpty())
                return false;
            strokePath(p, path, layer, Qt::blue, 1);
        } else if (type == "graticule") {
            const double step = layer.value("step").toDouble(5);
            const QRectF b = ctx.proj.lonLatBounds(step);
            QPainterPath path;
            for (double lon = std::ceil(b.left() / step) * step; lon <= b.right(); lon += step)
                path.addPath(ctx.paths.line({{lon, b.top()}, {lon, b.bottom()}}));
            for (double lat = std::ceil(b.top() / step) * step; lat <= b.bottom(); lat += step)
                path.addPath(ctx.paths.line({{b.left(), lat}, {b.right(), lat}}));
            strokePath(p, path, layer, QColor("#8fa8c0"), 0.6);
        } else if (type == "relief") {
            const QImage img = reliefImage(ctx, size, error);
            if (img.isNull())
                return false;
            p.drawImage(0, 0, img);
        } else if (type == "shapes") {
            // Drawn on a layer of their own so that they can be softened as a whole.
            QImage shapes(size, QImage::Format_ARGB32_Premultiplied);
            shapes.fill(Qt::transparent);
            QPainter sp(&shapes);
            sp.setRenderHint(QPainter::Antialiasing);
            for (const QJsonValue &sv : layer.value("shapes").toArray()) {
                const QJsonObject s = sv.toObject();
                const QPainterPath path = areaPath(ctx, s, error);
                if (!error->isEmpty())
                    return false;
                sp.fillPath(path, colorOf(s.value("fill"), colorOf(layer.value("fill"), Qt::gray)));
                strokePath(sp, path, s.contains("stroke") ? s : layer, Qt::black, 0);
            }
            sp.end();
            if (layer.value("blur").toInt() > 0)
                blur(shapes, layer.value("blur").toInt());
            p.drawImage(0, 0, shapes);
        } else {
            *error = "unknown layer type '" + type + "'";
            return false;
        }
        p.restore();
    }
    return true;
}
