/*
 * Works out the program's folders from two overrides and from what is on the disk, then finds
 * files in them. layout() chooses between portable and installed, and path() and writablePath()
 * follow that choice. file() picks one of these two by asking whether the name was registered with
 * addWrittenFile, so a written file must be registered before it is first looked up. Folders are
 * not remembered: each call reads the overrides and the disk again.
 */
#include "programdir.h"

#include "platform/shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef ORBIVO_INSTALLED_DATA_DIR
#define ORBIVO_INSTALLED_DATA_DIR "../share/orbivo" // the data folder, relative to the executables
#endif

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

QString clean(const QString &folder)
{
    // Empty stays empty, because that means no override. The size test in the loop keeps a lone
    // "/" intact.
    QString f = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

QString &executableOverride()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    return executableOverride().isEmpty() ? QCoreApplication::applicationDirPath() : executableOverride();
}

// The test files ship beside the executable only in the portable layout.
bool portableAt(const QString &folder)
{
    // Goes through resolve, so the file counts in any letter case.
    return QFileInfo(ProgramDir::resolve(folder, QStringLiteral("PM.dat"))).isFile();
}

} // namespace

namespace ProgramDir {

Layout layout()
{
    // An override or test files beside the executable settle it before the data folder is looked
    // at. With neither those nor a data folder the answer is still Portable.
    if (!folderOverride().isEmpty() || portableAt(executableFolder()))
        return Layout::Portable;
    // With executables in /usr/bin and the default setting this gives /usr/share/orbivo.
    const QString data = clean(executableFolder() + QLatin1Char('/') + QStringLiteral(ORBIVO_INSTALLED_DATA_DIR));
    return QFileInfo(data).isDir() ? Layout::Installed : Layout::Portable;
}

QString path()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (layout() == Layout::Installed)
        return clean(executableFolder() + QLatin1Char('/') + QStringLiteral(ORBIVO_INSTALLED_DATA_DIR));
    return executableFolder();
}

QString writablePath()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (layout() == Layout::Portable)
        return executableFolder();
    const QString shared = clean(qEnvironmentVariable("ORBIVO_DATA_DIR"));
    if (!shared.isEmpty())
        return shared;
    // Qt builds this path from the organisation and application names, so they must be set before
    // the first call.
    return clean(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString programsPath()
{
    return folderOverride().isEmpty() ? executableFolder() : folderOverride();
}

QString setExecutableFolder(const QString &folder)
{
    const QString previous = executableOverride();
    executableOverride() = clean(folder);
    return previous;
}

QString setPath(const QString &folder)
{
    const QString previous = folderOverride();
    folderOverride() = clean(folder);
    return previous;
}

QString resolve(const QString &folder, const QString &name)
{
    const QString direct = folder + QLatin1Char('/') + name;
    // The exact name wins without reading the folder. A name with a slash is not searched for,
    // since the entries compared below are bare names.
    if (QFileInfo(direct).isFile() || name.contains(QLatin1Char('/')))
        return direct;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    }
    // Nothing found still gives a usable path, which a file about to be created needs.
    return direct;
}

bool isPlainName(const QString &name)
{
    // Two dots are refused anywhere, so "a..b" is not plain either.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String("..")) && name != QLatin1String(".") && !name.contains(QChar(0));
}

namespace {
QStringList &writtenFiles()
{
    static QStringList names;
    return names;
}
} // namespace

bool addWrittenFile(const QString &name)
{
    // After "konf.dat", adding "KONF.DAT" changes nothing.
    if (!writtenFiles().contains(name, Qt::CaseInsensitive))
        writtenFiles().append(name);
    return true;
}

bool isWritten(const QString &name)
{
    return writtenFiles().contains(name, Qt::CaseInsensitive);
}

QString file(const QString &name)
{
    if (!isPlainName(name))
        return QString();
    return resolve(isWritten(name) ? writablePath() : path(), name);
}

bool exists(const QString &name)
{
    return isPlainName(name) && QFileInfo(file(name)).isFile();
}

QString program(const QString &baseName)
{
    return resolve(programsPath(), Shell::executableName(baseName));
}

bool prepareWritable(QString *error)
{
    if (layout() == Layout::Portable)
        return true;
    const QString folder = writablePath();
    // mkpath also succeeds when the folder exists, so this can run at each start. On failure the
    // error holds just the folder's path.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = folder;
        return false;
    }
    return true;
}

} // namespace ProgramDir
