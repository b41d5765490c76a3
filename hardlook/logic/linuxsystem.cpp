// The system queries on Linux: each answered from its nearest equivalent in /proc, /sys and the
// C library. Windows version and folders have none and are left out.
#include "perfcycles.h"
#include "procfs.h"
#include "systemqueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QScreen>
#include <cmath>
#include <ctime>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#define HARDLOOK_X86 1
#include <cpuid.h>
#include <x86intrin.h>
#endif

extern char **environ;

namespace hardlook {

namespace {

QByteArray readWhole(const QString &path)
{
    // Files of /proc and /sys report no size: read until the end.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

int architecture()
{
#if defined(HARDLOOK_X86)
    return ArchIntel;
#elif defined(__mips__)
    return ArchMips;
#elif defined(__alpha__)
    return ArchAlpha;
#elif defined(__powerpc__) || defined(__powerpc64__)
    return ArchPpc;
#elif defined(__sh__)
    return ArchShx;
#elif defined(__arm__) || defined(__aarch64__)
    return ArchArm;
#elif defined(__ia64__)
    return ArchIa64;
#else
    return ArchOther;
#endif
}

// Removable, optical and RAM disks by the block-device list in /sys (which never touches the
// medium). Partitions take the facts of their disk.
procfs::BlockFacts blockFacts(const procfs::MountEntry &mount)
{
    dev_t device = makedev(unsigned(mount.major), unsigned(mount.minor));
    struct stat node;
    if (mount.source.startsWith(QLatin1String("/dev/"))
        && ::stat(QFile::encodeName(mount.source).constData(), &node) == 0 && S_ISBLK(node.st_mode))
        device = node.st_rdev;
    procfs::BlockFacts facts;
    const unsigned major = ::major(device);
    if (major == 0)
        return facts;
    QString path = QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(major).arg(::minor(device)))
                       .canonicalFilePath();
    if (path.isEmpty())
        return facts;
    if (QFileInfo::exists(path + QStringLiteral("/partition")))
        path = QFileInfo(path).path();
    const QString disk = QFileInfo(path).fileName();
    facts.removable = readWhole(path + QStringLiteral("/removable")).trimmed() == "1";
    facts.optical = major == 11 || disk.startsWith(QLatin1String("sr"));
    facts.ramDisk = major == 1 || disk.startsWith(QLatin1String("zram"))
                    || disk.startsWith(QLatin1String("ram"));
    return facts;
}

class LinuxSystem : public SystemQueries
{
public:
    quint32 tickCount() override
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return quint32(quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000);
    }

#if defined(HARDLOOK_X86)
    bool hasCycleCounter() override { return true; }
    quint64 cycleCount() override { return __rdtsc(); }
#else
    bool hasCycleCounter() override { return m_cycles.isAvailable(); }
    quint64 cycleCount() override { return m_cycles.read(); }
#endif

    std::optional<MemoryStatus> memoryStatus() override
    {
        return procfs::parseMemInfo(readWhole(QStringLiteral("/proc/meminfo")));
    }

    ProcessorInfo processorInfo() override
    {
        ProcessorInfo info;
        info.architecture = architecture();
        info.numberOfProcessors = int(qMax(1L, sysconf(_SC_NPROCESSORS_ONLN)));
#if defined(HARDLOOK_X86)
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx))
            procfs::decodeX86Signature(eax, &info.level, &info.revision);
#endif
        return info;
    }

    ScreenMode screenMode() override
    {
        ScreenMode mode;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const qreal ratio = screen->devicePixelRatio();
            mode.width = int(std::lround(screen->geometry().width() * ratio));
            mode.height = int(std::lround(screen->geometry().height() * ratio));
            mode.bitsPerPixel = screen->depth();
        }
        return mode;
    }

    std::optional<VersionInfo> version() override { return std::nullopt; }
    std::optional<QString> windowsFolder() override { return std::nullopt; }
    std::optional<QString> systemFolder() override { return std::nullopt; }

    QVector<DriveRoot> drives() override
    {
        QSet<QString> nodev = procfs::parseNodevTypes(readWhole(QStringLiteral("/proc/filesystems")));
        if (nodev.isEmpty()) {
            nodev = {QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("tmpfs"),
                     QStringLiteral("devtmpfs"), QStringLiteral("devpts"), QStringLiteral("cgroup"),
                     QStringLiteral("cgroup2"), QStringLiteral("overlay"), QStringLiteral("fuse")};
        }
        m_mounted = procfs::drivesFromMounts(
            procfs::parseMountInfo(readWhole(QStringLiteral("/proc/self/mountinfo"))), nodev, blockFacts);
        QVector<DriveRoot> roots;
        for (const procfs::MountedDrive &m : m_mounted)
            roots << m.drive;
        return roots;
    }

    std::optional<VolumeInfo> volumeInfo(const DriveRoot &drive) override
    {
        for (const procfs::MountedDrive &m : m_mounted) {
            if (m.drive.root == drive.root)
                return VolumeInfo{labelOf(m.source), m.fileSystem};
        }
        return std::nullopt;
    }

    std::optional<DiskSpace> diskSpace(const DriveRoot &drive) override
    {
        struct statvfs fs;
        if (::statvfs(QFile::encodeName(drive.root).constData(), &fs) != 0)
            return std::nullopt;
        return DiskSpace{quint64(fs.f_blocks) * fs.f_frsize, quint64(fs.f_bavail) * fs.f_frsize};
    }

    QStringList environment() override
    {
        QStringList entries;
        for (char **entry = environ; entry && *entry; ++entry)
            entries << QString::fromLocal8Bit(*entry);
        return entries;
    }

private:
    // The label of a device from the names udev gives in /dev/disk/by-label.
    QString labelOf(const QString &source)
    {
        if (!m_labelsRead) {
            m_labelsRead = true;
            const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
            for (const QFileInfo &link : byLabel.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
                m_labels.insert(link.canonicalFilePath(), procfs::unescapeLabel(link.fileName()));
        }
        if (!source.startsWith(QLatin1Char('/')))
            return QString();
        const QString device = QFileInfo(source).canonicalFilePath();
        return device.isEmpty() ? QString() : m_labels.value(device);
    }

    QVector<procfs::MountedDrive> m_mounted;
    QHash<QString, QString> m_labels;
    bool m_labelsRead = false;
#if !defined(HARDLOOK_X86)
    PerfCycleCounter m_cycles;
#endif
};

} // namespace

std::unique_ptr<SystemQueries> SystemQueries::createNative()
{
    return std::make_unique<LinuxSystem>();
}

} // namespace hardlook
