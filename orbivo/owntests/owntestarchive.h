#pragma once
// Sharing an own test: one ".orbivo-test" file, a zip archive of the test's folder with a small
// manifest (format, version, title, the files with their sizes and digests). An archive is
// checked whole before anything is written: only the test's own file names, no folders, links
// or encrypted entries, every size within its limit (read with a cap, so an entry that lies
// about its size cannot fill the disk), the picture a JPEG of sensible size, the text files as
// the test loader reads them. Only then does the test go into "Własne testy".

#include <QByteArray>
#include <QList>
#include <QString>

namespace OwnTestArchive {

extern const QString Suffix; // ".orbivo-test"
constexpr qint64 MaxArchiveSize = 12 * 1024 * 1024;
constexpr qint64 MaxPictureBytes = 6 * 1024 * 1024;
constexpr qint64 MaxTextBytes = 64 * 1024;
constexpr int MaxPicturePixels = 2400 * 2400;

// A zip archive of these entries (each a regular file with the given Unix mode by default).
struct ZipEntry
{
    QString name;
    QByteArray bytes;
    quint32 unixMode = 0100644;
};
QByteArray zipOf(const QList<ZipEntry> &entries);

// The archive of the test in `folder`; empty, with a Polish reason, when the folder is no
// usable own test.
QByteArray pack(const QString &folder, QString *error);
bool exportTo(const QString &folder, const QString &archivePath, QString *error);

// A digest of the files the test loader reads (configuration, description, picture): two
// folders with the same digest hold the same test.
QByteArray fingerprint(const QString &folder);

enum class Existing {
    Refuse,  // a test of the same title is there: refused with a message (an import by hand)
    Replace, // it is replaced unless it is the same test (the teacher's server hands it out)
};

struct Imported
{
    QString folder; // where the test now lives
    QString title;
    bool alreadyThere = false; // the same test was there; nothing written
};

// Checks the archive whole, then puts the test into "Własne testy". False with a Polish reason
// (nothing written) when anything is wrong.
bool importBytes(const QByteArray &archive, Existing existing, Imported *out, QString *error);
bool importFrom(const QString &archivePath, Existing existing, Imported *out, QString *error);

// Checks an archive and unpacks it into an empty folder, without touching "Własne testy".
bool unpackChecked(const QByteArray &archive, const QString &intoFolder, QString *title, QString *error);

} // namespace OwnTestArchive
