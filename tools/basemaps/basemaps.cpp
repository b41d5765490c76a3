// basemaps: draws the maps without markers that teachers build their own tests on. Each is the
// map of a shipped test's definition (tools/mapgen/maps/<code>.json): its projection, size and
// layers, without the items, their areas, leaders and boxes.
//
//   basemaps [--geodata DIR] [--out DIR] [tools/basemaps/basemaps.json]
#include "geo.h"
#include "render.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

QJsonObject readJson(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = "cannot open " + path;
        return {};
    }
    QJsonParseError pe;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll(), &pe).object();
    if (o.isEmpty())
        *error = path + ": " + pe.errorString();
    return o;
}

bool draw(const QString &mapsDir, const QString &code, GeoStore &store, QImage *out, QString *error)
{
    const QJsonObject def = readJson(mapsDir + "/" + code + ".json", error);
    if (def.isEmpty())
        return false;
    const int width = def.value("width").toInt(), height = def.value("height").toInt();
    MapProjection proj;
    if (!proj.setUp(def.value("projection").toObject(), lonLatOf(def.value("center")),
                    def.value("kmPerPx").toDouble(1), width, height, error))
        return false;
    const PathBuilder paths(proj, proj.lonLatBounds(4));
    RenderContext ctx{store, proj, paths, {}};
    const QDir baseDir(mapsDir + "/base");
    for (const QString &name : baseDir.entryList({"areas.json", "areas_*.json"}, QDir::Files, QDir::Name)) {
        const QJsonObject more = readJson(baseDir.absoluteFilePath(name), error);
        for (auto it = more.begin(); it != more.end(); ++it)
            ctx.namedAreas.insert(it.key(), it.value());
    }
    error->clear();
    QJsonArray layers, overlay;
    const QJsonArray bases = def.value("base").isString() ? QJsonArray{def.value("base")} : def.value("base").toArray();
    for (const QJsonValue &bv : bases) {
        const QJsonObject base = readJson(baseDir.absoluteFilePath(bv.toString() + ".json"), error);
        if (base.isEmpty())
            return false;
        for (const QJsonValue &l : base.value("layers").toArray())
            layers.append(l);
        for (const QJsonValue &l : base.value("overlay").toArray())
            overlay.append(l);
    }
    for (const QJsonValue &l : def.value("layers").toArray())
        layers.append(l);
    for (const QJsonValue &l : def.value("overlay").toArray())
        overlay.append(l);
    QImage img(QSize(width, height), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    if (!drawLayers(p, ctx, layers, error) || !drawLayers(p, ctx, overlay, error))
        return false;
    p.end();
    *out = img;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString here = QFileInfo(QString::fromLocal8Bit(__FILE__)).absolutePath();
    QString geodata = QDir::cleanPath(here + "/../../../shared/geodata");
    QString out = QDir::cleanPath(here + "/../../data");
    QString list = here + "/basemaps.json";
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--geodata" && i + 1 < args.size())
            geodata = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            list = args[i];
    }
    QString error;
    const QJsonObject maps = readJson(list, &error);
    if (maps.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    const QString mapsDir = QDir::cleanPath(QFileInfo(list).absolutePath() + "/../mapgen/maps");
    GeoStore store(geodata);
    int failed = 0;
    for (const QJsonValue &v : maps.value("maps").toArray()) {
        const QJsonObject m = v.toObject();
        QImage img;
        error.clear();
        const QString picture = m.value("picture").toString();
        if (!draw(mapsDir, m.value("from").toString(), store, &img, &error)
            || !img.save(out + "/" + picture, "JPEG", 90)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(picture), qPrintable(error.isEmpty() ? "cannot write" : error));
            ++failed;
            continue;
        }
        std::printf("%s\n", qPrintable(picture));
    }
    return failed ? 1 : 0;
}
