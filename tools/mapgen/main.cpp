// mapgen: draws the map picture of a test and writes its configuration and
// description files, all from one definition file (tools/mapgen/maps/<code>.json).
//
//   mapgen [--geodata DIR] [--out DIR] [--preview DIR] [--flags DIR] DEFINITION.json...
// (--flags: the SVG folder of the npm package flag-icons, for the flag pictures)
//
// Output: <out>/<code>.dat, <out>/<code>_o.dat (cp1250, CR LF) and <out>/<picture>.
// --preview also writes <preview>/<code>.png with the boxes drawn as the program shows them.
#include "arrows.h"
#include "centreline.h"
#include "geo.h"
#include "output.h"
#include "placement.h"
#include "render.h"
#include "sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

struct Item {
    QString name;
    QJsonObject entry;
    QPointF anchor;
    QPainterPath area;
    QPainterPath line;
    QString symbol;
    bool centred = false; // a range or region: its marker must sit at its heart
    CentreLine centre;
};

// Items whose marker names an elongated feature (a range, a region, a peninsula, an island)
// rather than a country or a water body, whose marker is its inner point or a shore.
bool wantsCentre(const QJsonObject &entry)
{
    if (!entry.contains("area") || entry.value("anchorOnEdge").toBool() || !entry.value("centreCheck").toBool(true))
        return false;
    const QString file = entry.value("area").toObject().value("file").toString();
    return !file.startsWith("ne_10m_admin_") && !file.startsWith("poland_voivodeships") &&
           !file.startsWith("ne_10m_lakes") && !file.startsWith("ne_10m_geography_marine");
}

QString pointText(QPointF p) { return QString("[%1, %2]").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1); }

QPointF sideVector(const QString &side)
{
    static const QHash<QString, QPointF> sides = {
        {"right", {1, 0}},       {"left", {-1, 0}},          {"up", {0, -1}},
        {"down", {0, 1}},        {"upright", {0.7, -0.7}},   {"upleft", {-0.7, -0.7}},
        {"downright", {0.7, 0.7}}, {"downleft", {-0.7, 0.7}}};
    return sides.value(side);
}

// A point well inside an area: the sampled inner point farthest from the outline.
QPointF interiorPoint(const QPainterPath &area, QSize picture)
{
    const QRectF r = area.boundingRect().intersected(QRectF(QPointF(0, 0), picture));
    QVector<QPointF> outline;
    // The outline sampled every few pixels: long straight edges count along their length.
    for (const QPolygonF &poly : area.toSubpathPolygons()) {
        for (int i = 0; i + 1 < poly.size(); ++i) {
            const QLineF edge(poly[i], poly[i + 1]);
            const int parts = std::max(1, int(edge.length() / 3));
            for (int k = 0; k < parts; ++k) {
                const QPointF p = edge.pointAt(double(k) / parts);
                if (r.adjusted(-20, -20, 20, 20).contains(p))
                    outline.append(p);
            }
        }
    }
    QPointF best = r.center();
    double bestDist = -1;
    const double step = std::max(2.0, std::min(r.width(), r.height()) / 40);
    for (double y = r.top() + step / 2; y < r.bottom(); y += step) {
        for (double x = r.left() + step / 2; x < r.right(); x += step) {
            const QPointF p(x, y);
            if (!area.contains(p))
                continue;
            double d = 1e18;
            for (const QPointF &q : outline)
                d = std::min(d, std::hypot(q.x() - x, q.y() - y));
            if (d > bestDist) {
                bestDist = d;
                best = p;
            }
        }
    }
    return best;
}

QPointF nearestOnPath(const QPainterPath &path, QPointF p)
{
    QPointF best = p;
    double bestD = 1e18;
    for (const QPolygonF &poly : path.toSubpathPolygons()) {
        for (int i = 0; i + 1 < poly.size(); ++i) {
            const QPointF a = poly[i], b = poly[i + 1];
            const QPointF ab = b - a;
            const double len2 = QPointF::dotProduct(ab, ab);
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0;
            const QPointF q = a + t * ab;
            const double d = std::hypot(q.x() - p.x(), q.y() - p.y());
            if (d < bestD) {
                bestD = d;
                best = q;
            }
        }
    }
    return best;
}

// The point where a ray from inside an area towards a side leaves the area, moved out by
// `beyond` pixels: a dot on the shore of a lake, not over it.
QPointF edgePoint(const QPainterPath &area, QPointF from, QPointF direction, double beyond)
{
    const double len = std::hypot(direction.x(), direction.y());
    const QPointF d = len > 0 ? direction / len : QPointF(0, -1);
    QPointF p = from;
    for (int k = 0; k < 2000 && area.contains(p + d * 0.5); ++k)
        p += d * 0.5;
    return p + d * beyond;
}

// Small areas made larger by a margin of `grow` pixels all round, so that a small lake still
// reads as a lake.
QPainterPath grown(const QPainterPath &area, double grow)
{
    QPainterPathStroker stroker;
    stroker.setWidth(2 * grow);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath out = area.united(stroker.createStroke(area));
    return out.simplified();
}

// The pieces of a set of lines joined end to end into chains (a border stored in several
// parts becomes one line from tripoint to tripoint).
QVector<QPolygonF> chainsOf(const QPainterPath &path)
{
    QVector<QPolygonF> chains = path.toSubpathPolygons();
    auto near = [](QPointF a, QPointF b) { return QLineF(a, b).length() < 1.5; };
    for (bool joined = true; joined;) {
        joined = false;
        for (int i = 0; i < chains.size() && !joined; ++i) {
            for (int j = 0; j < chains.size() && !joined; ++j) {
                if (i == j || chains[i].isEmpty() || chains[j].isEmpty())
                    continue;
                QPolygonF a = chains[i], b = chains[j];
                if (near(a.last(), b.first())) {
                } else if (near(a.last(), b.last())) {
                    std::reverse(b.begin(), b.end());
                } else if (near(a.first(), b.first())) {
                    std::reverse(a.begin(), a.end());
                } else if (near(a.first(), b.last())) {
                    std::swap(a, b);
                } else {
                    continue;
                }
                a += b.mid(1);
                chains[i] = a;
                chains.remove(j);
                joined = true;
            }
        }
    }
    // Slivers a pixel or two long (pieces stored twice in the source) are no line of their own.
    QVector<QPolygonF> out;
    for (const QPolygonF &c : chains) {
        double len = 0;
        for (int i = 0; i + 1 < c.size(); ++i)
            len += QLineF(c[i], c[i + 1]).length();
        if (len >= 4)
            out.append(c);
    }
    return out.isEmpty() ? chains : out;
}

// The point halfway along a set of lines (their longest chain).
QPointF middleOfPath(const QPainterPath &path)
{
    QPolygonF longest;
    double longestLen = -1;
    for (const QPolygonF &poly : chainsOf(path)) {
        double len = 0;
        for (int i = 0; i + 1 < poly.size(); ++i)
            len += QLineF(poly[i], poly[i + 1]).length();
        if (len > longestLen) {
            longestLen = len;
            longest = poly;
        }
    }
    double half = longestLen / 2;
    for (int i = 0; i + 1 < longest.size(); ++i) {
        const QLineF seg(longest[i], longest[i + 1]);
        if (seg.length() >= half)
            return seg.pointAt(seg.length() > 0 ? half / seg.length() : 0);
        half -= seg.length();
    }
    return longest.isEmpty() ? QPointF() : longest.first();
}

void drawSymbol(QPainter &p, const QString &symbol, QPointF at, const QJsonObject &style)
{
    const QColor fill = colorOf(style.value("symbolFill"), QColor("#d01c1c"));
    const QColor edge = colorOf(style.value("symbolStroke"), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    if (symbol == "peak") {
        QPolygonF tri;
        tri << at + QPointF(0, -7) << at + QPointF(6.5, 5) << at + QPointF(-6.5, 5);
        p.setPen(QPen(edge, 1.6));
        p.setBrush(fill);
        p.drawPolygon(tri);
    } else if (symbol == "capital") {
        p.setPen(QPen(Qt::black, 1.4));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 6.5, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(at, 3.6, 3.6);
    } else if (symbol == "park") {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(fill);
        p.drawEllipse(at, 6.5, 6.5);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(at, 2.2, 2.2);
    } else if (symbol == "none") {
    } else { // "dot", "city"
        const double r = symbol == "city" ? 5.5 : 4.5;
        p.setPen(QPen(edge, 1.6));
        p.setBrush(fill);
        p.drawEllipse(at, r, r);
    }
}

double symbolRadius(const QString &symbol) { return symbol == "none" ? 2 : 7; }



bool generate(const QString &defPath, const Options &opt, QString *error)
{
    QFile f(defPath);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + defPath;
        return false;
    }
    QJsonParseError pe;
    const QJsonObject def = QJsonDocument::fromJson(f.readAll(), &pe).object();
    if (def.isEmpty()) {
        *error = defPath + ": " + pe.errorString();
        return false;
    }
    if (def.contains("sheet"))
        return generateSheet(def, opt, error); // a picture of flags, heights or terms, no map
    const QString code = def.value("code").toString();
    const int width = def.value("width").toInt(), height = def.value("height").toInt();
    const QSize size(width, height);
    MapProjection proj;
    if (!proj.setUp(def.value("projection").toObject(), lonLatOf(def.value("center")),
                    def.value("kmPerPx").toDouble(1), width, height, error))
        return false;
    const PathBuilder paths(proj, proj.lonLatBounds(4));
    static GeoStore *store = nullptr;
    if (!store)
        store = new GeoStore(opt.geodata);
    RenderContext ctx{*store, proj, paths, {}};
    {
        // Named outlines: base/areas.json and any base/areas_<region>.json beside it.
        const QDir baseDir(QFileInfo(defPath).absoluteDir().absoluteFilePath("base"));
        for (const QString &name : baseDir.entryList({"areas.json", "areas_*.json"}, QDir::Files, QDir::Name)) {
            QFile af(baseDir.absoluteFilePath(name));
            if (!af.open(QIODevice::ReadOnly))
                continue;
            const QJsonDocument doc = QJsonDocument::fromJson(af.readAll(), &pe);
            if (doc.isNull()) {
                *error = "base/" + name + ": " + pe.errorString();
                return false;
            }
            const QJsonObject more = doc.object();
            for (auto it = more.begin(); it != more.end(); ++it)
                ctx.namedAreas.insert(it.key(), it.value());
        }
    }

    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Shared layers: "base": "poland" draws maps/base/poland.json's layers first.
    QJsonArray layers, overlay;
    const QJsonArray bases = def.value("base").isString() ? QJsonArray{def.value("base")}
                                                          : def.value("base").toArray();
    for (const QJsonValue &bv : bases) {
        const QString basePath = QFileInfo(defPath).absoluteDir().absoluteFilePath(
            "base/" + bv.toString() + ".json");
        QFile bf(basePath);
        if (!bf.open(QIODevice::ReadOnly)) {
            *error = "cannot open " + basePath;
            return false;
        }
        const QJsonObject base = QJsonDocument::fromJson(bf.readAll()).object();
        for (const QJsonValue &l : base.value("layers").toArray())
            layers.append(l);
        for (const QJsonValue &l : base.value("overlay").toArray())
            overlay.append(l);
    }
    for (const QJsonValue &l : def.value("layers").toArray())
        layers.append(l);
    for (const QJsonValue &l : def.value("overlay").toArray())
        overlay.append(l);
    if (!drawLayers(p, ctx, layers, error))
        return false;

    const QJsonObject style = def.value("itemStyle").toObject();
    QVector<Item> items;
    QStringList offCentre; // ranges and regions whose point is not at their heart
    for (const QJsonValue &iv : def.value("items").toArray()) {
        Item it;
        it.entry = iv.toObject();
        it.name = it.entry.value("name").toString();
        it.symbol = it.entry.value("symbol").toString(style.value("symbol").toString("dot"));
        if (it.entry.contains("area")) {
            it.area = areaPath(ctx, it.entry.value("area").toObject(), error);
            if (!error->isEmpty())
                return false;
            if (it.entry.value("grow").toDouble() > 0)
                it.area = grown(it.area, it.entry.value("grow").toDouble());
        }
        if (it.entry.contains("line")) {
            it.line = linePath(ctx, it.entry.value("line").toObject(), error);
            if (!error->isEmpty())
                return false;
        }
        if (it.entry.contains("at")) {
            it.anchor = proj.toPixel(lonLatOf(it.entry.value("at")));
        } else if (it.entry.contains("labelFrom")) {
            const QJsonArray keys = it.entry.value("labelFrom").toArray();
            const auto fs = store->select(it.entry.value("area").toObject().value("file").toString(),
                                          it.entry.value("area").toObject().value("where").toObject(), error);
            if (fs.isEmpty()) {
                *error = it.name + ": no feature for its label point";
                return false;
            }
            it.anchor = proj.toPixel({fs.first()->props.value(keys.at(0).toString()).toDouble(),
                                      fs.first()->props.value(keys.at(1).toString()).toDouble()});
        } else if (!it.line.isEmpty()) {
            it.anchor = middleOfPath(it.line);
        } else if (!it.area.isEmpty()) {
            it.anchor = interiorPoint(it.area, size);
        } else {
            *error = it.name + ": no position";
            return false;
        }
        if (it.entry.contains("snapTo")) {
            const QPainterPath target = linePath(ctx, it.entry.value("snapTo").toObject(), error);
            if (!error->isEmpty())
                return false;
            it.anchor = nearestOnPath(target, it.anchor);
        } else if (it.entry.value("snap").toBool() && !it.line.isEmpty()) {
            it.anchor = nearestOnPath(it.line, it.anchor);
        }
        if (it.entry.value("anchorOnEdge").toBool() && !it.area.isEmpty()) {
            // The dot on the shore on the side of the box, so that it leaves the area free.
            const QPointF inner = it.entry.contains("at") ? it.anchor : interiorPoint(it.area, size);
            it.anchor = edgePoint(it.area, inner, sideVector(it.entry.value("side").toString("up")), 3);
        }
        // A marker of an area points into it (a lake's dot on its shore is the exception).
        if (!it.area.isEmpty() && !it.entry.value("anchorOnEdge").toBool() && !it.area.contains(it.anchor)) {
            *error = it.name + ": its point lies outside its own area";
            return false;
        }
        if (!QRectF(QPointF(0, 0), size).adjusted(4, 4, -4, -4).contains(it.anchor)) {
            *error = it.name + ": point outside the picture";
            return false;
        }
        if (wantsCentre(it.entry)) {
            it.centred = true;
            it.centre = centreLineOf(it.area, size);
            const CentreCheck check = checkCentred(it.area, it.centre, it.anchor);
            if (!check.ok()) {
                const LonLat mid = proj.toLonLat(it.centre.middle);
                offCentre << QString("%1: its point is not at the heart of its outline (%2, %3 px along a "
                                 "centre line of %4 px, %5 px from its middle %6, at lon %7 lat %8)")
                             .arg(it.name, check.inside ? "inside" : "outside")
                             .arg(check.along, 0, 'f', 0).arg(check.length, 0, 'f', 0)
                             .arg(check.fromMiddle, 0, 'f', 0).arg(pointText(it.centre.middle))
                             .arg(mid.lon, 0, 'f', 2).arg(mid.lat, 0, 'f', 2);
            }
        }
        items.append(it);
    }
    if (!offCentre.isEmpty()) {
        *error = offCentre.join("; ");
        return false;
    }
    const int n = items.size();
    if (n < 1 || n > 17) {
        *error = QString("%1 items (1..17 allowed)").arg(n);
        return false;
    }

    // Item areas go on the map under the overlay layers (borders, rivers), or over them with
    // "over": true (an asked lake no river may cross).
    auto drawAreas = [&](bool over) {
        for (const Item &it : items) {
            const QJsonObject s = it.entry.value("areaStyle").toObject(style.value("areaStyle").toObject());
            if (it.area.isEmpty() || s.value("over").toBool() != over)
                continue;
            p.save();
            if (s.contains("clip")) {
                const QPainterPath clip = areaPath(ctx, s.value("clip").toObject(), error);
                if (!error->isEmpty()) {
                    p.restore();
                    return false;
                }
                p.setClipPath(clip);
            }
            if (s.contains("fill"))
                p.fillPath(it.area, colorOf(s.value("fill"), Qt::gray));
            if (s.contains("hatch")) {
                QBrush hatch(colorOf(s.value("hatch"), Qt::black), Qt::BDiagPattern);
                p.fillPath(it.area, hatch);
            }
            strokePath(p, it.area, s, Qt::black, 0);
            p.restore();
        }
        return true;
    };
    if (!drawAreas(false) || !drawLayers(p, ctx, overlay, error) || !drawAreas(true))
        return false;
    for (const Item &it : items) {
        const QJsonObject ls = it.entry.value("lineStyle").toObject(style.value("lineStyle").toObject());
        if (it.line.isEmpty())
            continue;
        p.save();
        if (ls.contains("clip")) {
            const QPainterPath clip = areaPath(ctx, ls.value("clip").toObject(), error);
            if (!error->isEmpty()) {
                p.restore();
                return false;
            }
            p.setClipPath(clip);
        }
        if (ls.value("arrow").toBool())
            drawArrow(p, it.line, ls); // a current: the line is its course, the head its direction
        else
            strokePath(p, it.line, ls, QColor("#c0102a"), 3);
        p.restore();
    }
    // "ends": "ticks": a short bar across each end of a highlighted line, so that one can
    // tell where a border ends and the next begins (one bar where two borders meet).
    QVector<QPointF> ticked;
    for (const Item &it : items) {
        const QJsonObject ls = it.entry.value("lineStyle").toObject(style.value("lineStyle").toObject());
        if (it.line.isEmpty() || ls.value("ends").toString() != "ticks")
            continue;
        for (const QPolygonF &chain : chainsOf(it.line)) {
            if (chain.size() < 2)
                continue;
            const QPointF ends[2][2] = {{chain.first(), chain[std::min<int>(3, chain.size() - 1)]},
                                        {chain.last(), chain[std::max<int>(0, chain.size() - 4)]}};
            for (const auto &e : ends) {
                QLineF along(e[0], e[1]);
                const bool done = std::any_of(ticked.begin(), ticked.end(),
                                              [&](QPointF t) { return QLineF(t, e[0]).length() < 4; });
                if (along.length() < 0.01 || done)
                    continue;
                ticked.append(e[0]);
                const QLineF normal = along.normalVector().unitVector();
                const QPointF d = normal.p2() - normal.p1();
                const QLineF tick(e[0] - d * 9, e[0] + d * 9);
                p.setPen(QPen(QColor(255, 255, 255, 220), 6, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(tick);
                p.setPen(QPen(colorOf(ls.value("tickColor"), QColor("#1a1a1a")), 3, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(tick);
            }
        }
    }

    if (def.contains("legend"))
        drawLegend(p, def.value("legend").toObject());

    // Avoid mask: map content the boxes should rather not cover.
    // Two masks: the "avoid" entries of the definition (areas, or lines with a "width": rivers
    // one should see), and every asked area and line, which costs more to cover.
    QImage mask(size, QImage::Format_Grayscale8), asked(size, QImage::Format_Grayscale8);
    mask.fill(0);
    asked.fill(0);
    {
        QPainter mp(&mask), ap(&asked);
        ap.setRenderHint(QPainter::Antialiasing, false);
        mp.setRenderHint(QPainter::Antialiasing, false);
        for (const QJsonValue &av : def.value("avoid").toArray()) {
            // "strong": true keeps boxes off it as firmly as off the asked areas.
            const QJsonObject a = av.toObject();
            QPainter &into = a.value("strong").toBool() ? ap : mp;
            if (a.contains("width")) {
                const QPainterPath l = linePath(ctx, a, error);
                if (!error->isEmpty())
                    return false;
                into.strokePath(l, QPen(Qt::white, a.value("width").toDouble(), Qt::SolidLine, Qt::RoundCap));
            } else {
                const QPainterPath area = areaPath(ctx, a, error);
                if (!error->isEmpty())
                    return false;
                into.fillPath(area, Qt::white);
            }
        }
        if (def.contains("legend"))
            ap.fillRect(legendRect(def.value("legend").toObject()), Qt::white);
        for (const Item &it : items) {
            if (!it.area.isEmpty() && !it.entry.value("boxMayCover").toBool())
                ap.fillPath(it.area, Qt::white);
            if (!it.line.isEmpty())
                ap.strokePath(it.line, QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap));
        }
    }
    const double avoidWeight = def.value("avoidWeight").toDouble(120);
    const double askedWeight = def.value("askedWeight").toDouble(300);

    QVector<PlacementItem> pitems;
    for (const Item &it : items) {
        PlacementItem pi;
        pi.anchor = it.anchor;
        pi.symbolRadius = symbolRadius(it.symbol);
        pi.preferred = sideVector(it.entry.value("side").toString());
        pi.maxLeader = it.entry.value("maxLeader").toDouble(def.value("maxLeader").toDouble(0));
        if (it.entry.contains("box")) {
            pi.fixed = true;
            const QJsonArray b = it.entry.value("box").toArray();
            pi.fixedBox = QPoint(b.at(0).toInt(), b.at(1).toInt());
        }
        pitems.append(pi);
    }
    Placer placer(size, mask, avoidWeight, asked, askedWeight);
    // Land of every country: boxes go out to sea or to the margin where a leader reaches it.
    // "offLand": false (the maps of Poland, land from edge to edge) leaves this out.
    const bool offLand = def.value("offLand").toBool(true);
    const double reach = def.value("landReach").toDouble(300);
    if (offLand) {
        const QPainterPath land = areaPath(ctx, def.value("land").toObject(QJsonObject{{"file", "ne_10m_land"}}), error);
        if (!error->isEmpty())
            return false;
        QImage landMask(size, QImage::Format_Grayscale8);
        landMask.fill(0);
        QPainter lp(&landMask);
        lp.setRenderHint(QPainter::Antialiasing, false);
        lp.fillPath(land, Qt::white);
        lp.end();
        placer.setLand(landMask, def.value("landWeight").toDouble(3000), reach);
    }
    {
        // Share of each asked area a box would hide.
        QVector<float> share(width * height, 0.0f);
        for (const Item &it : items) {
            if (it.area.isEmpty() || it.entry.value("boxMayCover").toBool())
                continue;
            QImage one(size, QImage::Format_Grayscale8);
            one.fill(0);
            QPainter op(&one);
            op.fillPath(it.area, Qt::white);
            op.end();
            QVector<int> pixels;
            for (int y = 0; y < height; ++y) {
                const uchar *line = one.constScanLine(y);
                for (int x = 0; x < width; ++x)
                    if (line[x] > 127)
                        pixels.append(y * width + x);
            }
            for (int k : pixels)
                share[k] = std::max(share[k], 1.0f / pixels.size());
        }
        placer.addSumCost(share, def.value("hiddenShareWeight").toDouble(1500));
    }
    // Countries as labels: a box is told when it stands on a country other than its item's
    // own, and "countryWeight" (a box wholly on other countries) keeps it off them.
    const auto countries = ctx.store.select("ne_10m_admin_0_countries", {}, error);
    if (!error->isEmpty())
        return false;
    QVector<int> countryLabels(width * height, 0);
    {
        QImage labels(size, QImage::Format_RGB32);
        labels.fill(0);
        QPainter lp(&labels);
        lp.setRenderHint(QPainter::Antialiasing, false);
        for (int c = 0; c < countries.size(); ++c)
            lp.fillPath(ctx.paths.polygons({countries[c]}), QColor::fromRgb(QRgb(c + 1)));
        lp.end();
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(labels.constScanLine(y));
            for (int x = 0; x < width; ++x)
                countryLabels[y * width + x] = int(line[x] & 0xffffff);
        }
    }
    auto countryAt = [&](QPointF p) {
        // A point on a shore may fall a pixel into the sea: the nearest country within 4 px.
        for (int r = 0; r <= 4; ++r)
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int x = int(p.x()) + dx, y = int(p.y()) + dy;
                    if (x >= 0 && y >= 0 && x < width && y < height && countryLabels[y * width + x] != 0)
                        return countryLabels[y * width + x];
                }
        return 0;
    };
    for (int i = 0; i < n; ++i)
        pitems[i].country = countryAt(items[i].anchor);
    const double countryWeight = def.value("countryWeight").toDouble(0);
    if (countryWeight > 0)
        placer.setCountries(countryLabels, countryWeight);
    QVector<PlacedBox> boxes;
    if (!placer.place(pitems, &boxes, error))
        return false;
    // A leader through a box, two leaders crossing or in one line: the map is refused.
    const QString fault = layoutFault(pitems, boxes);
    if (!fault.isEmpty()) {
        QString what = fault;
        for (int i = n; i >= 1; --i)
            what.replace(QString("item %1").arg(i), items[i - 1].name);
        *error = "unreadable layout: " + what;
        return false;
    }
    // Every box left on a country other than its item's own.
    for (int i = 0; i < n; ++i) {
        if (pitems[i].country == 0)
            continue;
        QStringList under;
        for (const auto &c : otherCountriesUnder(countryLabels, size, footprint(boxes[i]), pitems[i].country,
                                                 kLandTolerance))
            under << QString("%1 %2%").arg(countries[c.first - 1]->props.value("NAME_PL").toString())
                         .arg(int(std::lround(c.second * 100)));
        if (!under.isEmpty())
            std::fprintf(stderr, "%s: box of %s lies on another country: %s\n", qPrintable(code),
                         qPrintable(items[i].name), qPrintable(under.join(", ")));
    }
    // Boxes left on land: none where sea or the margin was within reach; the others are told.
    QVector<double> onLand(n, 0);
    QVector<bool> seaInReach(n, false);
    for (int i = 0; i < n && offLand; ++i) {
        onLand[i] = placer.landShare(footprint(boxes[i]));
        if (onLand[i] <= kLandTolerance)
            continue;
        seaInReach[i] = placer.seaWithinReach(i, pitems, boxes);
        std::fprintf(stderr, "%s: box of %s lies %d%% on land%s\n", qPrintable(code), qPrintable(items[i].name),
                     int(std::lround(onLand[i] * 100)),
                     seaInReach[i] ? " although a free place off land was within reach"
                                   : QString(": no free place off land within %1 px").arg(reach).toLocal8Bit().constData());
    }

    // Marker numbers follow the boxes from top to bottom, left to right.
    QVector<int> byBox(n);
    for (int i = 0; i < n; ++i)
        byBox[i] = i;
    std::stable_sort(byBox.begin(), byBox.end(), [&](int a, int b) {
        const QRect &ra = boxes[a].box, &rb = boxes[b].box;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QVector<int> markerOf(n);
    for (int k = 0; k < n; ++k)
        markerOf[byBox[k]] = k + 1;
    // A test already shipped keeps its markers' numbers when its boxes move ("marker" on every
    // item): the description file's codes stay, and so do the numbers a pupil's remembered
    // items carry.
    if (std::all_of(items.begin(), items.end(), [](const Item &it) { return it.entry.contains("marker"); })) {
        QVector<int> given(n + 1, -1);
        for (int i = 0; i < n; ++i) {
            const int m = items[i].entry.value("marker").toInt();
            if (m < 1 || m > n || given[m] >= 0) {
                *error = QString("\"marker\" of %1 is not one of 1..%2 given once").arg(items[i].name).arg(n);
                return false;
            }
            given[m] = i;
            markerOf[i] = m;
        }
        for (int k = 0; k < n; ++k)
            byBox[k] = given[k + 1];
    } else if (std::any_of(items.begin(), items.end(), [](const Item &it) { return it.entry.contains("marker"); })) {
        *error = "\"marker\" must be given for every item or for none";
        return false;
    }

    // Leaders, symbols, box shadows and numbers.
    for (int i = 0; i < n; ++i) {
        const QPointF a = items[i].anchor, e = boxes[i].leaderEnd;
        const QLineF l(a, e);
        if (l.length() > symbolRadius(items[i].symbol) + 1) {
            const QPointF start = l.pointAt(std::min(1.0, (symbolRadius(items[i].symbol) - 2) / l.length()));
            p.setPen(QPen(QColor(255, 255, 255, 200), 3.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(start, e);
            p.setPen(QPen(QColor("#1a1a1a"), 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(start, e);
        }
    }
    for (const Item &it : items) {
        QJsonObject symbolStyle = style;
        for (const char *key : {"symbolFill", "symbolStroke"})
            if (it.entry.contains(key))
                symbolStyle.insert(key, it.entry.value(key));
        drawSymbol(p, it.symbol, it.anchor, symbolStyle);
    }
    for (int i = 0; i < n; ++i)
        drawMarkerBox(p, boxes[i].box, boxes[i].badge, markerOf[i]);
    p.setPen(QPen(QColor("#40505a"), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, width - 2, height - 2));
    p.end();

    // Files of the test.
    QVector<QRect> markerBoxes;
    QStringList names;
    for (int k = 1; k <= n; ++k)
        markerBoxes << boxes[byBox[k - 1]].box;
    for (const Item &it : items)
        names << it.name;
    if (!writeTest(def, opt, img, markerBoxes, names, markerOf, error))
        return false;
    // The layout record beside the definitions: what the data check verifies without the
    // geodata (leaders, boxes on land, markers at the heart of ranges and regions).
    QStringList record;
    record << "{" << QString("  \"code\": \"%1\", \"width\": %2, \"height\": %3, \"landTolerance\": %4,")
                        .arg(code).arg(width).arg(height).arg(kLandTolerance);
    record << "  \"markers\": [";
    for (int k = 1; k <= n; ++k) {
        const int i = byBox[k - 1];
        QString m = QString("    {\"marker\": %1, \"name\": %2, \"box\": [%3, %4], \"anchor\": %5, \"leaderEnd\": %6, "
                            "\"land\": %7, \"seaInReach\": %8")
                        .arg(k)
                        .arg(QString::fromUtf8(QJsonDocument(QJsonArray{items[i].name}).toJson(QJsonDocument::Compact).mid(1).chopped(1)))
                        .arg(boxes[i].box.left()).arg(boxes[i].box.top())
                        .arg(pointText(items[i].anchor), pointText(boxes[i].leaderEnd))
                        .arg(onLand[i], 0, 'f', 3).arg(seaInReach[i] ? "true" : "false");
        if (items[i].centred) {
            QStringList pts;
            for (const QPointF &q : items[i].centre.line)
                pts << pointText(q);
            m += QString(", \"inside\": %1, \"centreLine\": [%2]")
                     .arg(items[i].area.contains(items[i].anchor) ? "true" : "false", pts.join(", "));
        }
        record << m + (k < n ? "}," : "}");
    }
    record << "  ]" << "}";
    const QString layoutDir = QFileInfo(defPath).absoluteDir().absoluteFilePath("../layout");
    QDir().mkpath(layoutDir);
    QFile rf(layoutDir + "/" + code + ".json");
    if (!rf.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = "cannot write " + rf.fileName();
        return false;
    }
    rf.write((record.join("\n") + "\n").toUtf8());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    Options opt;
    QStringList defs;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if ((a == "--geodata" || a == "--out" || a == "--preview" || a == "--flags") && i + 1 < args.size()) {
            (a == "--geodata" ? opt.geodata : a == "--out" ? opt.out : a == "--flags" ? opt.flags : opt.preview) = args[++i];
        } else if (a.startsWith("--")) {
            std::fprintf(stderr, "usage: mapgen [--geodata DIR] [--out DIR] [--preview DIR] [--flags DIR] DEF.json...\n");
            return 2;
        } else {
            defs << a;
        }
    }
    if (defs.isEmpty()) {
        std::fprintf(stderr, "usage: mapgen [--geodata DIR] [--out DIR] [--preview DIR] [--flags DIR] DEF.json...\n");
        return 2;
    }
    // Definitions live in <repo>/tools/mapgen/maps: the defaults follow from there.
    const QString repo = QFileInfo(defs.first()).absoluteDir().absoluteFilePath("../../..");
    if (opt.geodata.isEmpty())
        opt.geodata = QDir::cleanPath(repo + "/../shared/geodata");
    if (opt.out.isEmpty())
        opt.out = QDir::cleanPath(repo + "/data");
    int failed = 0;
    for (const QString &d : defs) {
        QString error;
        if (!generate(d, opt, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(d), qPrintable(error));
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
