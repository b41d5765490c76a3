#include "owntest.h"

#include "platform/textfile.h"

#include <QHash>

namespace OwnTestRules {

QChar firstUnwritable(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return c;
        const QString one(c);
        QString back;
        if (!TextFile::decodeText(TextFile::encode(one), &back) || back != one)
            return c;
    }
    return QChar();
}

bool isWritable(const QString &text)
{
    return firstUnwritable(text).isNull();
}

namespace {

QString shown(QChar c)
{
    if (c.unicode() < 0x20 || c.unicode() == 0x7f)
        return QStringLiteral("znak sterujący");
    return QStringLiteral("„%1”").arg(c);
}

} // namespace

QStringList titleProblems(const QString &title)
{
    QStringList out;
    if (title.trimmed().isEmpty()) {
        out << QStringLiteral("Wpisz tytuł testu.");
        return out;
    }
    if (title != title.trimmed())
        out << QStringLiteral("Tytuł testu nie może zaczynać się ani kończyć spacją.");
    if (title.size() > MaxTitleLength)
        out << QStringLiteral("Tytuł testu może mieć najwyżej %1 znaków (ma %2).").arg(MaxTitleLength).arg(title.size());
    const QChar bad = firstUnwritable(title);
    if (!bad.isNull())
        out << QStringLiteral("Tytuł testu zawiera %1, którego nie da się zapisać w plikach testu.").arg(shown(bad));
    return out;
}

QStringList nameProblems(int marker, const QString &name)
{
    QStringList out;
    if (name.trimmed().isEmpty()) {
        out << QStringLiteral("Znacznik %1 nie ma nazwy.").arg(marker);
        return out;
    }
    if (name != name.trimmed())
        out << QStringLiteral("Nazwa znacznika %1 nie może zaczynać się ani kończyć spacją.").arg(marker);
    if (name.size() > MaxNameLength)
        out << QStringLiteral("Nazwa znacznika %1 może mieć najwyżej %2 znaków (ma %3).")
                   .arg(marker).arg(MaxNameLength).arg(name.size());
    const QChar bad = firstUnwritable(name);
    if (!bad.isNull())
        out << QStringLiteral("Nazwa znacznika %1 zawiera %2, którego nie da się zapisać w plikach testu.")
                   .arg(marker).arg(shown(bad));
    return out;
}

QStringList problems(const OwnTest &test)
{
    QStringList out = titleProblems(test.title);
    const QRect area(QPoint(0, 0), test.picture.size());
    if (test.picture.isNull()) {
        out << QStringLiteral("Wybierz obraz mapy.");
    } else if (test.picture.width() < MinPictureWidth || test.picture.height() < MinPictureHeight) {
        out << QStringLiteral("Obraz mapy jest za mały (%1 × %2 pikseli); potrzeba co najmniej %3 × %4.")
                   .arg(test.picture.width()).arg(test.picture.height()).arg(MinPictureWidth).arg(MinPictureHeight);
    } else if (test.picture.width() > MaxPictureSide || test.picture.height() > MaxPictureSide) {
        out << QStringLiteral("Obraz mapy jest za duży (%1 × %2 pikseli); dłuższy bok może mieć najwyżej %3.")
                   .arg(test.picture.width()).arg(test.picture.height()).arg(MaxPictureSide);
    }
    const int n = test.markers.size();
    if (n == 0)
        out << QStringLiteral("Postaw na mapie co najmniej jeden znacznik.");
    if (n > MaxMarkers)
        out << QStringLiteral("Test może mieć najwyżej %1 znaczników (ma %2).").arg(MaxMarkers).arg(n);
    QHash<QString, int> seen;
    for (int i = 0; i < n; ++i) {
        const OwnMarker &m = test.markers.at(i);
        const int k = i + 1;
        out << nameProblems(k, m.name);
        if (!m.name.trimmed().isEmpty()) {
            if (seen.contains(m.name))
                out << QStringLiteral("Znaczniki %1 i %2 mają tę samą nazwę „%3”.").arg(seen.value(m.name)).arg(k).arg(m.name);
            else
                seen.insert(m.name, k);
        }
        if (!test.picture.isNull()) {
            if (!area.contains(m.point))
                out << QStringLiteral("Znacznik %1 wskazuje miejsce poza mapą.").arg(k);
            if (!area.contains(boxRect(m.box)))
                out << QStringLiteral("Ramka znacznika %1 wychodzi poza mapę.").arg(k);
        }
        for (int j = 0; j < i; ++j) {
            if (boxRect(test.markers.at(j).box).intersects(boxRect(m.box)))
                out << QStringLiteral("Ramki znaczników %1 i %2 nachodzą na siebie.").arg(j + 1).arg(k);
        }
    }
    return out;
}

QImage fitted(const QImage &picture)
{
    if (picture.width() <= MaxPictureSide && picture.height() <= MaxPictureSide)
        return picture;
    return picture.scaled(MaxPictureSide, MaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace OwnTestRules
