// Turning the SVG sources of tools/art into images and icon files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace art {

// Reads an SVG source below artDir and expands every <!--#include file--> line with the
// named file (also relative to artDir), so that shared colour definitions and generated
// outlines are written once. Returns an empty array and sets *error on failure.
QByteArray loadSvg(const QDir &artDir, const QString &relativePath, QString *error);

// Renders the layers in order, each stretched over the whole picture, on a transparent
// canvas. An unreadable layer sets *error and gives a null image.
QImage renderLayers(const QList<QByteArray> &layers, QSize size, QString *error);

// PNG bytes of the image; fully opaque images are stored without an alpha channel.
QByteArray encodePng(const QImage &image);

// JPEG bytes of the image at the given quality (0..100), flattened onto white first so
// that transparent parts do not turn black.
QByteArray encodeJpeg(const QImage &image, int quality);

// One Windows icon file holding every image, in the given order (the first is the one
// QImage loads by default).
QByteArray encodeIco(const QList<QImage> &images, QString *error);

} // namespace art
