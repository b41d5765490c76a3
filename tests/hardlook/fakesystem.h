#pragma once
#include "systemqueries.h"

#include <QHash>
#include <QStringList>
#include <cmath>
#include <functional>
#include <stdexcept>

// A clock in simulated time: every read costs callCostUs microseconds; the tick count moves in
// steps of tickStepMs (the system tick may be coarse), the cycle counter at mhz cycles per
// microsecond.
class FakeClock : public hardlook::ClockSource
{
public:
    quint32 startTick = 0;
    quint32 tickStepMs = 1;
    double mhz = 2893.437216;
    double callCostUs = 100;
    bool cycleCounter = true;
    double nowUs = 0; // simulated time since startTick

    quint32 tickCount() override
    {
        nowUs += callCostUs;
        const quint64 ms = quint64(nowUs / 1000.0);
        return quint32(startTick + ms / tickStepMs * tickStepMs);
    }
    bool hasCycleCounter() override { return cycleCounter; }
    quint64 cycleCount() override
    {
        nowUs += callCostUs;
        return quint64(std::llround(nowUs * mhz));
    }
};

// Fixed answers of a Windows computer; any query can be made to throw.
class FakeSystem : public hardlook::SystemQueries
{
public:
    FakeClock clock;
    std::optional<hardlook::MemoryStatus> memory =
        hardlook::MemoryStatus{quint64(8) << 30, 37, quint64(12) << 30};
    hardlook::ProcessorInfo processor{hardlook::ArchIntel, 4, 6, 0x9E0A};
    hardlook::ScreenMode screen{1920, 1080, 32};
    std::optional<hardlook::VersionInfo> windowsVersion = hardlook::VersionInfo{10, 0, 19045, 2};
    std::optional<QString> windowsDir = QStringLiteral("C:\\WINDOWS");
    std::optional<QString> systemDir = QStringLiteral("C:\\WINDOWS\\system32");
    QVector<hardlook::DriveRoot> driveList = {
        {QStringLiteral("A:\\"), QStringLiteral("A:"), hardlook::DriveType::Removable},
        {QStringLiteral("C:\\"), QStringLiteral("C:"), hardlook::DriveType::Fixed},
        {QStringLiteral("D:\\"), QStringLiteral("D:"), hardlook::DriveType::CdRom},
        {QStringLiteral("E:\\"), QStringLiteral("E:"), hardlook::DriveType::Fixed},
        {QStringLiteral("Z:\\"), QStringLiteral("Z:"), hardlook::DriveType::Network}};
    QHash<QString, hardlook::VolumeInfo> volumes = {
        {QStringLiteral("C:\\"), {QStringLiteral("SYSTEM"), QStringLiteral("NTFS")}},
        {QStringLiteral("E:\\"), {QStringLiteral("DANE"), QStringLiteral("FAT32")}}};
    QHash<QString, hardlook::DiskSpace> spaces = {
        {QStringLiteral("C:\\"), {quint64(476) << 30, quint64(120) << 30}}};
    QStringList environmentBlock = {QStringLiteral("=C:=C:\\"),
                                    QStringLiteral("Path=C:\\WINDOWS;C:\\WINDOWS\\system32"),
                                    QStringLiteral("TEMP=C:\\TEMP")};

    QString throwAt;        // name of the query that throws
    QStringList touched;    // drive roots whose volume or space was asked for
    std::function<void()> onMemoryQuery; // called when the memory status is asked for

    quint32 tickCount() override { return clock.tickCount(); }
    bool hasCycleCounter() override { return clock.hasCycleCounter(); }
    quint64 cycleCount() override { return clock.cycleCount(); }

    std::optional<hardlook::MemoryStatus> memoryStatus() override
    {
        if (onMemoryQuery)
            onMemoryQuery();
        check("memory");
        return memory;
    }
    hardlook::ProcessorInfo processorInfo() override { check("processor"); return processor; }
    hardlook::ScreenMode screenMode() override { check("screen"); return screen; }
    std::optional<hardlook::VersionInfo> version() override { check("version"); return windowsVersion; }
    std::optional<QString> windowsFolder() override { check("folders"); return windowsDir; }
    std::optional<QString> systemFolder() override { return systemDir; }
    QVector<hardlook::DriveRoot> drives() override { check("drives"); return driveList; }
    std::optional<hardlook::VolumeInfo> volumeInfo(const hardlook::DriveRoot &drive) override
    {
        touched << drive.root;
        if (!volumes.contains(drive.root))
            return std::nullopt;
        return volumes.value(drive.root);
    }
    std::optional<hardlook::DiskSpace> diskSpace(const hardlook::DriveRoot &drive) override
    {
        touched << drive.root;
        if (!spaces.contains(drive.root))
            return std::nullopt;
        return spaces.value(drive.root);
    }
    QStringList environment() override { check("environment"); return environmentBlock; }

private:
    void check(const char *query)
    {
        if (throwAt == QLatin1String(query))
            throw std::runtime_error(query);
    }
};
