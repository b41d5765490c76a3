/*
 * Turns an own test in memory into a folder of five files and back again. Saving goes through
 * contents, which refuses a test that breaks a rule and has composed draw the pupil's map; save
 * then fills a staging folder, reads it back with check and swaps the folders. Loading starts with
 * the same check, then adds what editing needs: the unmarked map and the places pointed at.
 * Markers count from 0 in the test's list but from 1 in TestData's arrays and in the marker codes.
 */
#include "owntestfiles.h"

#include "platform/programdir.h"
#include "platform/sharedfile.h"
#include "platform/textfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cmath>

namespace OwnTestFiles {

const QString ConfigName = QStringLiteral("Test.dat");
const QString DescriptionName = QStringLiteral("Test_o.dat");
const QString PictureName = QStringLiteral("Mapa.jpg");
const QString BaseName = QStringLiteral("Podklad.jpg");
const QString PointsName = QStringLiteral("Znaczniki.json");

const QStringList &fileNames()
{
    static const QStringList names = {ConfigName, DescriptionName, PictureName, BaseName, PointsName};
    return names;
}

TestFileSet fileSet(const QString &folder)
{
    TestFileSet set{ConfigName, DescriptionName, PictureName};
    set.folder = folder;
    return set;
}

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The number circle beside a box: left of it where there is room, else right of it.
QRect numberRect(const QRect &box, int pictureWidth)
{
    const int d = 19;
    // A box at x 100 puts the circle at 100 - 19 - 2 = 79, leaving two free pixels between them. A
    // box at x 10 lacks the 22 needed, so the circle goes to the right, held back to end inside
    // the picture.
    const int left = box.left() >= d + 3 ? box.left() - d - 2 : qMin(box.right() + 3, pictureWidth - d);
    return QRect(left, box.top() + (box.height() - d) / 2, d, d);
}

// The point of the box's outline nearest to p.
QPointF nearestOnBox(const QRectF &box, const QPointF &p)
{
    return QPointF(qBound(box.left(), p.x(), box.right()), qBound(box.top(), p.y(), box.bottom()));
}

QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace

QImage composed(const OwnTest &test)
{
    QImage out = test.picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(12);
    p.setFont(font);
    for (int i = 0; i < test.markers.size(); ++i) {
        const OwnMarker &m = test.markers.at(i);
        const QRect box = OwnTestRules::boxRect(m.box);
        // Leader from the place to the box, white under dark so it reads on any map.
        const QPointF end = nearestOnBox(box, m.point);
        // A shorter leader would lie almost wholly under the dot, drawn next with radius 5 and an
        // outline of 1.6.
        if (QLineF(m.point, end).length() > 6) {
            p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(m.point), end);
            p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1.8, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(m.point), end);
        }
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(QColor(0xd0, 0x1c, 0x1c));
        p.drawEllipse(QPointF(m.point), 5, 5);
        // The box's shadow and frame (the box itself is the test window's widget).
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawRect(box.translated(3, 3));
        p.setBrush(QColor(255, 255, 255, 150));
        p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1));
        p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
        const QRect g = numberRect(box, out.width());
        p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1.4));
        p.setBrush(QColor(0xff, 0xf7, 0xc2));
        p.drawEllipse(QRectF(g).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QColor(0x10, 0x18, 0x30));
        p.drawText(g, Qt::AlignCenter, QString::number(i + 1));
    }
    p.end();
    return out;
}

// An empty list means the test was refused, with the problems in error, one per line; an accepted
// test gives five entries.
QList<QPair<QString, QByteArray>> contents(const OwnTest &test, QString *error)
{
    const QStringList problems = OwnTestRules::problems(test);
    if (!problems.isEmpty()) {
        fail(error, problems.join(QLatin1Char('\n')));
        return {};
    }
    QStringList config = {QString::number(test.markers.size()), test.title};
    QStringList description;
    QJsonArray points;
    for (int i = 0; i < test.markers.size(); ++i) {
        const OwnMarker &m = test.markers.at(i);
        config << QString::number(m.box.x()) << QString::number(m.box.y());
        // The code follows the name without a separator, and load takes the two apart again with
        // codeOf and nameOf. It is made from i + 1, the number composed draws beside the box.
        description << m.name + QString::number(TestFiles::markerCode(i + 1));
        points.append(QJsonArray{m.point.x(), m.point.y()});
    }
    QJsonObject json{{QStringLiteral("format"), QStringLiteral("orbivo-own-test")},
                     {QStringLiteral("version"), 1},
                     {QStringLiteral("points"), points}};
    return {
        {ConfigName, TextFile::joinLines(config)},
        {DescriptionName, TextFile::joinLines(description)},
        {PictureName, jpeg(composed(test), 90)},
        {BaseName, jpeg(test.picture, 95)},
        {PointsName, QJsonDocument(json).toJson(QJsonDocument::Indented)},
    };
}

bool check(const QString &folder, QString *title, TestData *data, QString *problem, bool decode)
{
    const TestFileSet files = fileSet(folder);
    TestData read;
    if (!TestFiles::load(files.path(files.config), files.path(files.description), &read, problem))
        return false;
    QSize size;
    if (decode) {
        QImage picture;
        if (!TestFiles::loadPicture(files.path(files.picture), &picture, problem))
            return false;
        size = picture.size();
    } else {
        // With the format fixed and detection off, a PNG renamed to Mapa.jpg is refused here.
        QImageReader reader(files.path(files.picture), QByteArrayLiteral("jpeg"));
        reader.setAutoDetectImageFormat(false);
        size = reader.size();
        if (!size.isValid())
            return fail(problem, QStringLiteral("Nie można załadować tego testu ponieważ plik %1 nie jest poprawnym obrazem JPEG.")
                                     .arg(PictureName));
    }
    const QRect area(QPoint(0, 0), size);
    // TestData's arrays are used from index 1. A box must lie wholly inside the picture, since
    // contains on a rectangle asks for all of it.
    for (int k = 1; k <= read.markerCount; ++k) {
        if (!area.contains(OwnTestRules::boxRect(QPoint(read.X[k], read.Y[k]))))
            return fail(problem, QStringLiteral("Ramka znacznika %1 wychodzi poza mapę.").arg(k));
    }
    QStringList lines;
    TextFile::readLines(files.path(files.config), &lines);
    const QString t = lines.value(1).trimmed();
    if (!OwnTestRules::titleProblems(t).isEmpty())
        return fail(problem, QStringLiteral("Plik %1 nie zawiera poprawnego tytułu testu.").arg(ConfigName));
    if (title)
        *title = t;
    // Both outputs are written only after the last check has passed, so a refusal leaves the
    // caller's values untouched.
    if (data)
        *data = read;
    return true;
}

bool load(const QString &folder, OwnTest *test, QString *error)
{
    TestData data;
    QString title;
    if (!check(folder, &title, &data, error))
        return false;
    OwnTest out;
    out.title = title;
    const QString base = ProgramDir::resolve(folder, BaseName);
    // Without the unmarked map the drawn one serves as the picture, so a folder with just the
    // loader's three files can still be edited; its dots and numbers are then part of the image.
    QImageReader reader(QFileInfo::exists(base) ? base : ProgramDir::resolve(folder, PictureName));
    out.picture = reader.read();
    if (out.picture.isNull())
        return fail(error, QStringLiteral("Nie można odczytać obrazu mapy testu."));
    QJsonArray points;
    QFile f(ProgramDir::resolve(folder, PointsName));
    // The points are optional: a missing file, one of 64 KB or more, or broken JSON leaves the
    // array empty, and the markers fall back to places worked out from their boxes.
    if (f.open(QIODevice::ReadOnly) && f.size() < 64 * 1024)
        points = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("points")).toArray();
    for (int k = 1; k <= data.markerCount; ++k) {
        OwnMarker m;
        m.box = QPoint(data.X[k], data.Y[k]);
        // The description lines may stand in any order, so the name of marker k is found by its
        // code and not by its position.
        for (int line = 1; line <= data.markerCount; ++line) {
            if (TestFiles::codeOf(data.names[line]) == TestFiles::markerCode(k))
                m.name = TestFiles::nameOf(data.names[line]);
        }
        // Past the end, at() gives an undefined value that turns into an empty array, so a missing
        // point takes the substitute: 20 left of the box at half its height. A box at x 100 gives
        // x 80, one at x 10 gives 0.
        const QJsonArray pt = points.at(k - 1).toArray();
        m.point = pt.size() == 2 ? QPoint(pt.at(0).toInt(), pt.at(1).toInt())
                                 : QPoint(qMax(0, m.box.x() - 20), m.box.y() + OwnTestRules::BoxHeight / 2);
        if (!QRect(QPoint(0, 0), out.picture.size()).contains(m.point))
            m.point = QPoint(qMax(0, m.box.x() - 20), m.box.y() + OwnTestRules::BoxHeight / 2);
        out.markers.append(m);
    }
    *test = out;
    return true;
}

bool save(const OwnTest &test, const QString &folder, QString *error)
{
    const QList<QPair<QString, QByteArray>> files = contents(test, error);
    if (files.isEmpty())
        return false;
    const QFileInfo target(folder);
    QDir parent = target.absoluteDir();
    if (!parent.exists() && !parent.mkpath(QStringLiteral(".")))
        return fail(error, QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(parent.path())));
    // Staging sits beside the target so that the renames below stay within one parent folder, and
    // its leading dot keeps OwnTestLibrary::list from taking it for a test. A return before the
    // swap deletes it with this object.
    QTemporaryDir staging(parent.filePath(QStringLiteral(".zapis-XXXXXX")));
    if (!staging.isValid())
        return fail(error, QStringLiteral("Nie można zapisać testu w folderze %1.").arg(QDir::toNativeSeparators(parent.path())));
    for (const auto &file : files) {
        QSaveFile out(staging.filePath(file.first));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size() || !out.commit())
            return fail(error, QStringLiteral("Nie można zapisać pliku %1: %2").arg(file.first, out.errorString()));
    }
    // What was written must load as the test it was written from.
    TestData data;
    QString title, problem;
    if (!check(staging.path(), &title, &data, &problem))
        return fail(error, QStringLiteral("Zapisany test nie daje się wczytać: %1").arg(problem));
    bool same = title == test.title && data.markerCount == test.markers.size();
    // Testing same first stops a differing marker count from taking at() past the end of the list.
    for (int k = 1; same && k <= data.markerCount; ++k) {
        const OwnMarker &m = test.markers.at(k - 1);
        same = data.X[k] == m.box.x() && data.Y[k] == m.box.y() && TestFiles::codeOfName(data, m.name) == TestFiles::markerCode(k);
    }
    if (!same)
        return fail(error, QStringLiteral("Zapisany test różni się od edytowanego; nic nie zostało zmienione."));
    // The new folder takes the old one's place; the old one is removed only once it has.
    const QString path = target.absoluteFilePath();
    QString old;
    if (target.exists()) {
        old = parent.filePath(QStringLiteral(".stary-%1").arg(QFileInfo(staging.path()).fileName()));
        if (!QDir().rename(path, old))
            return fail(error, QStringLiteral("Nie można zastąpić folderu %1.").arg(QDir::toNativeSeparators(path)));
    }
    // Between the two renames no folder stands at path, so a failure here has to move the old one
    // back before returning.
    if (!QDir().rename(staging.path(), path)) {
        if (!old.isEmpty())
            QDir().rename(old, path);
        return fail(error, QStringLiteral("Nie można zapisać testu w folderze %1.").arg(QDir::toNativeSeparators(path)));
    }
    staging.setAutoRemove(false);
    // On Unix QTemporaryDir opens its folder to the owner only and a rename keeps that, so sharing
    // is set at the final path.
    SharedFile::shareTreeLikeFolder(path);
    if (!old.isEmpty())
        QDir(old).removeRecursively();
    return true;
}

} // namespace OwnTestFiles
