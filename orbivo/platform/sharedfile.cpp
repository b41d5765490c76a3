#include "sharedfile.h"

#include <QFile>
#include <QFileDevice>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// One try at the lock: 1 locked, 0 held by another, -1 no locks here.
int tryLock(int fd, SharedFile::Lock kind)
{
#ifdef Q_OS_WIN
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    // One byte far past any real length stands for the whole file: Windows locks keep other
    // programs from the bytes they cover, and nobody reads there.
    OVERLAPPED at {};
    at.Offset = 0xFFFFFFF0u;
    at.OffsetHigh = 0x7FFFFFFFu;
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == SharedFile::Lock::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(h, flags, 0, 1, 0, &at))
        return 1;
    const DWORD err = GetLastError();
    return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? 0 : -1;
#else
#ifdef F_OFD_SETLK
    // Open-file locks: owned by this open file, not by the process, so another handle of the
    // same file closed elsewhere in the program does not end them.
    struct flock fl {};
    fl.l_type = kind == SharedFile::Lock::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return 1;
    if (errno == EAGAIN || errno == EACCES)
        return 0;
    if (errno != EINVAL)
        return -1;
    // A kernel without open-file locks: flock, also owned by the open file.
#endif
    if (::flock(fd, (kind == SharedFile::Lock::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return 1;
    return errno == EWOULDBLOCK ? 0 : -1;
#endif
}
} // namespace

namespace SharedFile {

bool lock(QFileDevice &file, Lock kind, int waitMs, QString *error)
{
    const int fd = file.handle();
    if (fd < 0)
        return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    int pause = 1;
    for (;;) {
        const int got = tryLock(fd, kind);
        if (got != 0)
            return true; // locked, or a file system without locks
        if (std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        pause = std::min(pause * 2, 20);
    }
    if (error)
        *error = QStringLiteral("plik jest zajęty przez inny program (nie zwolnił go przez %1 s)").arg(waitMs / 1000.0);
    return false;
}

void unlock(QFileDevice &file)
{
    const int fd = file.handle();
    if (fd < 0)
        return;
#ifdef Q_OS_WIN
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    OVERLAPPED at {};
    at.Offset = 0xFFFFFFF0u;
    at.OffsetHigh = 0x7FFFFFFFu;
    UnlockFileEx(h, 0, 1, 0, &at);
#else
#ifdef F_OFD_SETLK
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return;
#endif
    ::flock(fd, LOCK_UN);
#endif
}

bool isStillAt(QFileDevice &file, const QString &path)
{
#ifdef Q_OS_WIN
    // A file open here cannot be removed or replaced on Windows.
    Q_UNUSED(file);
    Q_UNUSED(path);
    return true;
#else
    struct stat open {};
    struct stat named {};
    if (::fstat(file.handle(), &open) != 0)
        return true;
    if (::stat(QFile::encodeName(path).constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino && open.st_nlink > 0;
#endif
}

namespace {
#ifndef Q_OS_WIN
void shareFd(int fd, const QString &path)
{
    struct stat folder {};
    struct stat own {};
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    if (fd < 0 || ::stat(dir.constData(), &folder) != 0 || ::fstat(fd, &own) != 0)
        return;
    if (!(folder.st_mode & S_IWGRP))
        return;
    if (own.st_gid != folder.st_gid)
        (void)::fchown(fd, uid_t(-1), folder.st_gid); // allowed when we belong to the group
    mode_t wanted = (own.st_mode & 07777) | S_IRGRP | S_IWGRP;
    if (S_ISDIR(own.st_mode))
        wanted |= S_IXGRP | S_ISGID; // a folder the group enters, whose new files take its group
    if (wanted != (own.st_mode & 07777))
        (void)::fchmod(fd, wanted);
}
#endif
} // namespace

void shareLikeFolder(QFileDevice &file, const QString &path)
{
#ifdef Q_OS_WIN
    Q_UNUSED(file);
    Q_UNUSED(path); // a folder's access list passes to the files created in it
#else
    shareFd(file.handle(), path);
#endif
}

void shareLikeFolder(const QString &path)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    shareFd(fd, path);
    ::close(fd);
#else
    Q_UNUSED(path);
#endif
}

void shareTreeLikeFolder(const QString &path)
{
#ifndef Q_OS_WIN
    shareLikeFolder(path);
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                           | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink())
            shareTreeLikeFolder(entry.absoluteFilePath());
    }
#else
    Q_UNUSED(path);
#endif
}

bool syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder); // NTFS commits a folder's entries with its journal
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL; // some file systems cannot sync a folder
    ::close(fd);
    return ok;
#endif
}

QString writeErrorText(int systemError, const QString &fallback)
{
    switch (systemError) {
    case ENOSPC:
        return QStringLiteral("dysk jest pełny (brak wolnego miejsca na dysku)");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("wyczerpany przydział miejsca na dysku dla tego konta");
#endif
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu dysku");
    default:
        return fallback;
    }
}

} // namespace SharedFile
