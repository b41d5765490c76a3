// The system queries on Windows.
#include "systemqueries.h"

#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#if defined(_M_IX86) || defined(_M_X64) || defined(__i386__) || defined(__x86_64__)
#define HARDLOOK_X86 1
#if defined(_MSC_VER)
#include <intrin.h>
#else
#include <x86intrin.h>
#endif
#endif

namespace hardlook {

namespace {

QString fromWide(const wchar_t *text, int length = -1)
{
    return QString::fromWCharArray(text, length);
}

// The architecture numbers of the system information, with the 64-bit x86 and ARM processors
// counted as their families.
int architecture(WORD raw)
{
    switch (raw) {
    case PROCESSOR_ARCHITECTURE_INTEL:
    case 9: // AMD64
        return ArchIntel;
    case 5: // ARM
    case 12: // ARM64
        return ArchArm;
    case 1: return ArchMips;
    case 2: return ArchAlpha;
    case 3: return ArchPpc;
    case 4: return ArchShx;
    case 6: return ArchIa64;
    case 7: return ArchAlpha64;
    case 8: return ArchMsil;
    default: return ArchOther;
    }
}

DriveType driveType(UINT raw)
{
    switch (raw) {
    case DRIVE_REMOVABLE: return DriveType::Removable;
    case DRIVE_FIXED: return DriveType::Fixed;
    case DRIVE_REMOTE: return DriveType::Network;
    case DRIVE_CDROM: return DriveType::CdRom;
    case DRIVE_RAMDISK: return DriveType::RamDisk;
    default: return DriveType::Unknown;
    }
}

class WindowsSystem : public SystemQueries
{
public:
    quint32 tickCount() override { return quint32(GetTickCount()); }

#if defined(HARDLOOK_X86)
    bool hasCycleCounter() override { return true; }
    quint64 cycleCount() override { return __rdtsc(); }
#else
    // Without a time-stamp counter: the cycles the system counted for this thread.
    bool hasCycleCounter() override
    {
        ULONG64 cycles = 0;
        return QueryThreadCycleTime(GetCurrentThread(), &cycles) != 0;
    }
    quint64 cycleCount() override
    {
        ULONG64 cycles = 0;
        QueryThreadCycleTime(GetCurrentThread(), &cycles);
        return cycles;
    }
#endif

    std::optional<MemoryStatus> memoryStatus() override
    {
        MEMORYSTATUSEX status;
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status))
            return std::nullopt;
        MemoryStatus memory;
        memory.totalPhysical = status.ullTotalPhys;
        memory.memoryLoad = status.dwMemoryLoad;
        memory.totalPageFile = status.ullTotalPageFile;
        return memory;
    }

    ProcessorInfo processorInfo() override
    {
        SYSTEM_INFO system;
        GetNativeSystemInfo(&system);
        ProcessorInfo info;
        info.architecture = architecture(system.wProcessorArchitecture);
        info.numberOfProcessors = int(system.dwNumberOfProcessors);
        info.level = system.wProcessorLevel;
        info.revision = system.wProcessorRevision;
        return info;
    }

    ScreenMode screenMode() override
    {
        ScreenMode mode;
        if (HDC dc = GetDC(nullptr)) {
            mode.width = GetDeviceCaps(dc, HORZRES);
            mode.height = GetDeviceCaps(dc, VERTRES);
            mode.bitsPerPixel = GetDeviceCaps(dc, BITSPIXEL);
            ReleaseDC(nullptr, dc);
        }
        return mode;
    }

    std::optional<VersionInfo> version() override
    {
        // The version query of the system library answers the true version; the older one is
        // held at 6.2 for programs without a compatibility manifest.
        using RtlGetVersionFunction = LONG(WINAPI *)(OSVERSIONINFOW *);
        OSVERSIONINFOW info;
        ZeroMemory(&info, sizeof info);
        info.dwOSVersionInfoSize = sizeof info;
        bool ok = false;
        if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
            auto rtlGetVersion = reinterpret_cast<RtlGetVersionFunction>(
                reinterpret_cast<void *>(GetProcAddress(ntdll, "RtlGetVersion")));
            ok = rtlGetVersion && rtlGetVersion(&info) == 0;
        }
        if (!ok)
            return std::nullopt;
        return VersionInfo{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber,
                           info.dwPlatformId};
    }

    std::optional<QString> windowsFolder() override
    {
        return folder(GetWindowsDirectoryW);
    }

    std::optional<QString> systemFolder() override
    {
        return folder(GetSystemDirectoryW);
    }

    QVector<DriveRoot> drives() override
    {
        std::vector<wchar_t> buffer(2048);
        const DWORD length = GetLogicalDriveStringsW(DWORD(buffer.size()), buffer.data());
        QVector<DriveRoot> roots;
        if (length == 0 || length >= buffer.size())
            return roots;
        for (const wchar_t *root = buffer.data(); *root; root += wcslen(root) + 1) {
            DriveRoot drive;
            drive.root = fromWide(root);
            drive.name = drive.root.left(2).toUpper();
            drive.type = driveType(GetDriveTypeW(root));
            roots << drive;
        }
        return roots;
    }

    std::optional<VolumeInfo> volumeInfo(const DriveRoot &drive) override
    {
        wchar_t label[MAX_PATH + 1] = {};
        wchar_t fileSystem[MAX_PATH + 1] = {};
        const std::wstring root = drive.root.toStdWString();
        if (!GetVolumeInformationW(root.c_str(), label, MAX_PATH + 1, nullptr, nullptr, nullptr,
                                   fileSystem, MAX_PATH + 1))
            return std::nullopt;
        return VolumeInfo{fromWide(label), fromWide(fileSystem)};
    }

    std::optional<DiskSpace> diskSpace(const DriveRoot &drive) override
    {
        ULARGE_INTEGER available, total;
        const std::wstring root = drive.root.toStdWString();
        if (!GetDiskFreeSpaceExW(root.c_str(), &available, &total, nullptr))
            return std::nullopt;
        return DiskSpace{total.QuadPart, available.QuadPart};
    }

    QStringList environment() override
    {
        QStringList entries;
        wchar_t *block = GetEnvironmentStringsW();
        if (!block)
            return entries;
        for (const wchar_t *entry = block; *entry; entry += wcslen(entry) + 1)
            entries << fromWide(entry);
        FreeEnvironmentStringsW(block);
        return entries;
    }

private:
    static std::optional<QString> folder(UINT(WINAPI *query)(LPWSTR, UINT))
    {
        std::vector<wchar_t> buffer(2048);
        const UINT length = query(buffer.data(), UINT(buffer.size()));
        if (length == 0 || length >= buffer.size())
            return std::nullopt;
        return fromWide(buffer.data(), int(length));
    }
};

} // namespace

std::unique_ptr<SystemQueries> SystemQueries::createNative()
{
    // A drive without a medium must not stop the program with a system error box.
    SetErrorMode(GetErrorMode() | SEM_FAILCRITICALERRORS);
    return std::make_unique<WindowsSystem>();
}

} // namespace hardlook
