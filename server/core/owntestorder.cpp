#include "owntestorder.h"

#include "core/classroomserver.h"
#include "owntests/owntestarchive.h"
#include "owntests/owntestlibrary.h"
#include "protocol/owntestlines.h"
#include "quiz/catalogue.h"

int orderOwnTestByTitle(ClassroomServer &server, const QString &title, const QStringList &names, QString *error)
{
    const OwnTestLibrary::Entry e = OwnTestLibrary::byTitle(title);
    if (e.folder.isEmpty()) {
        *error = QStringLiteral("nie ma własnego testu o tytule „%1” w folderze %2").arg(title, OwnTestLibrary::root());
        return -1;
    }
    const QByteArray archive = OwnTestArchive::pack(e.folder, error);
    if (archive.isEmpty())
        return -1;
    if (archive.size() > OwnTestLines::MaxArchiveBytes) {
        *error = QStringLiteral("test „%1” jest za duży, aby wysłać go uczniom").arg(title);
        return -1;
    }
    return server.orderOwnTest(e.title, OwnTestArchive::fingerprint(e.folder), archive, names);
}

QStringList ownTestTitles()
{
    // A fresh look into "Własne testy" brings the catalogue's own tests up to date.
    OwnTestLibrary::list();
    QStringList titles;
    for (const Catalogue::OwnTest &t : Catalogue::ownTests())
        titles << t.title;
    return titles;
}
