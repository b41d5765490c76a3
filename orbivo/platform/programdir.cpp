#include "programdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString &folderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

namespace ProgramDir {

QString path()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath();
}

QString setPath(const QString &folder)
{
    const QString previous = folderOverride();
    QString f = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    folderOverride() = f;
    return previous;
}

QString resolve(const QString &folder, const QString &name)
{
    const QString direct = folder + QLatin1Char('/') + name;
    if (QFileInfo(direct).isFile() || name.contains(QLatin1Char('/')))
        return direct;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    return direct;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && name != QLatin1String(".") && !name.contains(QChar(0));
}

QString file(const QString &name)
{
    if (!isPlainName(name))
        return QString();
    return resolve(path(), name);
}

bool exists(const QString &name)
{
    return isPlainName(name) && QFileInfo(file(name)).isFile();
}

} // namespace ProgramDir
