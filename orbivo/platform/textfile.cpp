#include "textfile.h"

#include "platform/programdir.h"
#include "platform/seam.h"
#include "platform/sharedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
QTextCodec *codec()
{
    static QTextCodec *c = QTextCodec::codecForName("Windows-1250");
    return c;
}

// Cuts an open file back to `size` and flushes the cut; checks that the length is right after.
bool cutBack(QFileDevice &f, qint64 size, QString *reason)
{
    DiskWrites &disk = DiskWrites::get();
    if (!disk.resize(f, size) || f.size() != size) {
        *reason = f.errorString();
        return false;
    }
    if (!disk.sync(f)) {
        *reason = f.errorString();
        return false;
    }
    return true;
}
} // namespace

qint64 DiskWrites::write(QFileDevice &file, const QByteArray &bytes)
{
    return file.write(bytes);
}

bool DiskWrites::sync(QFileDevice &file)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef Q_OS_WIN
    return _commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

bool DiskWrites::resize(QFileDevice &file, qint64 size)
{
    return file.resize(size);
}

bool DiskWrites::syncFolder(const QString &folder)
{
    return SharedFile::syncFolder(folder);
}

DiskWrites &DiskWrites::get()
{
    static DiskWrites real;
    return Seam<DiskWrites>::get(real);
}

DiskWrites *DiskWrites::install(DiskWrites *writes)
{
    return Seam<DiskWrites>::install(writes);
}

namespace TextFile {

QByteArray joinLines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += encode(line);
        out += "\r\n";
    }
    return out;
}

bool codecAvailable()
{
    return codec() != nullptr;
}

QString missingCodecText()
{
    return QStringLiteral("Brak kodowania znaków Windows-1250 (cp1250) w bibliotece Qt tego systemu "
                          "(moduł Qt 5 Compatibility).\r\nBez niego nie można odczytać testów ani zapisać "
                          "wyników. Zainstaluj ten moduł i uruchom program ponownie.");
}

QString decode(const QByteArray &bytes)
{
    if (!codec())
        qFatal("the cp1250 codec is missing");
    return codec()->toUnicode(bytes);
}

QByteArray encode(const QString &text)
{
    if (!codec())
        qFatal("the cp1250 codec is missing");
    return codec()->fromUnicode(text);
}

bool decodeText(const QByteArray &bytes, QString *text)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F || b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return false;
    }
    *text = decode(bytes);
    return true;
}

QStringList splitLines(const QByteArray &bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = bytes.size();
        qsizetype stop = end;
        if (!last && stop > start && bytes.at(stop - 1) == '\r')
            --stop;
        lines.append(decode(bytes.mid(start, stop - start)));
        start = end + 1;
    }
    return lines;
}

bool readLines(const QString &path, QStringList *lines, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *lines = splitLines(f.readAll());
    return true;
}

QString firstLine(const QString &path)
{
    QStringList lines;
    if (!readLines(path, &lines) || lines.isEmpty())
        return QString();
    return lines.first();
}

bool writeLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = joinLines(lines);
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    // The program's own files (konf.dat, Net_konf.dat) in a shared classroom folder stay
    // writable for the next account.
    if (QFileInfo(path).absolutePath() == QFileInfo(ProgramDir::writablePath()).absoluteFilePath())
        SharedFile::shareLikeFolder(path);
    return true;
}

bool appendLines(const QString &path, const QStringList &lines, QString *error)
{
    return appendBytes(path, joinLines(lines), error);
}

bool appendBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    // Unbuffered: the bytes go to the file in one write, and a write that stops half-way can be
    // cut back at once (a buffered file would try to write its buffer again and keep the tail).
    const bool existed = QFileInfo::exists(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    DiskWrites &disk = DiskWrites::get();
    if (!existed) {
        SharedFile::shareLikeFolder(f, path);
        disk.syncFolder(QFileInfo(path).absolutePath());
    }
    const qint64 before = f.size();
    errno = 0;
    const qint64 written = disk.write(f, bytes);
    int systemError = errno;
    if (written == bytes.size()) {
        errno = 0;
        if (disk.sync(f))
            return true;
        systemError = errno;
    }
    QString reason = writeFailure(f, systemError, written >= 0 && written < bytes.size());
    // Never leave part of the bytes behind.
    QString cutReason;
    if (!cutBack(f, before, &cutReason))
        reason += QStringLiteral(" (nie udało się też przywrócić poprzedniej długości pliku: ") + cutReason + QLatin1Char(')');
    if (error)
        *error = reason;
    return false;
}

QString writeFailure(const QFileDevice &file, int systemError, bool shortWrite)
{
    if (shortWrite && systemError == 0)
        systemError = ENOSPC;
    QString fallback = file.errorString();
    if (fallback.isEmpty() || file.error() == QFileDevice::NoError)
        fallback = QStringLiteral("zapis na dysk nie powiódł się");
    return SharedFile::writeErrorText(systemError, fallback);
}

bool readBytes(const QString &path, QByteArray *bytes, QString *error)
{
    bytes->clear();
    if (!QFileInfo::exists(path))
        return true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool truncate(const QString &path, qint64 size, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QString reason;
    if (cutBack(f, size, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

} // namespace TextFile
