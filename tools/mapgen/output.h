// What every generated test ends with: its two text files, its picture and the preview, and
// the marker boxes as the pictures draw them.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

struct Options {
    QString geodata;
    QString out;
    QString preview;
    QString flags; // SVG folder of flag-icons (flags/4x3)
};

// A marker's place in the picture: a light shadow where the box will stand, its frame and
// its number in a round badge beside it.
void drawMarkerBox(QPainter &p, const QRect &box, const QRect &badge, int number);

// Writes <code>.dat (boxes in marker order), <code>_o.dat (the names of the items, each with
// the code of its marker, in a fixed mixed order), the picture and, with a preview folder, the
// picture with the names in their boxes.
bool writeTest(const QJsonObject &def, const Options &opt, const QImage &picture,
               const QVector<QRect> &boxByMarker, const QStringList &names,
               const QVector<int> &markerOf, QString *error);

// Deterministic order of the name lines: a shuffle seeded by the test code, never the plain
// marker order.
QVector<int> lineOrder(int n, const QString &code);
