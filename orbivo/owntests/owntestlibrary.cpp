/*
 * Finds the own tests saved in one folder under the program's writable path and picks folder names
 * for new ones. The work is in list, which checks the folders it finds, sorts them and hands the
 * usable tests to Catalogue. Both usable and byTitle go through it, so each call reads the disk
 * again and sets the catalogue's own tests anew.
 */
#include "owntestlibrary.h"

#include "owntests/owntestfiles.h"

#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "platform/sharedfile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace OwnTestLibrary {

const QString FolderName = QStringLiteral("Własne testy");

QString root()
{
    return ProgramDir::writablePath() + QLatin1Char('/') + FolderName;
}

bool ensureRoot(QString *error)
{
    if (QDir().mkpath(root())) {
        // In a classroom folder shared by the pupils' accounts every account reads the tests.
        SharedFile::shareLikeFolder(root());
        return true;
    }
    if (error)
        *error = QStringLiteral("Nie można utworzyć folderu %1.").arg(QDir::toNativeSeparators(root()));
    return false;
}

QList<Entry> list(bool decode)
{
    QList<Entry> out;
    const QDir dir(root());
    const QFileInfoList folders = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : folders) {
        // A leading dot marks the staging and set-aside folders of OwnTestFiles::save, which stand
        // beside the tests while a save runs.
        if (info.fileName().startsWith(QLatin1Char('.')) || info.isSymLink())
            continue;
        Entry e;
        e.folder = info.absoluteFilePath();
        e.ok = OwnTestFiles::check(e.folder, &e.title, nullptr, &e.problem, decode);
        out.append(e);
    }
    // Usable tests come first, by title; refused ones compare as equal, so the stable sort leaves
    // them in the folder-name order of entryInfoList.
    std::stable_sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) {
        if (a.ok != b.ok)
            return a.ok;
        return a.ok ? QString::localeAwareCompare(a.title, b.title) < 0 : false;
    });
    // What was found joins the catalogue: the usable tests, each with a key of its own.
    QList<Catalogue::OwnTest> own;
    for (const Entry &e : std::as_const(out)) {
        if (e.ok)
            own << Catalogue::OwnTest{catalogueKey(e.folder), e.title, e.folder};
    }
    Catalogue::setOwnTests(own);
    return out;
}

// The key comes from the folder name, so two tests with the same title still get different keys.
QString catalogueKey(const QString &folder)
{
    return QStringLiteral("wlasny:") + QFileInfo(folder).fileName();
}

QList<Entry> usable(bool decode)
{
    QList<Entry> out;
    for (const Entry &e : list(decode)) {
        if (e.ok)
            out.append(e);
    }
    return out;
}

Entry byTitle(const QString &title)
{
    for (const Entry &e : usable()) {
        if (e.title == title)
            return e;
    }
    return Entry();
}

QString resultTitle(const QString &title)
{
    return QStringLiteral("Test: ") + title;
}

QString folderFor(const QString &title, const QString &keep)
{
    QString base;
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            base += c;
        else if (!base.endsWith(QLatin1Char('_')))
            base += QLatin1Char('_');
    }
    while (base.endsWith(QLatin1Char('_')))
        base.chop(1);
    while (base.startsWith(QLatin1Char('_')))
        base.remove(0, 1);
    base = base.left(40);
    if (base.isEmpty())
        base = QStringLiteral("Test");
    const QDir dir(root());
    QString name = base;
    for (int i = 2; dir.exists(name) && dir.absoluteFilePath(name) != keep; ++i)
        name = base + QLatin1Char('_') + QString::number(i);
    return dir.absoluteFilePath(name);
}

} // namespace OwnTestLibrary
