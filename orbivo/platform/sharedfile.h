#pragma once
// Files that several processes use at once: the results file of a classroom folder, written by
// every pupil's Orbivo and by the teacher's server. An advisory lock of the whole file keeps
// one writer at a time (readers share it); files created in a group-writable folder take the
// folder's group and group write permission, so that the next pupil's account can append.

#include <QString>

class QFileDevice;

namespace SharedFile {

enum class Lock { Shared, Exclusive };

// Locks the whole open file, waiting at most `waitMs`. The lock belongs to this open file
// (closing another handle of the same file elsewhere in the program keeps it) and ends when
// the file is closed or unlocked. False with a Polish reason when another program held it the
// whole time. A file system without locks counts as locked (one writer was all it ever had).
bool lock(QFileDevice &file, Lock kind, int waitMs, QString *error = nullptr);
void unlock(QFileDevice &file);

// True when the open file is still the file at `path` (not removed or replaced by another
// file of that name since it was opened).
bool isStillAt(QFileDevice &file, const QString &path);

// A file just created in a folder that its group may write into (a setgid classroom folder):
// the file takes the folder's group and the group may read and write it. Elsewhere nothing
// changes. Failures are ignored: the file stays as the system made it.
void shareLikeFolder(QFileDevice &file, const QString &path);
void shareLikeFolder(const QString &path);
// The same for a folder just made (or moved) into such a folder, and everything in it: folders
// take the group, group read, write and entry and the setgid bit, files group read and write.
void shareTreeLikeFolder(const QString &path);

// Flushes the folder's list of files to the disk, so that a file created or renamed in it is
// still there after a power cut. True where the system has no such step.
bool syncFolder(const QString &folder);

// The Polish reason for a failed write from the C library's error number (ENOSPC: the disk
// is full); `fallback` for errors without a text of their own.
QString writeErrorText(int systemError, const QString &fallback);

} // namespace SharedFile
