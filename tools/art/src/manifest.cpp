#include "manifest.h"

#include "render.h"
#include "sound.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QRegularExpression>

namespace art {

namespace {

bool parseSize(const QString &text, QSize *size)
{
    static const QRegularExpression form(QStringLiteral("^(\\d+)x(\\d+)$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return false;
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    return size->width() > 0 && size->height() > 0;
}

std::function<QByteArray(QString *)> pngMaker(const QDir &artDir, QStringList layers, QSize size)
{
    return [artDir, layers, size](QString *error) -> QByteArray {
        QList<QByteArray> svgs;
        for (const QString &layer : layers) {
            svgs.append(loadSvg(artDir, layer, error));
            if (!error->isEmpty())
                return {};
        }
        const QImage image = renderLayers(svgs, size, error);
        return image.isNull() ? QByteArray() : encodePng(image);
    };
}

std::function<QByteArray(QString *)> jpgMaker(const QDir &artDir, QString source, QSize size, int quality)
{
    return [artDir, source, size, quality](QString *error) -> QByteArray {
        const QByteArray svg = loadSvg(artDir, source, error);
        if (!error->isEmpty())
            return {};
        const QImage image = renderLayers({svg}, size, error);
        return image.isNull() ? QByteArray() : encodeJpeg(image, quality);
    };
}

std::function<QByteArray(QString *)> icoMaker(const QDir &artDir, QString source, QList<QSize> sizes)
{
    return [artDir, source, sizes](QString *error) -> QByteArray {
        const QByteArray svg = loadSvg(artDir, source, error);
        if (!error->isEmpty())
            return {};
        QList<QImage> images;
        for (QSize size : sizes) {
            images.append(renderLayers({svg}, size, error));
            if (images.last().isNull())
                return {};
        }
        QByteArray ico = encodeIco(images, error);
        // The program loads these with QImage: make sure every image reads back.
        QBuffer buffer(&ico);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "ico");
        if (reader.imageCount() != sizes.size()) {
            *error = QStringLiteral("icon from %1 reads back with %2 images").arg(source).arg(reader.imageCount());
            return {};
        }
        for (int i = 0; i < sizes.size(); ++i) {
            reader.jumpToImage(i);
            const QImage back = reader.read();
            if (back.size() != sizes[i]) {
                *error = QStringLiteral("icon from %1 does not read back at %2x%3")
                             .arg(source).arg(sizes[i].width()).arg(sizes[i].height());
                return {};
            }
        }
        return ico;
    };
}

} // namespace

bool readManifest(const QDir &repo, Manifest *manifest, QString *error)
{
    const QDir artDir(repo.filePath(QStringLiteral("tools/art")));
    QFile file(artDir.filePath(QStringLiteral("art.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("%1: cannot read").arg(file.fileName());
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")));
        const QString where = QStringLiteral("art.txt line %1: ").arg(lineNumber);
        const QString &kind = f[0];
        if (kind == QLatin1String("font") && f.size() == 3) {
            if (QFontDatabase::addApplicationFont(f[1]) < 0) {
                *error = where + QStringLiteral("font %1 missing (apt-get install %2)").arg(f[1], f[2]);
                return false;
            }
        } else if (kind == QLatin1String("icons") && f.size() == 4) {
            const int size = f[3].toInt();
            const QDir sources(artDir.filePath(f[1]));
            const QStringList names = sources.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
            if (size <= 0 || names.isEmpty()) {
                *error = where + QStringLiteral("no icons in %1 or bad size").arg(f[1]);
                return false;
            }
            for (const QString &name : names) {
                const QString base = f[2] + QLatin1Char('/') + QFileInfo(name).completeBaseName();
                const QString source = f[1] + QLatin1Char('/') + name;
                manifest->outputs.append({base + QStringLiteral(".png"), pngMaker(artDir, {source}, QSize(size, size))});
                manifest->outputs.append({base + QStringLiteral("@2x.png"),
                                          pngMaker(artDir, {source}, QSize(2 * size, 2 * size))});
            }
            manifest->iconFolders.append(f[2]);
        } else if (kind == QLatin1String("png") && f.size() >= 4) {
            QSize size;
            if (!parseSize(f[2], &size)) {
                *error = where + QStringLiteral("bad size %1").arg(f[2]);
                return false;
            }
            manifest->outputs.append({f[1], pngMaker(artDir, f.mid(3), size)});
        } else if (kind == QLatin1String("jpg") && f.size() == 5) {
            QSize size;
            bool qualityOk = false;
            const int quality = f[3].toInt(&qualityOk);
            if (!parseSize(f[2], &size) || !qualityOk || quality < 1 || quality > 100) {
                *error = where + QStringLiteral("bad size %1 or quality %2").arg(f[2], f[3]);
                return false;
            }
            manifest->outputs.append({f[1], jpgMaker(artDir, f[4], size, quality)});
        } else if (kind == QLatin1String("ico") && f.size() == 4) {
            QList<QSize> sizes;
            for (const QString &text : f[2].split(QLatin1Char(','))) {
                QSize size;
                if (!parseSize(text, &size) || size.width() > 256 || size.height() > 256) {
                    *error = where + QStringLiteral("bad icon size %1").arg(text);
                    return false;
                }
                sizes.append(size);
            }
            manifest->outputs.append({f[1], icoMaker(artDir, f[3], sizes)});
        } else if (kind == QLatin1String("wav") && f.size() == 3) {
            const QString sound = f[2];
            manifest->outputs.append({f[1], [sound](QString *e) { return synthesizeSound(sound, e); }});
        } else {
            *error = where + QStringLiteral("cannot understand '%1'").arg(line);
            return false;
        }
    }
    return true;
}

} // namespace art
