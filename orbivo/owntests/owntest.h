#pragma once
// A teacher's own map test as the editor holds it, without any widget: its title, the map
// picture without markers, and its markers (1 to 17), each with the place it points at, the
// position of its 129 x 25 box and the name that belongs on it. The rules say in Polish what
// keeps such a test from being written as test files the test loader reads.

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

struct OwnMarker
{
    QString name;  // the answer: what the pupil places on this marker
    QPoint point;  // the place on the map the marker points at
    QPoint box;    // top-left corner of the marker's box (the X, Y of the configuration file)

    bool operator==(const OwnMarker &o) const { return name == o.name && point == o.point && box == o.box; }
};

struct OwnTest
{
    QString title;   // the test's name; results say "Test: " + title
    QImage picture;  // the map without markers
    QVector<OwnMarker> markers; // marker k is markers[k - 1]
};

namespace OwnTestRules {

constexpr int MaxMarkers = 17;          // the marker boxes of the test window
constexpr int BoxWidth = 129;           // a marker's box
constexpr int BoxHeight = 25;
constexpr int MaxNameLength = 40;       // what a name slot and a marker box can show
constexpr int MaxTitleLength = 60;
constexpr int MinPictureWidth = 300;
constexpr int MinPictureHeight = 200;
constexpr int MaxPictureSide = 2400;    // larger pictures are scaled down when chosen

// The box of a marker as a rectangle.
inline QRect boxRect(const QPoint &box) { return QRect(box, QSize(BoxWidth, BoxHeight)); }

// True when every character of text can be written in the test files (cp1250) and none is a
// control character.
bool isWritable(const QString &text);
// The first character of text that cannot be written (a null QChar when there is none).
QChar firstUnwritable(const QString &text);

// What is wrong with a title, a name, or the whole test: Polish sentences, empty when nothing.
QStringList titleProblems(const QString &title);
QStringList nameProblems(int marker, const QString &name);
QStringList problems(const OwnTest &test);

// A picture scaled down so that neither side exceeds MaxPictureSide (unchanged when it fits).
QImage fitted(const QImage &picture);

} // namespace OwnTestRules
