#include "gradeicons.h"

#include "platform/programdir.h"

#include <QFile>
#include <QHash>

namespace GradeIcons {

QString fileFor(const QString &grade)
{
    const QString first = grade.left(3);
    if (first == QLatin1String("Cel"))
        return QStringLiteral("celujacy.ico");
    if (first == QLatin1String("Bar") || first == QLatin1String("Dob"))
        return QStringLiteral("bdb.ico");
    if (first == QLatin1String("Dos"))
        return QStringLiteral("dst.ico");
    if (first == QLatin1String("Mie") || first == QLatin1String("Nie"))
        return QStringLiteral("ndst.ico");
    return QString();
}

QIcon icon(const QString &grade)
{
    static QHash<QString, QIcon> cache;
    const QString file = fileFor(grade);
    if (file.isEmpty())
        return QIcon();
    const QString path = ProgramDir::file(file);
    auto it = cache.find(path);
    if (it == cache.end())
        it = cache.insert(path, QFile::exists(path) ? QIcon(path) : QIcon());
    return it.value();
}

} // namespace GradeIcons
