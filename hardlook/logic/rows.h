#pragma once
#include "systemqueries.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

namespace hardlook {

// One row of a list: its caption, its sub-items and, for drives, the index of its icon.
struct Row
{
    QString caption;
    QStringList values;
    int icon = -1; // no icon

    bool operator==(const Row &other) const
    {
        return caption == other.caption && values == other.values && icon == other.icon;
    }
};

// Drive icons, in the order of the drive image list.
enum DriveIcon { IconRemovable = 0, IconFixed = 1, IconCdRom = 2, IconNetwork = 3 };

// Value formats.
QString formatKb(quint64 kilobytes);                             // "%d KB"
QString formatMb(quint64 megabytes);                             // "%d MB"
QString formatGroupedKb(quint64 kilobytes, const QLocale &locale); // "#,### KB"
QString formatPercent(quint32 percent);                          // "%d%%"
QString formatScreen(const ScreenMode &mode);        // "%dx%d, %d-bits(%d kolorów)"
QString formatMhz(double mhz, const QLocale &locale); // general form, 15 digits, " MHz"

// The processor description: the architecture's name and, for Intel, the processor level
// with its model and stepping.
QString processorDescription(int architecture, int level, int revision);

// Rows of "Sprzęt".
Row clockRow(double mhz, const QLocale &locale);
Row processorCountRow(int count);
Row processorTypeRow(const ProcessorInfo &info);
Row screenRow(const ScreenMode &mode);
Row ramRow(const MemoryStatus &memory);

// Rows of "System".
QVector<Row> versionRows(const VersionInfo &version);
Row pageFileRow(const MemoryStatus &memory);
Row windowsFolderRow(const QString &folder);
Row systemFolderRow(const QString &folder);

// Rows of "Dyski": label and file system may be empty, space missing for untouched drives.
Row driveRow(const DriveRoot &drive, const VolumeInfo &volume, const std::optional<DiskSpace> &space);
int driveIcon(DriveType type);

// Rows of "Zmienne systemowe": name before the first '=', value after it.
Row environmentRow(const QString &entry);

// Rows of "Pamięć operacyjna".
QVector<Row> memoryRows(const MemoryStatus &memory, const QLocale &locale);

} // namespace hardlook
