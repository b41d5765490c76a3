#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QFileDevice;

// Text files of Orbivo: Windows-1250 (Polish letters), lines ended by CR LF. A last line
// without CR LF counts as a line. Files rewritten whole are written atomically; the results
// file is appended to and flushed.
namespace TextFile {

// Whether the system's Qt has the cp1250 codec every file and line of Orbivo is written in. The
// programs check it at start-up and stop with a clear message without it; decoding or encoding
// without it is a fault, never a silent fall-back to another encoding.
bool codecAvailable();
// The start-up message when the codec is missing.
QString missingCodecText();

QString decode(const QByteArray &bytes);
QByteArray encode(const QString &text);
// Decodes bytes that must be text: false when a byte has no meaning in cp1250 (0x81, 0x83,
// 0x88, 0x90, 0x98) or is a control character other than the tab.
bool decodeText(const QByteArray &bytes, QString *text);

// Splits cp1250 bytes into lines at LF, dropping one CR before each LF.
QStringList splitLines(const QByteArray &bytes);

// Reads every line of a file. False (with a reason in *error) when it cannot be opened.
bool readLines(const QString &path, QStringList *lines, QString *error = nullptr);

// The first line of a file, or an empty string when the file is missing or empty.
QString firstLine(const QString &path);

// Rewrites a file whole (each line ended by CR LF); the old contents stay until the new are
// safely written.
bool writeLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// Appends lines (each ended by CR LF) in one write; creates the file when missing. On failure
// nothing of the new lines stays behind.
bool appendLines(const QString &path, const QStringList &lines, QString *error = nullptr);

// Appends bytes with one unbuffered write and flushes them to the disk; creates the file when
// missing (taking the folder's group and group write in a group-writable folder, and flushing
// the folder's list of files). On any failure the file is cut back to its previous length (the
// cut itself checked) and false is returned with the reason in *error.
bool appendBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Reads a whole file. A missing file reads as empty; false only when an existing file cannot
// be read.
bool readBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Cuts a file back to `size` bytes and flushes it to the disk; the new length is checked.
bool truncate(const QString &path, qint64 size, QString *error = nullptr);

// The lines of a text file joined as written: each encoded and ended by CR LF.
QByteArray joinLines(const QStringList &lines);

} // namespace TextFile

// The disk operations behind appends and cuts. Tests install one that fails (a full disk, a
// failing flush or cut) to show that a failure leaves the file as it was.
class DiskWrites
{
public:
    virtual ~DiskWrites() = default;
    // Writes the bytes to an unbuffered file; the number written, or -1.
    virtual qint64 write(QFileDevice &file, const QByteArray &bytes);
    // Flushes what was written to the disk.
    virtual bool sync(QFileDevice &file);
    // Sets the file's length.
    virtual bool resize(QFileDevice &file, qint64 size);
    // Flushes a folder's list of files (a file created, renamed or removed in it) to the disk.
    virtual bool syncFolder(const QString &folder);

    static DiskWrites &get();
    // Installs another implementation; returns the previous one. nullptr restores the real one.
    static DiskWrites *install(DiskWrites *writes);
};

namespace TextFile {
// The Polish reason for a write that stopped: the disk full when it wrote only part of the
// bytes without an error of its own (the system's way of saying the disk filled up).
QString writeFailure(const QFileDevice &file, int systemError, bool shortWrite);
} // namespace TextFile
