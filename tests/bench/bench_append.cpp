// How the cost of appending a result depends on the size of the results file: 200 records
// appended one by one (each checked, written and flushed to the disk) to an empty file and to
// a file of 1 000 000 records; then the same 200 records appended together in one write.
// Target: the large file costs at most 1.5 times the empty one. Prints the figures; asserts
// nothing. Three rounds, alternating, so that a busy disk weighs on both alike.

#include "platform/textfile.h"
#include "results/resultsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
ResultRecord sample(int id)
{
    return {QStringLiteral("Uczeń %1 Wiśniewska").arg(id), QStringLiteral("Test: Polska - Największe miasta"),
            QStringLiteral("2 min 5 sek"), QStringLiteral("17"), QStringLiteral("15"), QStringLiteral("2"),
            QStringLiteral("Dobry plus (4+)")};
}

double cpuSeconds()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#else
    return 0;
#endif
}

struct Cost
{
    double seconds = 0;
    double cpu = 0;
};

Cost appendOneByOne(const QString &file, int first)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    for (int i = 0; i < 200; ++i)
        ResultsFile::appendTo(file, sample(first + i));
    return {double(t.nsecsElapsed()) / 1e9, cpuSeconds() - cpu};
}

Cost appendTogether(const QString &file, int first)
{
    QList<ResultRecord> records;
    for (int i = 0; i < 200; ++i)
        records << sample(first + i);
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    ResultsFile::appendAllTo(file, records);
    return {double(t.nsecsElapsed()) / 1e9, cpuSeconds() - cpu};
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("duzy.ovw"));
    {
        QFile f(large);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray block;
        for (int i = 0; i < 10000; ++i)
            block += TextFile::joinLines(sample(i).lines());
        for (int i = 0; i < 100; ++i)
            f.write(block);
    }
    std::printf("200 appends, each checked, written and flushed (large file: 1 000 000 records, %.1f MB)\n",
                double(QFile(large).size()) / (1024 * 1024));
    Cost emptyTotal;
    Cost largeTotal;
    for (int round = 1; round <= 3; ++round) {
        const QString empty = dir.filePath(QStringLiteral("pusty%1.ovw").arg(round));
        const Cost e = appendOneByOne(empty, round * 1000);
        const Cost l = appendOneByOne(large, round * 1000);
        emptyTotal.seconds += e.seconds;
        emptyTotal.cpu += e.cpu;
        largeTotal.seconds += l.seconds;
        largeTotal.cpu += l.cpu;
        std::printf("  round %d: empty file %.3f s (processor %.3f s), large file %.3f s (processor %.3f s)\n", round,
                    e.seconds, e.cpu, l.seconds, l.cpu);
    }
    std::printf("  large / empty: %.2f in time, %.2f in processor time (goal: at most 1.5)\n",
                largeTotal.seconds / emptyTotal.seconds, largeTotal.cpu / std::max(emptyTotal.cpu, 1e-6));
    const Cost together = appendTogether(large, 9000);
    std::printf("  the same 200 records in one write and one flush: %.4f s (processor %.4f s)\n", together.seconds,
                together.cpu);
    return 0;
}
