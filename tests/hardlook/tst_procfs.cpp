// The Linux equivalents of the system queries: /proc/meminfo, the choice of mounted file
// systems as drives, the processor signature, and the queries on this computer.
#include "procfs.h"
#include "rows.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace hardlook;
using namespace hardlook::procfs;

namespace {

const char *typeName(DriveType type)
{
    switch (type) {
    case DriveType::Removable: return "removable";
    case DriveType::Fixed: return "fixed";
    case DriveType::Network: return "network";
    case DriveType::CdRom: return "cdrom";
    case DriveType::RamDisk: return "ram";
    case DriveType::Unknown: break;
    }
    return "unknown";
}

const QByteArray NodevTypes = "nodev\tsysfs\nnodev\ttmpfs\nnodev\tproc\nnodev\tdevtmpfs\n"
                              "\text4\n\tvfat\n\tbtrfs\n\txfs\n\tiso9660\nnodev\tnfs4\n"
                              "nodev\tfuse\n\tfuseblk\nnodev\toverlay\n";

// Block facts by device name, as /sys would give them.
BlockFacts fakeBlockFacts(const MountEntry &m)
{
    BlockFacts facts;
    facts.removable = m.source == QLatin1String("/dev/sdb1");
    facts.optical = m.source == QLatin1String("/dev/sr0");
    facts.ramDisk = m.source == QLatin1String("/dev/zram0");
    return facts;
}

} // namespace

class TestProcfs : public QObject
{
    Q_OBJECT
private slots:
    void memInfo_data();
    void memInfo();
    void drives_data();
    void drives();
    void escapes();
    void x86Signature_data();
    void x86Signature();
    void thisComputer();
};

void TestProcfs::memInfo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint64>("total");
    QTest::addColumn<quint32>("load");
    QTest::addColumn<quint64>("pageFile");
    QTest::newRow("available memory") << QByteArray("MemTotal:       16303412 kB\nMemFree:  1000 kB\n"
                                                    "MemAvailable:   10189632 kB\nSwapTotal: 2097148 kB\n")
                                      << true << quint64(16303412) * 1024 << 38u << quint64(2097148) * 1024;
    QTest::newRow("kernel without MemAvailable")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 150 kB\n")
        << true << quint64(1000) * 1024 << 70u << quint64(0);
    QTest::newRow("all in use") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 0 kB\n") << true
                                << quint64(1000) * 1024 << 100u << quint64(0);
    QTest::newRow("no total") << QByteArray("MemFree: 100 kB\n") << false << quint64(0) << 0u << quint64(0);
    QTest::newRow("empty") << QByteArray() << false << quint64(0) << 0u << quint64(0);
}

void TestProcfs::memInfo()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    const std::optional<MemoryStatus> status = parseMemInfo(text);
    QCOMPARE(bool(status), ok);
    if (!ok)
        return;
    QTEST(status->totalPhysical, "total");
    QTEST(status->memoryLoad, "load");
    QTEST(status->totalPageFile, "pageFile");
}

void TestProcfs::drives_data()
{
    QTest::addColumn<QByteArray>("mountinfo");
    QTest::addColumn<QStringList>("expected"); // mount point|type|file system

    QTest::newRow("desktop")
        << QByteArray(
               "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
               "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
               "24 22 0:22 / /sys rw shared:7 - sysfs sysfs rw\n"
               "25 22 0:5 / /dev rw shared:2 - devtmpfs udev rw,size=8000000k\n"
               "26 22 0:25 / /run rw shared:5 - tmpfs tmpfs rw,size=1600000k\n"
               "27 22 259:1 / /boot/efi rw,relatime shared:30 - vfat /dev/nvme0n1p1 rw,fmask=0077\n"
               "28 22 0:31 /@home /home rw,relatime shared:31 - btrfs /dev/sda1 rw,space_cache,subvol=/@home\n"
               "29 22 0:31 /@home/ala/Dokumenty /srv/dokumenty rw shared:31 - btrfs /dev/sda1 rw,subvol=/@home\n"
               "30 22 259:2 /var/www /srv/www rw shared:1 - ext4 /dev/nvme0n1p2 rw\n"
               "31 26 0:45 / /run/user/1000 rw shared:40 - tmpfs tmpfs rw\n"
               "32 22 8:17 / /media/ala/M\303\263j\\040Pendrive rw,nosuid shared:50 - vfat /dev/sdb1 rw\n"
               "33 22 11:0 / /media/cdrom ro shared:51 - iso9660 /dev/sr0 ro\n"
               "34 22 0:50 / /mnt/szkola rw shared:52 - nfs4 serwer:/export rw,vers=4.2\n"
               "35 22 0:51 / /mnt/ssh rw shared:53 - fuse.sshfs ala@serwer:/home rw,user_id=1000\n"
               "36 31 0:52 / /run/user/1000/gvfs rw shared:54 - fuse.gvfsd-fuse gvfsd-fuse rw\n"
               "37 22 8:33 / /mnt/backup rw shared:55 - ext4 /dev/sdc1 rw\n"
               "38 22 8:49 / /mnt/backup rw shared:56 - xfs /dev/sdd1 rw\n"
               "39 22 252:0 / /var/cache/zram rw - ext4 /dev/zram0 rw\n"
               "broken line\n")
        << QStringList{"/|fixed|ext4",
                       "/boot/efi|fixed|vfat",
                       "/home|fixed|btrfs",
                       "/media/ala/Mój Pendrive|removable|vfat",
                       "/media/cdrom|cdrom|iso9660",
                       "/mnt/szkola|network|nfs4",
                       "/mnt/ssh|network|fuse.sshfs",
                       "/mnt/backup|fixed|xfs",
                       "/var/cache/zram|ram|ext4"};
    QTest::newRow("container")
        << QByteArray("500 400 0:52 / / rw,relatime - overlay overlay rw,lowerdir=/a:/b\n"
                      "501 500 0:55 / /proc rw - proc proc rw\n"
                      "502 500 254:1 /var/lib/docker/containers/abc/hostname /etc/hostname rw - ext4 /dev/vda1 rw\n"
                      "503 500 254:1 /var/lib/docker/containers/abc/hosts /etc/hosts rw - ext4 /dev/vda1 rw\n")
        << QStringList{"/|fixed|overlay"};
    QTest::newRow("live system")
        << QByteArray("1 0 0:20 / / rw - tmpfs tmpfs rw\n"
                      "2 1 11:0 / /run/live/medium ro - iso9660 /dev/sr0 ro\n")
        << QStringList{"/|ram|tmpfs", "/run/live/medium|cdrom|iso9660"};
}

void TestProcfs::drives()
{
    QFETCH(QByteArray, mountinfo);
    QStringList asked;
    const auto lookup = [&asked](const MountEntry &m) {
        asked << m.source;
        return fakeBlockFacts(m);
    };
    QStringList listed;
    for (const MountedDrive &d : drivesFromMounts(parseMountInfo(mountinfo), parseNodevTypes(NodevTypes), lookup)) {
        QCOMPARE(d.drive.name, d.drive.root);
        listed << d.drive.root + '|' + typeName(d.drive.type) + '|' + d.fileSystem;
    }
    QTEST(listed, "expected");
    // Network file systems are not even looked up in the device list.
    QVERIFY(!asked.contains("serwer:/export"));
    QVERIFY(!asked.contains("ala@serwer:/home"));
}

void TestProcfs::escapes()
{
    QCOMPARE(unescapeMountField("/mnt/a\\040b\\134c"), QString("/mnt/a b\\c"));
    QCOMPARE(unescapeMountField("/mnt/end\\04"), QString("/mnt/end\\04"));
    QCOMPARE(unescapeLabel("Dysk\\x20Ali"), QString("Dysk Ali"));
    QCOMPARE(unescapeLabel("Zdj\\xc4\\x99cia"), QString("Zdjęcia"));
}

void TestProcfs::x86Signature_data()
{
    QTest::addColumn<quint32>("signature");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("revision");
    QTest::newRow("Core (family 6, extended model)") << 0x000906EAu << 6 << 0x9E0A;
    QTest::newRow("EPYC (extended family)") << 0x00830F10u << 23 << 0x3100;
    QTest::newRow("Zen 3") << 0x00A20F10u << 25 << 0x2100;
    QTest::newRow("Pentium (no extension)") << 0x00000543u << 5 << 0x0403;
    QTest::newRow("80486") << 0x0000045Bu << 4 << 0x050B;
    QTest::newRow("Pentium 4") << 0x00000F29u << 15 << 0x0209;
}

void TestProcfs::x86Signature()
{
    QFETCH(quint32, signature);
    int level = -1;
    int revision = -1;
    decodeX86Signature(signature, &level, &revision);
    QTEST(level, "level");
    QTEST(revision, "revision");
}

void TestProcfs::thisComputer()
{
#ifndef Q_OS_LINUX
    QSKIP("The Linux queries run on Linux only");
#else
    const std::unique_ptr<SystemQueries> system = SystemQueries::createNative();
    const std::optional<MemoryStatus> memory = system->memoryStatus();
    QVERIFY(memory);
    QCOMPARE(memory->totalPhysical, quint64(sysconf(_SC_PHYS_PAGES)) * quint64(sysconf(_SC_PAGESIZE)));
    QVERIFY(memory->memoryLoad <= 100);
    QVERIFY(!system->version());
    QVERIFY(!system->windowsFolder());

    // The file system the system runs from is a drive, with its size.
    const QVector<DriveRoot> drives = system->drives();
    const auto root = std::find_if(drives.begin(), drives.end(),
                                   [](const DriveRoot &d) { return d.root == QLatin1String("/"); });
    QVERIFY(root != drives.end());
    QVERIFY(mayTouch(root->type));
    QVERIFY(!system->volumeInfo(*root).value().fileSystem.isEmpty());
    const DiskSpace space = system->diskSpace(*root).value();
    QVERIFY(space.totalBytes > 0 && space.freeBytes <= space.totalBytes);

    // The environment block as this process has it, with the text after the first '='.
    qputenv("HARDLOOK_PROBE", "a=b");
    const QStringList environment = system->environment();
    QVERIFY(environment.contains("HARDLOOK_PROBE=a=b"));
    QCOMPARE(environment.size(), QProcessEnvironment::systemEnvironment().keys().size());
#endif
}

QTEST_APPLESS_MAIN(TestProcfs)
#include "tst_procfs.moc"
