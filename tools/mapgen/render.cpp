#include "render.h"

#include "colours.h"
#include "territory.h"

#include <QHash>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

QColor colorOf(const QJsonValue &v, const QColor &fallback)
{
    if (!v.isString())
        return fallback;
    QColor c(v.toString()); // "#rrggbb" or "#aarrggbb"
    return c.isValid() ? c : fallback;
}

// The outer rings of the features' polygons only: a range or plateau whose outline in the
// source has holes drawn whole, as an atlas draws it.
static QPainterPath outerRings(RenderContext &ctx, const QVector<const Feature *> &features)
{
    // All rings turned the same way round and filled by winding: a ring inside another (a
    // hole stored as a polygon of its own) then adds to it instead of cutting it out.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const Feature *f : features) {
        for (const QVector<Ring> &poly : f->polygons) {
            if (poly.isEmpty())
                continue;
            for (QPolygonF ring : ctx.paths.polygon({poly.first()}).toSubpathPolygons()) {
                double twiceArea = 0;
                for (int i = 0; i + 1 < ring.size(); ++i)
                    twiceArea += ring[i].x() * ring[i + 1].y() - ring[i + 1].x() * ring[i].y();
                if (twiceArea < 0)
                    std::reverse(ring.begin(), ring.end());
                path.addPolygon(ring);
                path.closeSubpath();
            }
        }
    }
    return path;
}

QPainterPath areaPath(RenderContext &ctx, const QJsonObject &entry, QString *error)
{
    if (entry.contains("named")) {
        const QString name = entry.value("named").toString();
        const QJsonObject named = ctx.namedAreas.value(name).toObject();
        if (named.isEmpty()) {
            *error = "no outline named '" + name + "' in base/areas.json";
            return {};
        }
        return areaPath(ctx, named, error);
    }
    if (entry.contains("coords")) {
        return ctx.paths.polygon({ringOf(entry.value("coords").toArray())});
    }
    if (entry.contains("any")) {
        // The union of several areas, e.g. the islands of a group.
        QPainterPath path;
        for (const QJsonValue &part : entry.value("any").toArray()) {
            path.addPath(areaPath(ctx, part.toObject(), error));
            if (!error->isEmpty())
                return {};
        }
        return path;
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
    if (entry.value("noHoles").toBool())
        return outerRings(ctx, features);
    if (!entry.contains("partAt"))
        return ctx.paths.polygons(features);
    const LonLat at = lonLatOf(entry.value("partAt"));
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (const Feature *f : features)
        for (const QVector<Ring> &poly : f->polygons)
            if (polygonContains(poly, at))
                path.addPath(ctx.paths.polygon(poly));
    if (path.isEmpty() && error->isEmpty())
        *error = "no polygon of " + entry.value("file").toString() + " holds the partAt point";
    return path;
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


// Which of the features touch each other on the picture: two features are neighbours when
// their areas come within a few pixels (a shared border, or a strait narrower than that).
QVector<QSet<int>> neighbourGraph(RenderContext &ctx, const QVector<const Feature *> &features,
                                  QSize size, int reach)
{
    QImage ids(size, QImage::Format_RGB32);
    ids.fill(0);
    QPainter ip(&ids);
    ip.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < features.size(); ++i)
        ip.fillPath(ctx.paths.polygons({features[i]}), QColor::fromRgb(QRgb(0xff000000u | (i + 1))));
    ip.end();
    QVector<QSet<int>> adjacent(features.size());
    auto idAt = [&](int x, int y) {
        return int(reinterpret_cast<const QRgb *>(ids.constScanLine(y))[x] & 0xffffffu);
    };
    const QPoint offsets[] = {{reach, 0}, {0, reach}, {reach, reach}, {reach, -reach}};
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int a = idAt(x, y);
            if (a == 0)
                continue;
            for (const QPoint &o : offsets) {
                const int nx = x + o.x(), ny = y + o.y();
                if (nx < 0 || ny < 0 || nx >= size.width() || ny >= size.height())
                    continue;
                const int b = idAt(nx, ny);
                if (b != 0 && b != a) {
                    adjacent[a - 1].insert(b - 1);
                    adjacent[b - 1].insert(a - 1);
                }
            }
        }
    }
    return adjacent;
}

// Chamfer (3-4) distance in pixels from every pixel to the nearest pixel where inside() is
// false.
QVector<float> distanceInside(const QVector<uchar> &inside, int w, int h)
{
    const float big = 1e9f;
    QVector<float> d(w * h);
    for (int i = 0; i < w * h; ++i)
        d[i] = inside[i] ? big : 0;
    auto at = [&](int x, int y) -> float { return x < 0 || y < 0 || x >= w || y >= h ? 0 : d[y * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (d[y * w + x] > 0)
                d[y * w + x] = std::min({d[y * w + x], at(x - 1, y) + 1, at(x, y - 1) + 1,
                                         at(x - 1, y - 1) + 1.414f, at(x + 1, y - 1) + 1.414f});
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            if (d[y * w + x] > 0)
                d[y * w + x] = std::min({d[y * w + x], at(x + 1, y) + 1, at(x, y + 1) + 1,
                                         at(x + 1, y + 1) + 1.414f, at(x - 1, y + 1) + 1.414f});
    return d;
}

QColor mixColour(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Mountain ranges as a school wall map draws them: the range areas in brown tints that
// darken towards the middle of the range, a yellow belt of uplands around them, and a soft
// shading lit from the north-west that gives the ranges their relief.
QImage rangesImage(RenderContext &ctx, const QJsonObject &layer, QSize size, QString *error)
{
    const int w = size.width(), h = size.height();
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing, false);
    for (const QJsonValue &av : layer.value("areas").toArray()) {
        const QPainterPath a = areaPath(ctx, av.toObject(), error);
        if (!error->isEmpty())
            return {};
        mp.fillPath(a, Qt::white);
    }
    mp.end();
    QVector<uchar> in(w * h), out(w * h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            in[y * w + x] = line[x] > 127;
            out[y * w + x] = line[x] <= 127;
        }
    }
    const QVector<float> dIn = distanceInside(in, w, h);
    const QVector<float> dOut = distanceInside(out, w, h);

    // Tint stops: {"at": pixels from the range edge, "color": ...}, in rising order.
    QVector<QPair<double, QColor>> stops;
    for (const QJsonValue &sv : layer.value("tints").toArray())
        stops.append({sv.toObject().value("at").toDouble(), colorOf(sv.toObject().value("color"), Qt::gray)});
    if (stops.isEmpty())
        stops = {{0, QColor("#e2c27e")}, {5, QColor("#cf9d5f")}, {12, QColor("#b27a45")}, {22, QColor("#8f5b33")}};
    const double belt = layer.value("belt").toDouble(8);
    const QColor beltColour = colorOf(layer.value("beltColor"), QColor("#ece3a2"));
    const double shade = layer.value("shading").toDouble(0.35);
    const double top = stops.last().first + 6;

    // Height for the shading: the distance into the range, flattened towards the middle.
    auto height = [&](int x, int y) -> double {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        const double d = dIn[y * w + x];
        return d > 0 ? top * (1 - std::exp(-d / (top / 2.5))) : -std::min<double>(dOut[y * w + x], belt) * 0.25;
    };
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double di = dIn[y * w + x], dout = dOut[y * w + x];
            QColor c;
            if (di > 0) {
                c = stops.first().second;
                for (int k = 0; k + 1 < stops.size(); ++k)
                    if (di >= stops[k].first)
                        c = mixColour(stops[k].second, stops[k + 1].second,
                                      (di - stops[k].first) / (stops[k + 1].first - stops[k].first));
                if (di >= stops.last().first)
                    c = stops.last().second;
            } else if (dout < belt) {
                c = beltColour;
                c.setAlphaF(std::min(1.0, 1.6 * (1 - dout / belt)));
            } else {
                continue;
            }
            if (shade > 0 && di > 0) {
                // Lit from the north-west (up-left on the picture).
                const double gx = (height(x + 2, y) - height(x - 2, y)) / 4;
                const double gy = (height(x, y + 2) - height(x, y - 2)) / 4;
                const double lit = std::clamp((-gx - gy) * 0.7071, -1.0, 1.0);
                c = lit > 0 ? mixColour(c, Qt::white, lit * shade) : mixColour(c, QColor("#3a2410"), -lit * shade);
            }
            const double a = c.alphaF();
            line[x] = qRgba(int(c.red() * a), int(c.green() * a), int(c.blue() * a), int(255 * a));
        }
    }
    return img;
}

} // namespace

namespace {

// One layer, drawn with the painter's state saved around it by the caller.
bool drawLayer(QPainter &p, RenderContext &ctx, const QJsonObject &layer, QSize size, QString *error)
{
    {
        const QString type = layer.value("type").toString();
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
            if (colorBy == "neighbours") {
                // Graph colouring: {"palette": [...], "fixed": {"POL": "#..."}, "minDistance": 15,
                // "fixedMinDistance": 30}.
                QVector<QColor> palette, fixed(features.size());
                for (const QJsonValue &c : layer.value("palette").toArray())
                    palette.append(colorOf(c, Qt::gray));
                const QJsonObject fixedBy = layer.value("fixed").toObject();
                for (int i = 0; i < features.size(); ++i) {
                    const QString key = features[i]->props.value("ADM0_A3").toString();
                    if (fixedBy.contains(key))
                        fixed[i] = colorOf(fixedBy.value(key), Qt::gray);
                }
                const QVector<QColor> colours =
                    colourGraph(neighbourGraph(ctx, features, size, 4), palette, fixed,
                                layer.value("minDistance").toDouble(15), error,
                                layer.value("fixedMinDistance").toDouble(0));
                if (colours.isEmpty())
                    return false;
                for (int i = 0; i < features.size(); ++i) {
                    const QPainterPath path = ctx.paths.polygons({features[i]});
                    p.fillPath(path, colours[i]);
                    strokePath(p, path, layer, Qt::black, 0);
                }
            } else if (colorBy.isEmpty()) {
                const QPainterPath path = ctx.paths.polygons(features);
                if (layer.contains("fill"))
                    p.fillPath(path, colorOf(layer.value("fill"), Qt::gray));
                if (layer.contains("hatch"))
                    p.fillPath(path, QBrush(colorOf(layer.value("hatch"), Qt::black), Qt::BDiagPattern));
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
            if (layer.contains("file")) {
                // Disputed boundaries (territory rules) are dashed, the rest as the layer says.
                const auto features = ctx.store.select(layer.value("file").toString(),
                                                       layer.value("where").toObject(), error);
                if (!error->isEmpty())
                    return false;
                QVector<const Feature *> plain, disputed;
                for (const Feature *f : features)
                    (f->props.value(kDisputedProperty).toBool() ? disputed : plain).append(f);
                strokePath(p, ctx.paths.lines(plain), layer, Qt::blue, 1);
                QJsonObject dashed = layer;
                dashed.insert("dash", layer.value("disputedDash").toArray({3, 3}));
                strokePath(p, ctx.paths.lines(disputed), dashed, Qt::blue, 1);
            } else {
                const QPainterPath path = linePath(ctx, layer, error);
                if (!error->isEmpty())
                    return false;
                strokePath(p, path, layer, Qt::blue, 1);
            }
        } else if (type == "graticule") {
            const double step = layer.value("step").toDouble(5);
            const QRectF b = ctx.proj.lonLatBounds(step);
            QPainterPath path;
            for (double lon = std::ceil(b.left() / step) * step; lon <= b.right(); lon += step)
                path.addPath(ctx.paths.line({{lon, b.top()}, {lon, b.bottom()}}));
            for (double lat = std::ceil(b.top() / step) * step; lat <= b.bottom(); lat += step)
                path.addPath(ctx.paths.line({{b.left(), lat}, {b.right(), lat}}));
            strokePath(p, path, layer, QColor("#8fa8c0"), 0.6);
        } else if (type == "ranges") {
            const QImage img = rangesImage(ctx, layer, size, error);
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
    }
    return true;
}

} // namespace

bool drawLayers(QPainter &p, RenderContext &ctx, const QJsonArray &layers, QString *error)
{
    const QSize size = p.device() ? QSize(p.device()->width(), p.device()->height()) : QSize();
    for (const QJsonValue &lv : layers) {
        p.save();
        const bool ok = drawLayer(p, ctx, lv.toObject(), size, error);
        p.restore();
        if (!ok)
            return false;
    }
    return true;
}
