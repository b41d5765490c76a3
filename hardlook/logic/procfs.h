#pragma once
#include "systemqueries.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

// Readers of the Linux kernel's text files (/proc, /dev/disk/by-label names) and the choice of
// the mounted file systems that Hardlook lists as drives. Pure text in, values out.
namespace hardlook::procfs {

// /proc/meminfo: total memory, memory load from the available memory, swap as the page file.
std::optional<MemoryStatus> parseMemInfo(const QByteArray &text);

// One line of /proc/self/mountinfo.
struct MountEntry
{
    int major = 0;
    int minor = 0;
    QString root;       // the mounted folder inside its file system ("/" for a whole one)
    QString mountPoint;
    QString fsType;
    QString source;
    QString superOptions;
};
QVector<MountEntry> parseMountInfo(const QByteArray &text);

// /proc/filesystems: the types marked "nodev" (file systems without a device of their own).
QSet<QString> parseNodevTypes(const QByteArray &text);

// Undoes the octal escapes of mountinfo fields ("\040" for a space).
QString unescapeMountField(const QByteArray &field);
// Undoes the "\x20" escapes of the names in /dev/disk/by-label.
QString unescapeLabel(const QString &name);

// What the block-device list knows about the device of a mount.
struct BlockFacts
{
    bool removable = false;
    bool optical = false;
    bool ramDisk = false;
};
using BlockLookup = std::function<BlockFacts(const MountEntry &)>;

struct MountedDrive
{
    DriveRoot drive;
    QString fileSystem;
    QString source;
};

// The mounted file systems that count as drives, in mount order: those on a device, network
// file systems and the root; not pseudo file systems, not bind mounts of a folder, and of two
// mounts on one mount point only the one on top. blockFacts is asked only for mounts on a device.
QVector<MountedDrive> drivesFromMounts(const QVector<MountEntry> &mounts,
                                       const QSet<QString> &nodevTypes,
                                       const BlockLookup &blockFacts);

// The processor level and revision of an x86 processor from its CPUID signature (leaf 1, EAX):
// the family as the level, model and stepping as the high and low byte of the revision.
void decodeX86Signature(quint32 signature, int *level, int *revision);

} // namespace hardlook::procfs
