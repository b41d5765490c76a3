#include "sheet.h"

#include "geo.h"
#include "placement.h"
#include "render.h"

#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

const QColor kPaper("#fbfaf5");
const QColor kInk("#1c2430");
const QString kFamily = QStringLiteral("DejaVu Sans");

QFont fontOf(int pixels, bool bold = false)
{
    QFont f(kFamily);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The badge beside a box on a sheet: always on the box's left.
QRect badgeLeftOf(const QRect &box)
{
    return QRect(box.left() - 3 - kBadge, box.top() + (kBoxHeight - kBadge) / 2, kBadge, kBadge);
}

// Text broken into lines no wider than `width`; returns the height it takes.
int drawWrapped(QPainter *p, const QString &text, const QFont &font, QPointF topLeft, double width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    double y = 0;
    const double leading = QFontMetricsF(font).leading() + 2;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
    if (p) {
        p->setPen(kInk);
        layout.draw(p, topLeft);
    }
    return int(std::ceil(y - leading));
}

// Qt's SVG renderer draws no markers: a path with "marker-mid" (the stars of the United States'
// flag are one star marker repeated on the path's vertices) becomes plain copies of the marker's
// drawing moved to each inner vertex. Paths of M, L, H, V (either case) and Z only; anything
// else is an error, never a flag drawn without its stars.
bool expandMarkers(QByteArray *svg, QString *error)
{
    static const QRegularExpression markerRe(
        R"re(<marker id="([^"]+)"[^>]*>\s*(.*?)\s*</marker>)re",
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression useRe(R"re(<path fill="none" marker-mid="url\(#([^)]+)\)" d="([^"]+)"/>)re");
    QString text = QString::fromUtf8(*svg);
    QHash<QString, QString> markers;
    for (auto m = markerRe.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        markers.insert(match.captured(1), match.captured(2));
    }
    if (markers.isEmpty())
        return true;
    text.remove(markerRe);
    for (auto m = useRe.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        // The vertices of the path.
        QVector<QPointF> points;
        QPointF at, start;
        QChar command;
        static const QRegularExpression tokenRe(R"([MmLlHhVvZz]|-?\d*\.?\d+)");
        QStringList tokens;
        for (auto t = tokenRe.globalMatch(match.captured(2)); t.hasNext();)
            tokens << t.next().captured(0);
        for (int i = 0; i < tokens.size();) {
            if (tokens[i][0].isLetter()) {
                command = tokens[i++][0];
                if (command.toLower() == 'z') {
                    at = start;
                    points << at;
                }
                continue;
            }
            const bool rel = command.isLower();
            const QChar c = command.toLower();
            if (c == 'm' || c == 'l') {
                if (i + 1 >= tokens.size())
                    break;
                const QPointF q(tokens[i].toDouble(), tokens[i + 1].toDouble());
                at = rel && !points.isEmpty() ? at + q : q;
                i += 2;
                if (c == 'm' && (points.isEmpty() || command == 'm' || command == 'M')) {
                    start = at;
                    command = rel ? 'l' : 'L'; // further pairs are lines
                }
            } else if (c == 'h') {
                at.setX(rel ? at.x() + tokens[i++].toDouble() : tokens[i++].toDouble());
            } else if (c == 'v') {
                at.setY(rel ? at.y() + tokens[i++].toDouble() : tokens[i++].toDouble());
            } else {
                *error = "marker path with an unsupported command";
                return false;
            }
            points << at;
        }
        QString copies;
        for (int k = 1; k + 1 < points.size(); ++k)
            copies += QString("<g transform=\"translate(%1 %2)\">%3</g>")
                          .arg(points[k].x()).arg(points[k].y()).arg(markers.value(match.captured(1)));
        text.replace(match.captured(0), copies);
    }
    if (text.contains("marker")) {
        *error = "a marker the flag drawing cannot expand";
        return false;
    }
    *svg = text.toUtf8();
    return true;
}

// One flag of flag-icons (flags/4x3/<code>.svg) drawn at its 4:3 size with a thin frame.
bool drawFlag(QPainter &p, const QString &folder, const QString &code, const QRect &at, QString *error)
{
    const QString path = folder + "/" + code + ".svg";
    QFile file(path);
    QByteArray source;
    if (file.open(QIODevice::ReadOnly))
        source = file.readAll();
    if (!expandMarkers(&source, error)) {
        *error = path + ": " + *error;
        return false;
    }
    QSvgRenderer svg(source);
    if (!svg.isValid()) {
        *error = "cannot read the flag " + path + " (flag-icons installed? see --flags)";
        return false;
    }
    // Drawn on an image of its own: whatever the drawing puts outside its frame is cut off.
    QImage flag(at.size(), QImage::Format_ARGB32_Premultiplied);
    flag.fill(Qt::white);
    QPainter fp(&flag);
    fp.setRenderHint(QPainter::Antialiasing);
    svg.render(&fp, QRectF(QPointF(0, 0), QSizeF(at.size())));
    fp.end();
    p.drawImage(at.topLeft(), flag);
    p.setPen(QPen(QColor("#5a6470"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at).adjusted(-0.5, -0.5, 0.5, 0.5));
    return true;
}

// A small map around a place: countries, coasts and borders, the place as a peak symbol.
bool drawLocator(QPainter &p, const QString &geodata, const QJsonObject &item, const QRect &at,
                 QString *error)
{
    static GeoStore *store = nullptr;
    if (!store)
        store = new GeoStore(geodata);
    const LonLat place = lonLatOf(item.value("at"));
    const LonLat centre = item.contains("mapCenter") ? lonLatOf(item.value("mapCenter")) : place;
    MapProjection proj;
    if (!proj.setUp(QJsonObject{{"type", "laea"}, {"lon0", centre.lon}, {"lat0", centre.lat}}, centre,
                    item.value("kmPerPx").toDouble(18), at.width(), at.height(), error))
        return false;
    const PathBuilder paths(proj, proj.lonLatBounds(4));
    RenderContext ctx{*store, proj, paths, {}};
    QImage map(at.size(), QImage::Format_RGB32);
    QPainter mp(&map);
    mp.setRenderHint(QPainter::Antialiasing);
    const QJsonArray layers{
        QJsonObject{{"type", "fill"}, {"color", "#c4def2"}},
        QJsonObject{{"type", "polygons"}, {"file", "ne_10m_land"}, {"fill", "#e9e4d4"}},
        QJsonObject{{"type", "polygons"}, {"file", "ne_10m_admin_0_countries"},
                    {"where", QJsonObject{{"ADM0_A3", item.value("countries")}}}, {"fill", "#f3d9a4"}},
        QJsonObject{{"type", "polygons"}, {"file", "ne_10m_lakes"}, {"where", QJsonObject{{"max", QJsonObject{{"scalerank", 3}}}}},
                    {"fill", "#c4def2"}},
        QJsonObject{{"type", "lines"}, {"file", "ne_10m_admin_0_boundary_lines_land"}, {"stroke", "#8a7f95"}, {"width", 0.7}},
        QJsonObject{{"type", "lines"}, {"file", "ne_10m_coastline"}, {"stroke", "#5b8fbf"}, {"width", 0.7}},
    };
    if (!drawLayers(mp, ctx, layers, error))
        return false;
    const QPointF peak = proj.toPixel(place);
    QPolygonF tri;
    tri << peak + QPointF(0, -8) << peak + QPointF(7.5, 5.5) << peak + QPointF(-7.5, 5.5);
    mp.setPen(QPen(Qt::white, 1.6));
    mp.setBrush(QColor("#b3261e"));
    mp.drawPolygon(tri);
    mp.end();
    p.drawImage(at.topLeft(), map);
    p.setPen(QPen(QColor("#5a6470"), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at).adjusted(-0.5, -0.5, 0.5, 0.5));
    return true;
}

struct Cell {
    QRect box;
    QString name;
};

// Flags in a grid, the box centred under each flag.
bool layFlags(QPainter *p, const QJsonObject &def, const Options &opt, int top, QVector<Cell> *cells,
              int *bottom, QString *error)
{
    const QJsonObject sheet = def.value("sheet").toObject();
    const QJsonArray items = def.value("items").toArray();
    const int width = def.value("width").toInt();
    const int columns = sheet.value("columns").toInt(6);
    const int flagW = sheet.value("flagWidth").toInt(152), flagH = flagW * 3 / 4;
    const int cellW = (width - 40) / columns, cellH = flagH + kBoxHeight + 36;
    const int rows = (items.size() + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject it = items[i].toObject();
        const int row = i / columns, col = i % columns;
        // The last row centred when it is not full.
        const int inRow = row == rows - 1 ? items.size() - row * columns : columns;
        const int x0 = 20 + (width - 40 - inRow * cellW) / 2 + col * cellW;
        const int y0 = top + row * cellH;
        const QRect flag(x0 + (cellW - flagW) / 2, y0, flagW, flagH);
        const QRect box(x0 + (cellW - kBoxWidth) / 2 + (kBadge + 3) / 2, y0 + flagH + 10, kBoxWidth, kBoxHeight);
        if (p && !drawFlag(*p, opt.flags, it.value("flag").toString(), flag, error))
            return false;
        cells->append({box, it.value("name").toString()});
    }
    *bottom = top + rows * cellH;
    return true;
}

// Entries in columns: [locator map] [heading and text] [box], the rows as high as their
// tallest entry.
bool layList(QPainter *p, const QJsonObject &def, const Options &opt, int top, QVector<Cell> *cells,
             int *bottom, QString *error)
{
    const QJsonObject sheet = def.value("sheet").toObject();
    const QJsonArray items = def.value("items").toArray();
    const int width = def.value("width").toInt();
    const int columns = sheet.value("columns").toInt(2);
    const int gap = 24, margin = 20;
    const int colW = (width - 2 * margin - (columns - 1) * gap) / columns;
    const QSize locator(sheet.value("locatorWidth").toInt(190), sheet.value("locatorHeight").toInt(112));
    const QFont heading = fontOf(sheet.value("headingSize").toInt(16), true);
    const QFont body = fontOf(sheet.value("textSize").toInt(14));
    const QFont number = fontOf(15, true);
    const bool numbered = sheet.value("numbered").toBool(false);
    int y = top;
    for (int first = 0; first < items.size(); first += columns) {
        int rowH = kBoxHeight;
        for (int pass = 0; pass < 2; ++pass) {
            for (int c = 0; c < columns && first + c < items.size(); ++c) {
                const QJsonObject it = items[first + c].toObject();
                const int x0 = margin + c * (colW + gap);
                int textX = x0;
                int h = 0;
                if (it.contains("at")) {
                    if (pass == 1 && p && !drawLocator(*p, opt.geodata, it, QRect(QPoint(x0, y), locator), error))
                        return false;
                    textX += locator.width() + 12;
                    h = locator.height();
                }
                if (numbered) {
                    if (pass == 1 && p) {
                        p->setFont(number);
                        p->setPen(kInk);
                        p->drawText(QRect(x0, y, 30, 22), Qt::AlignLeft | Qt::AlignTop,
                                    QString::number(first + c + 1) + ".");
                    }
                    textX += 30;
                }
                const int boxX = x0 + colW - kBoxWidth;
                const int textW = boxX - kBadge - 14 - textX;
                int th = 0;
                if (it.contains("heading")) {
                    th += drawWrapped(pass == 1 ? p : nullptr, it.value("heading").toString(), heading,
                                      QPointF(textX, y), textW) + 4;
                }
                if (it.contains("text"))
                    th += drawWrapped(pass == 1 ? p : nullptr, it.value("text").toString(), body,
                                      QPointF(textX, y + th), textW);
                h = std::max(h, th);
                if (pass == 0) {
                    rowH = std::max(rowH, h);
                } else {
                    // The box beside the entry, level with the middle of its row, so that the
                    // boxes of a row share their top and the marker numbers follow the entries.
                    const int boxY = y + std::max(0, (rowH - kBoxHeight) / 2);
                    cells->append({QRect(boxX, boxY, kBoxWidth, kBoxHeight), it.value("name").toString()});
                }
            }
        }
        y += rowH;
        if (p && first + columns < items.size()) {
            p->setPen(QPen(QColor("#d6d2c4"), 1));
            p->drawLine(margin, y + 9, width - margin, y + 9);
        }
        y += 18;
    }
    *bottom = y;
    return true;
}

} // namespace

bool generateSheet(const QJsonObject &def, const Options &opt, QString *error)
{
    const QJsonObject sheet = def.value("sheet").toObject();
    const QString kind = sheet.value("kind").toString();
    const int width = def.value("width").toInt(1200);
    auto lay = [&](QPainter *p, int top, QVector<Cell> *cells, int *bottom) {
        if (kind == "flags")
            return layFlags(p, def, opt, top, cells, bottom, error);
        if (kind == "list")
            return layList(p, def, opt, top, cells, bottom, error);
        *error = "unknown sheet kind '" + kind + "' (flags or list)";
        return false;
    };
    // A first pass measures the picture, the second draws it.
    const QString title = sheet.value("title").toString();
    const int top = title.isEmpty() ? 20 : 62;
    QVector<Cell> cells;
    int bottom = 0;
    if (!lay(nullptr, top, &cells, &bottom))
        return false;
    const int height = def.value("height").toInt(bottom + 10);
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(kPaper);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!title.isEmpty()) {
        p.setFont(fontOf(20, true));
        p.setPen(QColor("#203060"));
        p.drawText(QRect(20, 14, width - 40, 30), Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setPen(QPen(QColor("#203060"), 1.5));
        p.drawLine(20, 48, width - 20, 48);
    }
    cells.clear();
    if (!lay(&p, top, &cells, &bottom))
        return false;
    const int n = cells.size();
    // Marker numbers follow the boxes from top to bottom, left to right.
    QVector<int> byBox(n);
    for (int i = 0; i < n; ++i)
        byBox[i] = i;
    std::stable_sort(byBox.begin(), byBox.end(), [&](int a, int b) {
        const QRect &ra = cells[a].box, &rb = cells[b].box;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    QVector<int> markerOf(n);
    QVector<QRect> boxByMarker;
    for (int k = 0; k < n; ++k) {
        markerOf[byBox[k]] = k + 1;
        boxByMarker << cells[byBox[k]].box;
    }
    QStringList names;
    for (int i = 0; i < n; ++i) {
        drawMarkerBox(p, cells[i].box, badgeLeftOf(cells[i].box), markerOf[i]);
        names << cells[i].name;
    }
    p.setPen(QPen(QColor("#40505a"), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, width - 2, height - 2));
    p.end();
    return writeTest(def, opt, img, boxByMarker, names, markerOf, error);
}
