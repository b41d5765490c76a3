#include "procfs.h"

#include <QHash>
#include <QList>

namespace hardlook::procfs {

std::optional<MemoryStatus> parseMemInfo(const QByteArray &text)
{
    QHash<QByteArray, quint64> kb;
    for (const QByteArray &line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (ok)
            kb.insert(line.left(colon), value);
    }
    const quint64 total = kb.value("MemTotal");
    if (total == 0)
        return std::nullopt;
    // Kernels before 3.14 have no MemAvailable: free memory plus the caches is the nearest.
    const quint64 available = kb.contains("MemAvailable")
                                  ? kb.value("MemAvailable")
                                  : kb.value("MemFree") + kb.value("Buffers") + kb.value("Cached");
    const quint64 used = available < total ? total - available : 0;
    MemoryStatus status;
    status.totalPhysical = total * 1024;
    status.memoryLoad = quint32((used * 100 + total / 2) / total);
    status.totalPageFile = kb.value("SwapTotal") * 1024;
    return status;
}

namespace {

// Replaces each escape (the introducer and then a fixed number of digits) by its byte.
QByteArray decodeEscapes(const QByteArray &text, const QByteArray &introducer, int digits, int base)
{
    QByteArray out;
    const int length = int(introducer.size()) + digits;
    for (int i = 0; i < text.size(); ++i) {
        if (text.mid(i, introducer.size()) == introducer && i + length <= text.size()) {
            bool ok = false;
            const int code = text.mid(i + introducer.size(), digits).toInt(&ok, base);
            if (ok) {
                out += char(code);
                i += length - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace

QString unescapeMountField(const QByteArray &field)
{
    return QString::fromLocal8Bit(decodeEscapes(field, "\\", 3, 8));
}

QString unescapeLabel(const QString &name)
{
    return QString::fromUtf8(decodeEscapes(name.toLocal8Bit(), "\\x", 2, 16));
}

QVector<MountEntry> parseMountInfo(const QByteArray &text)
{
    QVector<MountEntry> mounts;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // id parent major:minor root mount-point options [optional fields] - type source super
        const int dash = f.indexOf("-", 6);
        if (f.size() < 10 || dash < 0 || dash + 3 > f.size())
            continue;
        const QList<QByteArray> device = f[2].split(':');
        MountEntry m;
        m.major = device.value(0).toInt();
        m.minor = device.value(1).toInt();
        m.root = unescapeMountField(f[3]);
        m.mountPoint = unescapeMountField(f[4]);
        m.fsType = unescapeMountField(f[dash + 1]);
        m.source = unescapeMountField(f[dash + 2]);
        m.superOptions = unescapeMountField(f.value(dash + 3));
        mounts << m;
    }
    return mounts;
}

QSet<QString> parseNodevTypes(const QByteArray &text)
{
    QSet<QString> types;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() == 2 && f[0] == "nodev")
            types.insert(QString::fromLatin1(f[1]));
    }
    return types;
}

namespace {

bool isNetworkType(const QString &type)
{
    static const QSet<QString> network = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),        QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),       QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("ceph"),        QStringLiteral("glusterfs"),
        QStringLiteral("9p"),         QStringLiteral("davfs"),       QStringLiteral("lustre"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs"),
        QStringLiteral("fuse.glusterfs"), QStringLiteral("fuse.davfs2")};
    return network.contains(type);
}

// A mount of a folder inside a file system (a bind mount) repeats a drive already listed.
// A btrfs subvolume also has its own root, named in the "subvol=" option.
bool isBindMount(const MountEntry &m)
{
    if (m.root == QLatin1String("/"))
        return false;
    if (m.fsType == QLatin1String("btrfs"))
        return !m.superOptions.split(QLatin1Char(',')).contains(QStringLiteral("subvol=") + m.root);
    return true;
}

DriveType typeOf(const MountEntry &m, const QSet<QString> &nodevTypes, const BlockLookup &blockFacts,
                 bool *listed)
{
    *listed = true;
    if (isNetworkType(m.fsType))
        return DriveType::Network;
    *listed = !isBindMount(m);
    const QString base = m.fsType.section(QLatin1Char('.'), 0, 0);
    if (nodevTypes.contains(base)) {
        // Pseudo file systems are no drives, except the one the system runs from.
        *listed = *listed && m.mountPoint == QLatin1String("/");
        return base == QLatin1String("tmpfs") || base == QLatin1String("ramfs") ? DriveType::RamDisk
                                                                                 : DriveType::Fixed;
    }
    if (!*listed)
        return DriveType::Unknown;
    const BlockFacts facts = blockFacts(m);
    if (facts.optical)
        return DriveType::CdRom;
    if (facts.removable)
        return DriveType::Removable;
    if (facts.ramDisk)
        return DriveType::RamDisk;
    return DriveType::Fixed;
}

} // namespace

QVector<MountedDrive> drivesFromMounts(const QVector<MountEntry> &mounts,
                                       const QSet<QString> &nodevTypes,
                                       const BlockLookup &blockFacts)
{
    QVector<MountedDrive> drives;
    for (const MountEntry &m : mounts) {
        // A later mount on the same point hides the earlier one.
        for (int i = drives.size() - 1; i >= 0; --i) {
            if (drives[i].drive.root == m.mountPoint)
                drives.remove(i);
        }
        bool listed = false;
        const DriveType type = typeOf(m, nodevTypes, blockFacts, &listed);
        if (listed)
            drives << MountedDrive{DriveRoot{m.mountPoint, m.mountPoint, type}, m.fsType, m.source};
    }
    return drives;
}

void decodeX86Signature(quint32 signature, int *level, int *revision)
{
    const int stepping = signature & 0xF;
    const int model = (signature >> 4) & 0xF;
    const int family = (signature >> 8) & 0xF;
    const int extendedModel = (signature >> 16) & 0xF;
    const int extendedFamily = (signature >> 20) & 0xFF;
    const int displayFamily = family == 0xF ? family + extendedFamily : family;
    const int displayModel = family == 0x6 || family == 0xF ? (extendedModel << 4) + model : model;
    *level = displayFamily;
    *revision = (displayModel << 8) | stepping;
}

} // namespace hardlook::procfs
