#include "render.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QtEndian>

namespace art {

namespace {

QByteArray expandIncludes(const QDir &artDir, const QString &relativePath, int depth, QString *error)
{
    if (depth > 8) {
        *error = QStringLiteral("%1: includes nested too deeply").arg(relativePath);
        return {};
    }
    QFile file(artDir.filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read (%2)").arg(relativePath, file.errorString());
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression includeLine(QStringLiteral("<!--#include\\s+(\\S+)\\s*-->"));
    QString out;
    qsizetype from = 0;
    for (auto it = includeLine.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(from, match.capturedStart() - from);
        const QByteArray part = expandIncludes(artDir, match.captured(1), depth + 1, error);
        if (!error->isEmpty())
            return {};
        out += QString::fromUtf8(part);
        from = match.capturedEnd();
    }
    out += text.mid(from);
    return out.toUtf8();
}

bool isOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// Qt leaves the padding at the end of each row of an icon's transparency mask
// uninitialised; zero it so that the same image always gives the same file.
bool clearMaskPadding(QByteArray *dib, QSize size)
{
    if (dib->size() < 40)
        return false;
    const quint32 headerSize = qFromLittleEndian<quint32>(dib->constData());
    const quint16 bitCount = qFromLittleEndian<quint16>(dib->constData() + 14);
    if (bitCount != 32)
        return false;
    const int w = size.width(), h = size.height();
    const qsizetype maskStart = qsizetype(headerSize) + qsizetype(w) * h * 4;
    const int maskRow = ((w + 31) / 32) * 4;
    if (dib->size() < maskStart + qsizetype(maskRow) * h)
        return false;
    char *mask = dib->data() + maskStart;
    for (int y = 0; y < h; ++y) {
        char *row = mask + y * maskRow;
        if (w % 8)
            row[w / 8] = char(uchar(row[w / 8]) & uchar(0xFF << (8 - w % 8)));
        for (int i = (w + 7) / 8; i < maskRow; ++i)
            row[i] = 0;
    }
    return true;
}

} // namespace

QByteArray loadSvg(const QDir &artDir, const QString &relativePath, QString *error)
{
    error->clear();
    return expandIncludes(artDir, relativePath, 0, error);
}

QImage renderLayers(const QList<QByteArray> &layers, QSize size, QString *error)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QByteArray &layer : layers) {
        QSvgRenderer renderer(layer);
        if (!renderer.isValid()) {
            *error = QStringLiteral("an SVG layer does not parse");
            return {};
        }
        renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    painter.end();
    return canvas.convertToFormat(QImage::Format_ARGB32);
}

QByteArray encodePng(const QImage &image)
{
    const QImage stored = isOpaque(image) ? image.convertToFormat(QImage::Format_RGB32) : image;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(100);   // Qt 6 takes 0..100 here: 100 is the smallest file
    writer.write(stored);
    return bytes;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.write(flat);
    return bytes;
}

QByteArray encodeIco(const QList<QImage> &images, QString *error)
{
    // Qt's icon writer stores one image per file; each single-image file is
    // header (6 bytes) + directory entry (16 bytes) + image data, and the entries
    // are gathered here into one directory with the data after it.
    QList<QByteArray> entries;
    QList<QByteArray> data;
    for (const QImage &image : images) {
        QByteArray single;
        QBuffer buffer(&single);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "ico");
        if (!writer.write(image)) {
            *error = QStringLiteral("cannot write an icon image: %1").arg(writer.errorString());
            return {};
        }
        if (single.size() < 22 || qFromLittleEndian<quint16>(single.constData() + 4) != 1) {
            *error = QStringLiteral("unexpected layout of a written icon");
            return {};
        }
        entries.append(single.mid(6, 16));
        data.append(single.mid(22));
        if (!clearMaskPadding(&data.last(), image.size())) {
            *error = QStringLiteral("unexpected layout of a written icon image");
            return {};
        }
    }
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), out.data() + 4);
    quint32 offset = quint32(6 + 16 * images.size());
    for (int i = 0; i < entries.size(); ++i) {
        QByteArray entry = entries[i];
        qToLittleEndian<quint32>(quint32(data[i].size()), entry.data() + 8);
        qToLittleEndian<quint32>(offset, entry.data() + 12);
        offset += quint32(data[i].size());
        out += entry;
    }
    for (const QByteArray &d : data)
        out += d;
    return out;
}

} // namespace art
