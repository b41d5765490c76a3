#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace hardlook {

// The computer's memory as the memory-status query reports it.
struct MemoryStatus
{
    quint64 totalPhysical = 0; // bytes
    quint32 memoryLoad = 0;    // per cent of physical memory in use
    quint64 totalPageFile = 0; // bytes
};

// Processor architecture numbers, in the system-information numbering (x86 of any width is
// Intel; other architectures have no name).
enum Architecture : int {
    ArchIntel = 0, ArchMips = 1, ArchAlpha = 2, ArchPpc = 3, ArchShx = 4, ArchArm = 5,
    ArchIa64 = 6, ArchAlpha64 = 7, ArchMsil = 8, ArchOther = -1
};

struct ProcessorInfo
{
    int architecture = ArchOther;
    int numberOfProcessors = 0;
    int level = 0;    // x86: the processor family
    int revision = 0; // x86: model in the high byte, stepping in the low byte
};

struct ScreenMode
{
    int width = 0;  // pixels
    int height = 0; // pixels
    int bitsPerPixel = 0;
};

struct VersionInfo
{
    quint32 major = 0;
    quint32 minor = 0;
    quint32 build = 0;
    quint32 platformId = 0;
};

enum class DriveType { Unknown, Removable, Fixed, Network, CdRom, RamDisk };

// One entry of the drive list. Label, file system and sizes are only looked at for drives that
// may be touched (see mayTouch()).
struct DriveRoot
{
    QString root; // what the volume and space queries take ("C:\", "/home")
    QString name; // what the drive is called in the list ("C:", "/home")
    DriveType type = DriveType::Unknown;
};

struct VolumeInfo
{
    QString label;
    QString fileSystem;
};

struct DiskSpace
{
    quint64 totalBytes = 0;
    quint64 freeBytes = 0;
};

// Removable, network and optical drives are listed but never touched: no label, no file
// system, no sizes (a query could wait for a medium or a server).
bool mayTouch(DriveType type);

// The clock sources of the clock-rate measurement.
class ClockSource
{
public:
    virtual ~ClockSource() = default;
    // Milliseconds since some fixed moment, wrapping at 2^32 like the system tick count.
    virtual quint32 tickCount() = 0;
    // Whether cycleCount() counts processor clock cycles on this computer.
    virtual bool hasCycleCounter() = 0;
    // The processor's cycle counter (the time-stamp counter on x86).
    virtual quint64 cycleCount() = 0;
};

// The questions Hardlook asks the operating system. One implementation per system; tests use
// fixed answers. An empty optional means the query failed or has no equivalent here, and its
// rows are left out.
class SystemQueries : public ClockSource
{
public:
    virtual std::optional<MemoryStatus> memoryStatus() = 0;
    virtual ProcessorInfo processorInfo() = 0;
    virtual ScreenMode screenMode() = 0;
    virtual std::optional<VersionInfo> version() = 0;
    virtual std::optional<QString> windowsFolder() = 0;
    virtual std::optional<QString> systemFolder() = 0;
    // Drives in the order the system lists them.
    virtual QVector<DriveRoot> drives() = 0;
    virtual std::optional<VolumeInfo> volumeInfo(const DriveRoot &drive) = 0;
    virtual std::optional<DiskSpace> diskSpace(const DriveRoot &drive) = 0;
    // The process environment block, "NAME=value" entries in block order.
    virtual QStringList environment() = 0;

    // The implementation for the system Hardlook was built for.
    static std::unique_ptr<SystemQueries> createNative();
};

} // namespace hardlook
