#include "rows.h"

#include <iterator>

namespace hardlook {

namespace {

Row row(const QString &caption, const QString &value)
{
    return Row{caption, {value}};
}

// Thousands in groups of three, as the "#,###" pattern gives them, with the locale's separator.
QString groupThousands(quint64 value, const QLocale &locale)
{
    const QString digits = QString::number(value);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += locale.groupSeparator();
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

bool mayTouch(DriveType type)
{
    return type != DriveType::Removable && type != DriveType::Network && type != DriveType::CdRom;
}

QString formatKb(quint64 kilobytes)
{
    return QString::number(kilobytes) + QStringLiteral(" KB");
}

QString formatMb(quint64 megabytes)
{
    return QString::number(megabytes) + QStringLiteral(" MB");
}

QString formatGroupedKb(quint64 kilobytes, const QLocale &locale)
{
    return groupThousands(kilobytes, locale) + QStringLiteral(" KB");
}

QString formatPercent(quint32 percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

QString formatScreen(const ScreenMode &mode)
{
    const quint64 colours = mode.bitsPerPixel >= 0 && mode.bitsPerPixel < 64
                                ? quint64(1) << mode.bitsPerPixel
                                : 0;
    return QStringLiteral("%1x%2, %3-bits(%4 kolorów)")
        .arg(mode.width)
        .arg(mode.height)
        .arg(mode.bitsPerPixel)
        .arg(colours);
}

QString formatMhz(double mhz, const QLocale &locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(mhz, 'g', 15) + QStringLiteral(" MHz");
}

QString processorDescription(int architecture, int level, int revision)
{
    static const char *const names[] = {"Intel", "MIPS", "Alpha", "PPC", "SHX",
                                        "ARM", "IA64", "Alpha64", "MSIL"};
    if (architecture < 0 || architecture >= int(std::size(names)))
        return QString();
    QString text = QString::fromLatin1(names[architecture]);
    if (architecture != ArchIntel)
        return text;

    static const char *const levels[] = {" 80386", " 80486", " Pentium", " Pentium II",
                                         " Pentium III", " Pentium IV", " Pentium V"};
    if (level < 3 || level > 9)
        return text;
    text += QString::fromLatin1(levels[level - 3]);
    const int high = (revision >> 8) & 0xFF;
    const int low = revision & 0xFF;
    if (level <= 4) {
        text += QStringLiteral(", stepping level ") + QChar(QLatin1Char('A').unicode() + high)
                + QStringLiteral(", stepping ") + QString::number(low, 16).toUpper();
    } else {
        text += QStringLiteral(", model number %1, stepping %2")
                    .arg(QString::number(high, 16).toUpper(), QString::number(low, 16).toUpper());
    }
    return text;
}

Row clockRow(double mhz, const QLocale &locale)
{
    return row(QStringLiteral("Częstotliwość taktowania procesora:"), formatMhz(mhz, locale));
}

Row processorCountRow(int count)
{
    return row(QStringLiteral("Liczba procesorów:"), QString::number(count));
}

Row processorTypeRow(const ProcessorInfo &info)
{
    return row(QStringLiteral("CPU typ:"),
               processorDescription(info.architecture, info.level, info.revision));
}

Row screenRow(const ScreenMode &mode)
{
    return row(QStringLiteral("Rozdzielczość:"), formatScreen(mode));
}

Row ramRow(const MemoryStatus &memory)
{
    return row(QStringLiteral("Pamięć RAM:"), formatKb(memory.totalPhysical >> 10));
}

QVector<Row> versionRows(const VersionInfo &version)
{
    QString kind;
    switch (version.platformId) {
    case 0: kind = QStringLiteral("Win32s on Windows 3.1"); break;
    case 1: kind = QStringLiteral("Windows 95/98"); break;
    case 2: kind = QStringLiteral("Windows NT"); break;
    default: break;
    }
    return {row(QStringLiteral("Wersja Windows:"), QStringLiteral("%1.%2 (Budowa %3)")
                                                       .arg(version.major)
                                                       .arg(version.minor)
                                                       .arg(version.build & 0xFFFF)),
            row(QStringLiteral("Windows typ:"), kind)};
}

Row pageFileRow(const MemoryStatus &memory)
{
    return row(QStringLiteral("Rozmiar pliku wymiany:"), formatMb(memory.totalPageFile >> 20));
}

Row windowsFolderRow(const QString &folder)
{
    return row(QStringLiteral("Katalog Windows:"), folder);
}

Row systemFolderRow(const QString &folder)
{
    return row(QStringLiteral("Katalog systemowy:"), folder);
}

int driveIcon(DriveType type)
{
    switch (type) {
    case DriveType::Removable: return IconRemovable;
    case DriveType::Fixed: return IconFixed;
    case DriveType::RamDisk: return IconFixed;
    case DriveType::Network: return IconNetwork;
    case DriveType::CdRom: return IconCdRom;
    case DriveType::Unknown: break;
    }
    return -1;
}

Row driveRow(const DriveRoot &drive, const VolumeInfo &volume, const std::optional<DiskSpace> &space)
{
    Row r{drive.name + QLatin1Char(' ') + volume.label, {volume.fileSystem}, driveIcon(drive.type)};
    if (space) {
        r.values << formatMb(space->totalBytes / 1048576) << formatMb(space->freeBytes / 1048576);
    }
    return r;
}

Row environmentRow(const QString &entry)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return row(entry, QString());
    return row(entry.left(equals), entry.mid(equals + 1));
}

QVector<Row> memoryRows(const MemoryStatus &memory, const QLocale &locale)
{
    const quint32 load = qMin<quint32>(memory.memoryLoad, 100);
    return {row(QStringLiteral("Całkowita pamięć operacyjna RAM:"),
                formatGroupedKb((memory.totalPhysical + 512) / 1024, locale)),
            row(QStringLiteral("Zajęte zasoby pamięci operacyjnej RAM:"), formatPercent(load)),
            row(QStringLiteral("Wolne zasoby pamięci operacyjnej RAM:"),
                QString::number(100 - load) + QLatin1Char('%'))};
}

} // namespace hardlook
