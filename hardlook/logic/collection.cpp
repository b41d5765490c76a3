#include "collection.h"

#include "clockrate.h"

namespace hardlook {

namespace {

void collectGuarded(SystemQueries &system, const std::optional<MemoryStatus> &memory,
                    const QLocale &locale, Collection &c)
{
    const ProcessorInfo processor = system.processorInfo();
    if (const std::optional<double> mhz = measureClockRate(system))
        c.hardware << clockRow(*mhz, locale);
    c.hardware << processorCountRow(processor.numberOfProcessors) << processorTypeRow(processor);
    c.hardware << screenRow(system.screenMode());
    if (memory)
        c.hardware << ramRow(*memory);

    if (const std::optional<VersionInfo> version = system.version())
        c.system << versionRows(*version);
    if (memory)
        c.system << pageFileRow(*memory);
    if (const std::optional<QString> folder = system.windowsFolder())
        c.system << windowsFolderRow(*folder);
    if (const std::optional<QString> folder = system.systemFolder())
        c.system << systemFolderRow(*folder);

    for (const DriveRoot &drive : system.drives()) {
        if (!mayTouch(drive.type)) {
            c.drives << driveRow(drive, VolumeInfo(), std::nullopt);
            continue;
        }
        // A drive whose size cannot be read shows 0 MB.
        c.drives << driveRow(drive, system.volumeInfo(drive).value_or(VolumeInfo()),
                             system.diskSpace(drive).value_or(DiskSpace()));
    }

    for (const QString &entry : system.environment())
        c.environment << environmentRow(entry);
}

} // namespace

Collection collect(SystemQueries &system, const QLocale &locale)
{
    Collection c;
    const std::optional<MemoryStatus> memory = system.memoryStatus();
    if (memory)
        c.memory = memoryRows(*memory, locale);
    try {
        collectGuarded(system, memory, locale, c);
    } catch (...) {
        // The window opens with what was gathered.
    }
    return c;
}

} // namespace hardlook
