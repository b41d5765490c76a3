// The clock-rate measurement: exact on simulated clocks (fine and coarse ticks, a tick count
// wrapping past 2^32), and on this computer close to the rate the system reports.
#include "clockrate.h"
#include "fakesystem.h"
#include "systemqueries.h"

#include <QtTest>

#ifdef Q_OS_LINUX
#include "perfcycles.h"
#endif

using namespace hardlook;

namespace {

// Test side reading of the rate the system reports, in MHz: the nominal rate where the
// frequency driver tells it, otherwise /proc/cpuinfo where there is no frequency driver (a
// virtual machine reports its nominal rate there). Zero when nothing comparable is reported.
double reportedRate(QString *source)
{
    const QString cpufreq = QStringLiteral("/sys/devices/system/cpu/cpu0/cpufreq/");
    const auto readKhz = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toDouble() / 1000.0 : 0.0;
    };
    if (const double base = readKhz(cpufreq + "base_frequency"); base > 0) {
        *source = "cpufreq base_frequency";
        return base;
    }
    if (QFileInfo::exists(cpufreq)) {
        QFile driver(cpufreq + "scaling_driver");
        if (driver.open(QIODevice::ReadOnly) && driver.readAll().trimmed() == "acpi-cpufreq") {
            *source = "cpufreq cpuinfo_max_freq (acpi-cpufreq)";
            return readKhz(cpufreq + "cpuinfo_max_freq");
        }
        // Other drivers report the current or the turbo rate, not the counter's.
        return 0;
    }
    QFile cpuinfo("/proc/cpuinfo");
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
        if (line.startsWith("cpu MHz")) {
            *source = "/proc/cpuinfo cpu MHz";
            return line.mid(line.indexOf(':') + 1).trimmed().toDouble();
        }
    }
    return 0;
}

// A clock made of the system's tick count and another cycle counter.
class TicksAndCounter : public ClockSource
{
public:
    TicksAndCounter(ClockSource &ticks, std::function<quint64()> counter)
        : m_ticks(ticks), m_counter(std::move(counter)) {}
    quint32 tickCount() override { return m_ticks.tickCount(); }
    bool hasCycleCounter() override { return true; }
    quint64 cycleCount() override { return m_counter(); }

private:
    ClockSource &m_ticks;
    std::function<quint64()> m_counter;
};

// Measures with the clock and compares with the reported rate: within the given share below
// and above it.
void compareWithReported(ClockSource &clock, double below, double above)
{
    QString source;
    const double reported = reportedRate(&source);
    if (reported <= 0)
        QSKIP("This computer reports no rate comparable with the cycle counter's");
    const std::optional<double> measured = measureClockRate(clock);
    QVERIFY(measured);
    qInfo("measured %.3f MHz, %s reports %.3f MHz", *measured, qPrintable(source), reported);
    QVERIFY2(*measured >= reported * (1 - below) && *measured <= reported * (1 + above),
             qPrintable(QString("measured %1 MHz, reported %2 MHz").arg(*measured).arg(reported)));
}

} // namespace

class TestClockRate : public QObject
{
    Q_OBJECT
private slots:
    void simulated_data();
    void simulated();
    void withoutCycleCounter();
    void timeStampCounter();
    void performanceCounter();
};

void TestClockRate::simulated_data()
{
    QTest::addColumn<quint32>("startTick");
    QTest::addColumn<quint32>("tickStepMs");
    QTest::addColumn<double>("mhz");
    QTest::newRow("1 ms ticks") << 5000u << 1u << 2893.437216;
    QTest::newRow("16 ms ticks") << 5000u << 16u << 733.0;
    QTest::newRow("ticks wrap during the second") << 0xFFFFFFFFu - 400u << 1u << 3400.5;
    QTest::newRow("end of the second past 2^32") << 0xFFFFFFFFu - 998u << 16u << 1200.0;
}

void TestClockRate::simulated()
{
    QFETCH(quint32, startTick);
    QFETCH(quint32, tickStepMs);
    QFETCH(double, mhz);
    FakeClock clock;
    clock.startTick = startTick;
    clock.tickStepMs = tickStepMs;
    clock.mhz = mhz;
    const std::optional<double> measured = measureClockRate(clock);
    QVERIFY(measured);
    // Reads cost 0.1 ms of the simulated time: within 0.05 % of the true rate.
    QVERIFY2(qAbs(*measured - mhz) <= mhz * 0.0005, qPrintable(QString::number(*measured)));
    // About one second of spinning, not cut short and not much longer.
    QVERIFY2(clock.nowUs >= 1.0e6 && clock.nowUs <= 1.0e6 + 2 * tickStepMs * 1000.0 + 1000.0,
             qPrintable(QString::number(clock.nowUs)));
}

void TestClockRate::withoutCycleCounter()
{
    FakeClock clock;
    clock.cycleCounter = false;
    QVERIFY(!measureClockRate(clock));
    QCOMPARE(clock.nowUs, 0.0); // no second spent spinning
}

void TestClockRate::timeStampCounter()
{
    const std::unique_ptr<SystemQueries> system = SystemQueries::createNative();
    if (!system->hasCycleCounter())
        QSKIP("No cycle counter readable on this computer");
    // The time-stamp counter runs at the nominal rate: within 10 %.
    compareWithReported(*system, 0.10, 0.10);
}

void TestClockRate::performanceCounter()
{
#ifndef Q_OS_LINUX
    QSKIP("The kernel's performance counters are Linux only");
#else
    // The counter used where there is no time-stamp counter, tried here where it is available.
    PerfCycleCounter counter;
    if (!counter.isAvailable())
        QSKIP("No hardware cycle counter in the kernel's performance counters here");
    const std::unique_ptr<SystemQueries> system = SystemQueries::createNative();
    TicksAndCounter clock(*system, [&counter] { return counter.read(); });
    // It counts the cycles this thread ran at the processor's current rate (turbo included,
    // time taken by other programs excluded): the right order of size is what can be checked.
    compareWithReported(clock, 0.5, 1.0);
#endif
}

QTEST_APPLESS_MAIN(TestClockRate)
#include "tst_clockrate.moc"
