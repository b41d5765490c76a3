// The rows of the five tabs built from fixed answers, their formats, the collection order with
// its guard, and the printed report.
#include "collection.h"
#include "fakesystem.h"
#include "report.h"
#include "rows.h"

#include <QtTest>

using namespace hardlook;

namespace hardlook {
// Rows in failure messages.
char *toString(const Row &row)
{
    return QTest::toString(QStringLiteral("{%1 | %2 | icon %3}")
                               .arg(row.caption, row.values.join(QStringLiteral(" | ")))
                               .arg(row.icon));
}
} // namespace hardlook

namespace {
const QLocale Polish(QLocale::Polish, QLocale::Poland);
const QChar Nbsp(0x00A0);
} // namespace

class TestRows : public QObject
{
    Q_OBJECT
private slots:
    void screenColours_data();
    void screenColours();
    void memoryFormats_data();
    void memoryFormats();
    void clockRate_data();
    void clockRate();
    void processorDescription_data();
    void processorDescription();
    void environmentEntry_data();
    void environmentEntry();
    void versionRows_data();
    void versionRows();
    void driveRows();
    void collectionOrder();
    void failedQueriesLeaveRowsOut();
    void exceptionKeepsRowsSoFar_data();
    void exceptionKeepsRowsSoFar();
    void report();
};

void TestRows::screenColours_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("32 bits") << 32 << "1920x1080, 32-bits(4294967296 kolorów)";
    QTest::newRow("24 bits") << 24 << "1920x1080, 24-bits(16777216 kolorów)";
    QTest::newRow("16 bits") << 16 << "1920x1080, 16-bits(65536 kolorów)";
    QTest::newRow("8 bits") << 8 << "1920x1080, 8-bits(256 kolorów)";
}

void TestRows::screenColours()
{
    QFETCH(int, bits);
    QFETCH(QString, expected);
    QCOMPARE(screenRow(ScreenMode{1920, 1080, bits}), (Row{"Rozdzielczość:", {expected}}));
}

void TestRows::memoryFormats_data()
{
    QTest::addColumn<quint64>("totalBytes");
    QTest::addColumn<quint32>("load");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("ramKb");   // "Pamięć RAM:"
    QTest::addColumn<QString>("totalKb"); // "Całkowita pamięć operacyjna RAM:"
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("free");
    const quint64 gib = quint64(1) << 30;
    QTest::newRow("8 GB, Polish") << 8 * gib << 37u << Polish << "8388608 KB"
                                  << QString("8" + QString(Nbsp) + "388" + QString(Nbsp) + "608 KB") << "37%" << "63%";
    QTest::newRow("8 GB, C") << 8 * gib << 37u << QLocale::c() << "8388608 KB" << "8,388,608 KB"
                             << "37%" << "63%";
    // Total in bytes shifted right by 10 for the hardware tab, rounded for the memory tab.
    QTest::newRow("odd size") << quint64(1023 * 1024 + 1000) << 100u << QLocale::c() << "1023 KB"
                              << "1,024 KB" << "100%" << "0%";
    // Beyond what a 32-bit "%d" holds.
    QTest::newRow("4 TB") << 4096 * gib << 0u << QLocale::c() << "4294967296 KB"
                          << "4,294,967,296 KB" << "0%" << "100%";
    QTest::newRow("under a thousand") << quint64(999 * 1024) << 5u << Polish << "999 KB" << "999 KB"
                                      << "5%" << "95%";
}

void TestRows::memoryFormats()
{
    QFETCH(quint64, totalBytes);
    QFETCH(quint32, load);
    QFETCH(QLocale, locale);
    QFETCH(QString, ramKb);
    QFETCH(QString, totalKb);
    QFETCH(QString, used);
    QFETCH(QString, free);
    const MemoryStatus memory{totalBytes, load, quint64(3) << 20};
    QCOMPARE(ramRow(memory), (Row{"Pamięć RAM:", {ramKb}}));
    QCOMPARE(memoryRows(memory, locale),
             (QVector<Row>{{"Całkowita pamięć operacyjna RAM:", {totalKb}},
                           {"Zajęte zasoby pamięci operacyjnej RAM:", {used}},
                           {"Wolne zasoby pamięci operacyjnej RAM:", {free}}}));
    QCOMPARE(pageFileRow(memory), (Row{"Rozmiar pliku wymiany:", {"3 MB"}}));
}

void TestRows::clockRate_data()
{
    QTest::addColumn<double>("mhz");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Polish decimal comma") << 2893.437216 << Polish << "2893,437216 MHz";
    QTest::newRow("C decimal point") << 1996.25 << QLocale::c() << "1996.25 MHz";
    QTest::newRow("whole") << 3000.0 << Polish << "3000 MHz";
    QTest::newRow("15 digits, no grouping") << 12345.678901234567 << Polish << "12345,6789012346 MHz";
}

void TestRows::clockRate()
{
    QFETCH(double, mhz);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(clockRow(mhz, locale), (Row{"Częstotliwość taktowania procesora:", {expected}}));
}

void TestRows::processorDescription_data()
{
    QTest::addColumn<int>("architecture");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("80386") << 0 << 3 << 0x0102 << "Intel 80386, stepping level B, stepping 2";
    QTest::newRow("80486") << 0 << 4 << 0x050B << "Intel 80486, stepping level F, stepping B";
    QTest::newRow("Pentium") << 0 << 5 << 0x0204 << "Intel Pentium, model number 2, stepping 4";
    QTest::newRow("Pentium II") << 0 << 6 << 0x9E0A << "Intel Pentium II, model number 9E, stepping A";
    QTest::newRow("Pentium III") << 0 << 7 << 0x0801 << "Intel Pentium III, model number 8, stepping 1";
    QTest::newRow("Pentium IV") << 0 << 8 << 0x1FF0 << "Intel Pentium IV, model number 1F, stepping F0";
    QTest::newRow("Pentium V") << 0 << 9 << 0x0000 << "Intel Pentium V, model number 0, stepping 0";
    QTest::newRow("level 2") << 0 << 2 << 0x0102 << "Intel";
    QTest::newRow("level 23") << 0 << 23 << 0x3100 << "Intel";
    QTest::newRow("MIPS") << 1 << 4 << 0x0102 << "MIPS";
    QTest::newRow("Alpha") << 2 << 0 << 0 << "Alpha";
    QTest::newRow("PPC") << 3 << 0 << 0 << "PPC";
    QTest::newRow("SHX") << 4 << 0 << 0 << "SHX";
    QTest::newRow("ARM, level ignored") << 5 << 6 << 0x9E0A << "ARM";
    QTest::newRow("IA64") << 6 << 0 << 0 << "IA64";
    QTest::newRow("Alpha64") << 7 << 0 << 0 << "Alpha64";
    QTest::newRow("MSIL") << 8 << 0 << 0 << "MSIL";
    QTest::newRow("9") << 9 << 6 << 0 << "";
    QTest::newRow("unknown") << -1 << 6 << 0 << "";
}

void TestRows::processorDescription()
{
    QFETCH(int, architecture);
    QFETCH(int, level);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QCOMPARE(hardlook::processorDescription(architecture, level, revision), expected);
}

void TestRows::environmentEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("value");
    QTest::newRow("drive folder") << "=C:=C:\\" << "" << "C:=C:\\";
    QTest::newRow("plain") << "TEMP=C:\\TEMP" << "TEMP" << "C:\\TEMP";
    QTest::newRow("= in the value") << "OPTS=a=b" << "OPTS" << "a=b";
    QTest::newRow("empty value") << "EMPTY=" << "EMPTY" << "";
    QTest::newRow("no =") << "LONELY" << "LONELY" << "";
}

void TestRows::environmentEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, caption);
    QFETCH(QString, value);
    QCOMPARE(environmentRow(entry), (Row{caption, {value}}));
}

void TestRows::versionRows_data()
{
    QTest::addColumn<quint32>("platform");
    QTest::addColumn<QString>("kind");
    QTest::newRow("Win32s") << 0u << "Win32s on Windows 3.1";
    QTest::newRow("95/98") << 1u << "Windows 95/98";
    QTest::newRow("NT") << 2u << "Windows NT";
    QTest::newRow("other") << 3u << "";
}

void TestRows::versionRows()
{
    QFETCH(quint32, platform);
    QFETCH(QString, kind);
    // The build number is the low 16 bits.
    const VersionInfo version{4, 10, (4u << 24) | (10u << 16) | 2222u, platform};
    QCOMPARE(hardlook::versionRows(version),
             (QVector<Row>{{"Wersja Windows:", {"4.10 (Budowa 2222)"}}, {"Windows typ:", {kind}}}));
}

void TestRows::driveRows()
{
    const DriveRoot fixed{"C:\\", "C:", DriveType::Fixed};
    QCOMPARE(driveRow(fixed, {"SYSTEM", "NTFS"}, DiskSpace{(quint64(476) << 30) + 1048575, quint64(5) << 20}),
             (Row{"C: SYSTEM", {"NTFS", "487424 MB", "5 MB"}, IconFixed}));
    QCOMPARE(driveRow({"A:\\", "A:", DriveType::Removable}, {}, std::nullopt),
             (Row{"A: ", {""}, IconRemovable}));
    QCOMPARE(driveIcon(DriveType::CdRom), int(IconCdRom));
    QCOMPARE(driveIcon(DriveType::Network), int(IconNetwork));
    QCOMPARE(driveIcon(DriveType::RamDisk), int(IconFixed));
    QCOMPARE(driveIcon(DriveType::Unknown), -1);
}

void TestRows::collectionOrder()
{
    FakeSystem system;
    const Collection c = collect(system, Polish);
    // The clock rate measured on the fake clock, in the Polish form.
    QCOMPARE(c.hardware.size(), 5);
    QCOMPARE(c.hardware[0].caption, QString("Częstotliwość taktowania procesora:"));
    QVERIFY2(c.hardware[0].values[0].startsWith("2893,43") && c.hardware[0].values[0].endsWith(" MHz"),
             qPrintable(c.hardware[0].values[0]));
    QCOMPARE(c.hardware.mid(1),
             (QVector<Row>{{"Liczba procesorów:", {"4"}},
                           {"CPU typ:", {"Intel Pentium II, model number 9E, stepping A"}},
                           {"Rozdzielczość:", {"1920x1080, 32-bits(4294967296 kolorów)"}},
                           {"Pamięć RAM:", {"8388608 KB"}}}));
    QCOMPARE(c.system, (QVector<Row>{{"Wersja Windows:", {"10.0 (Budowa 19045)"}},
                                     {"Windows typ:", {"Windows NT"}},
                                     {"Rozmiar pliku wymiany:", {"12288 MB"}},
                                     {"Katalog Windows:", {"C:\\WINDOWS"}},
                                     {"Katalog systemowy:", {"C:\\WINDOWS\\system32"}}}));
    // Each drive shows its own sizes; one whose size cannot be read shows 0 MB; removable,
    // optical and network drives are listed untouched.
    QCOMPARE(c.drives, (QVector<Row>{{"A: ", {""}, IconRemovable},
                                     {"C: SYSTEM", {"NTFS", "487424 MB", "122880 MB"}, IconFixed},
                                     {"D: ", {""}, IconCdRom},
                                     {"E: DANE", {"FAT32", "0 MB", "0 MB"}, IconFixed},
                                     {"Z: ", {""}, IconNetwork}}));
    QVERIFY(!system.touched.contains("A:\\"));
    QVERIFY(!system.touched.contains("D:\\"));
    QVERIFY(!system.touched.contains("Z:\\"));
    QCOMPARE(c.environment, (QVector<Row>{{"", {"C:=C:\\"}},
                                          {"Path", {"C:\\WINDOWS;C:\\WINDOWS\\system32"}},
                                          {"TEMP", {"C:\\TEMP"}}}));
    QCOMPARE(c.memory.size(), 3);
}

void TestRows::failedQueriesLeaveRowsOut()
{
    FakeSystem system;
    system.windowsVersion.reset();
    system.windowsDir.reset();
    system.systemDir.reset();
    system.memory.reset();
    system.clock.cycleCounter = false;
    const Collection c = collect(system, Polish);
    QCOMPARE(c.hardware.size(), 3);
    QCOMPARE(c.hardware[0].caption, QString("Liczba procesorów:"));
    QVERIFY(c.system.isEmpty());
    QVERIFY(c.memory.isEmpty());
    QCOMPARE(c.drives.size(), 5);
}

void TestRows::exceptionKeepsRowsSoFar_data()
{
    QTest::addColumn<QString>("throwAt");
    QTest::addColumn<int>("hardware");
    QTest::addColumn<int>("system");
    QTest::addColumn<int>("drives");
    QTest::addColumn<int>("environment");
    QTest::newRow("processor") << "processor" << 0 << 0 << 0 << 0;
    QTest::newRow("screen") << "screen" << 3 << 0 << 0 << 0;
    QTest::newRow("version") << "version" << 5 << 0 << 0 << 0;
    QTest::newRow("folders") << "folders" << 5 << 3 << 0 << 0;
    QTest::newRow("drives") << "drives" << 5 << 5 << 0 << 0;
    QTest::newRow("environment") << "environment" << 5 << 5 << 5 << 0;
}

void TestRows::exceptionKeepsRowsSoFar()
{
    QFETCH(QString, throwAt);
    FakeSystem system;
    system.throwAt = throwAt;
    const Collection c = collect(system, Polish);
    QTEST(int(c.hardware.size()), "hardware");
    QTEST(int(c.system.size()), "system");
    QTEST(int(c.drives.size()), "drives");
    QTEST(int(c.environment.size()), "environment");
    QCOMPARE(c.memory.size(), 3); // gathered before the guard
}

void TestRows::report()
{
    Collection c;
    c.hardware = {{"Liczba procesorów:", {"2"}}, {"CPU typ:", {"Intel"}}};
    c.system = {{"Rozmiar pliku wymiany:", {"0 MB"}}};
    c.drives = {{"C: SYSTEM", {"NTFS", "100 MB", "40 MB"}, IconFixed}, {"A: ", {""}, IconRemovable}};
    c.environment = {{"", {"C:=C:\\"}}, {"TEMP", {"C:\\TEMP"}}};
    c.memory = {{"Zajęte zasoby pamięci operacyjnej RAM:", {"5%"}}};
    const QString expected = QStringLiteral(
        "  Informacje o Twoim systemie komputerowym\n"
        "  Sprzęt:\n"
        "  Liczba procesorów: 2\n"
        "  CPU typ: Intel\n"
        "  System:\n"
        "  Rozmiar pliku wymiany: 0 MB\n"
        "  Dyski:\n"
        "  C: SYSTEM\n"
        "  NTFS\n100 MB\n40 MB\n"
        "  A: \n"
        "  \n"
        "  Zmienne systemowe:\n"
        "   C:=C:\\\n"
        "  TEMP C:\\TEMP\n"
        "  Pamięć operacyjna:\n"
        "  Zajęte zasoby pamięci operacyjnej RAM: 5%\n"
        "  -----------------------------------------------------\n");
    const QString text = buildReport(c);
    QVERIFY2(text.startsWith(expected), qPrintable(text));
    const QStringList rest = text.mid(expected.size()).split('\n');
    QCOMPARE(rest.size(), 2); // one closing line
    QVERIFY(rest[0].startsWith("  ") && rest[0].size() > 2);
    QVERIFY(rest[1].isEmpty());
}

QTEST_APPLESS_MAIN(TestRows)
#include "tst_rows.moc"
