// How fast the results viewer and filter are on large results files: a file of 10 000,
// 100 000 and 1 000 000 generated records (Polish names, one pupil name per ten records up to
// 100 000 different names, every test, series and the game) is opened in the viewer, sorted by
// each column, handed to the filter window and filtered by user, grade and test.
// Targets at 1 000 000 records: opening within 4 times `wc -l` of the same file, each sort
// within 0.2 s, the filter window reading nothing again, peak memory within 2.5 times the
// file's size. Prints the figures beside `wc -l`; asserts nothing.
//
// Each size runs in a process of its own, so that its peak memory is its own:
//   bench_results                  all three sizes
//   bench_results --records N      one size

#include "doubles.h"

#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "results/resultsfilter.h"
#include "results/resultstore.h"
#include "results/resultsviewer.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {
long peakMegabytes()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
#else
    return -1;
#endif
}

const char *const FirstNames[] = {"Anna", "Jan", "Zofia", "Łukasz", "Małgorzata", "Piotr", "Agnieszka", "Paweł",
                                  "Katarzyna", "Michał", "Żaneta", "Krzysztof", "Ewa", "Tomasz", "Joanna", "Józef"};
const char *const Surnames[] = {"Nowak", "Kowalski", "Wiśniewska", "Wójcik", "Kamińska", "Lewandowski", "Zieliński",
                                "Szymańska", "Woźniak", "Dąbrowski", "Kozłowska", "Jankowski", "Mazur", "Krawczyk",
                                "Piotrowska", "Grabowski", "Żak", "Ślusarczyk"};
const char *const Grades[] = {"Celujący (6)", "Bardzo dobry plus (5+)", "Bardzo dobry (5)", "Dobry plus (4+)",
                              "Dobry (4)", "Dostateczny (3)", "Dostateczny minus (3-)", "Mierny (2)",
                              "Niedostateczny (1)"};

// Writes a results file of `count` records, streamed in pieces.
int distinctNames(int count)
{
    return std::min(count / 10, 100000);
}

void generate(const QString &path, int count)
{
    const int names = distinctNames(count);
    QStringList titles;
    for (const TestEntry &t : Catalogue::tests())
        titles << t.titleText();
    titles << QStringLiteral("Test: Wszystko o Polsce") << QStringLiteral("Test: Odgadnij miejsce na ziemi");
    QRandomGenerator random(2026);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const int tasks = 1 + int(random.bounded(17));
        const int good = int(random.bounded(tasks + 1));
        const int pupil = int(random.bounded(names));
        lines << QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(FirstNames[pupil % 16]),
                                                QString::fromUtf8(Surnames[(pupil / 16) % 18]))
                     .arg(pupil / (16 * 18) + 1)
              << titles.at(int(random.bounded(titles.size())))
              << QStringLiteral("%1 min %2 sek").arg(random.bounded(20)).arg(random.bounded(60))
              << QString::number(tasks) << QString::number(good) << QString::number(tasks - good)
              << QString::fromUtf8(Grades[random.bounded(9)]);
        if (lines.size() >= 70000 || i + 1 == count) {
            f.write(TextFile::joinLines(lines));
            lines.clear();
        }
    }
}

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Processor time of the whole process so far (every thread), in seconds.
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

// The machine's load over the last minute (other programs competing for the cores).
QByteArray loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0) : QByteArray("?");
}

// The best of three runs of `wc -l` on the file, in seconds; -1 without wc.
double wcSeconds(const QString &path)
{
    const QString wc = QStandardPaths::findExecutable(QStringLiteral("wc"));
    if (wc.isEmpty())
        return -1;
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(wc, {QStringLiteral("-l"), path});
        p.waitForFinished(-1);
        const double s = seconds(t);
        best = best < 0 ? s : std::min(best, s);
    }
    return best;
}

int runOne(int count)
{
    TestEnvironment env;
    const QString file = env.path("Wyniki.ovw");
    generate(file, count);
    const double megabytes = double(QFile(file).size()) / (1024 * 1024);
    PermanentWindows windows;
    settings().setUsers({QStringLiteral("Łukasz Wójcik 1")});
    mainWindow()->resize(1280, 800);
    mainWindow()->show();
    QApplication::processEvents();
    const long baseMegabytes = peakMegabytes();
    std::printf("%d records (%.1f MB file, %d different names; load average %s on %d cores)\n", count, megabytes,
                distinctNames(count), loadAverage().constData(), QThread::idealThreadCount());
    const double wc = wcSeconds(file); // also brings the file into the disk cache, as for the viewer
    std::printf("  wc -l of the same file:    %.3f s\n", wc);

    QElapsedTimer t;
    {
        t.start();
        const double cpu = cpuSeconds();
        ResultStore alone;
        alone.load(file);
        std::printf("  read the records alone:    %.3f s (%.1f x wc -l; processor time %.3f s)\n", seconds(t),
                    wc > 0 ? seconds(t) / wc : 0.0, cpuSeconds() - cpu);
    } // let go: the viewer reads the file itself
    t.restart();
    mainWindow()->showResults();
    auto *viewer = mainWindow()->findChild<ResultsViewer *>();
    viewer->table->viewport()->repaint();
    QApplication::processEvents();
    const double open = seconds(t);
    std::printf("  read and show the viewer:  %.3f s (%d rows; %.1f x wc -l)\n", open, viewer->model().rowCount(),
                wc > 0 ? open / wc : 0.0);

    for (int c = 0; c < ResultStore::ColumnCount; ++c) {
        t.restart();
        const double cpu = cpuSeconds();
        viewer->sortByColumn(c);
        viewer->table->viewport()->repaint();
        const double first = seconds(t);
        const double firstCpu = cpuSeconds() - cpu;
        t.restart();
        viewer->sortByColumn(c);
        viewer->table->viewport()->repaint();
        std::printf("  sort by %-15s  %.3f s (processor time %.3f s; again: %.3f s)\n",
                    qPrintable(ResultsTableModel::captions().at(c) + QLatin1Char(':')), first, firstCpu, seconds(t));
    }

    // "Filtruj wyniki...": the viewer closes and the filter window takes its records.
    t.restart();
    ResultStore::keepForNextLoad(viewer->model().store());
    const QByteArray *viewed = &viewer->model().store().bytes();
    ResultStore raw;
    raw.load(file);
    std::printf("  filter window's records:   %.3f s (%s)\n", seconds(t),
                &raw.bytes() == viewed || raw.bytes().constData() == viewed->constData() ? "the viewer's, no second read"
                                                                                          : "read again");
    const struct
    {
        const char *name;
        ResultsFilter::Kind kind;
        QString entry;
    } filters[] = {{"user", ResultsFilter::Kind::User, QStringLiteral("Łukasz Wójcik 1")},
                   {"grade", ResultsFilter::Kind::Grade, QStringLiteral("Bardzo dobry")},
                   {"test", ResultsFilter::Kind::Test, QStringLiteral("Test: Różne - Flagi państw Cz. 1")}};
    for (const auto &f : filters) {
        t.restart();
        const std::vector<int> rows = ResultsFilter::matching(raw, f.kind, f.entry);
        ResultsFilter::writeTmp(raw, rows);
        std::printf("  filter by %-6s + tmp.ovw: %.3f s (%d records)\n", f.name, seconds(t), int(rows.size()));
    }
    viewer->closeViewer();
    const long peak = peakMegabytes();
    std::printf("  peak memory:               %ld MB (%.2f x the file; %ld MB before opening the viewer)\n", peak,
                double(peak) / std::max(megabytes, 1.0), baseMegabytes);
    std::fflush(stdout);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--records") == 0)
        return runOne(QByteArray(argv[2]).toInt());
    for (const char *count : {"10000", "100000", "1000000"}) {
        QProcess one;
        one.setProcessChannelMode(QProcess::ForwardedChannels);
        one.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--records"), QString::fromLatin1(count)});
        one.waitForFinished(-1);
    }
    return 0;
}
