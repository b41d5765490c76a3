// How fast the results viewer and filter are on large results files: a file of 10 000,
// 100 000 and 1 000 000 generated records (Polish names, every test, series and the game) is
// opened in the viewer, sorted by each column and filtered by user, grade and test.
// Targets: 100 000 records shown in under 0.5 s and sorted in under 0.3 s; 1 000 000 shown in
// under 3 s with under 600 MB peak memory. Prints the figures; asserts nothing.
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
#include <QTableView>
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
void generate(const QString &path, int count)
{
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
        lines << QStringLiteral("%1 %2").arg(QString::fromUtf8(FirstNames[random.bounded(16)]),
                                             QString::fromUtf8(Surnames[random.bounded(18)]))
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

int runOne(int count)
{
    TestEnvironment env;
    generate(env.path("Wyniki.ovw"), count);
    const double megabytes = double(QFile(env.path("Wyniki.ovw")).size()) / (1024 * 1024);
    PermanentWindows windows;
    settings().setUsers({QStringLiteral("Łukasz Wójcik")});
    mainWindow()->resize(1280, 800);
    mainWindow()->show();
    QApplication::processEvents();
    std::printf("%d records (%.1f MB file)\n", count, megabytes);

    QElapsedTimer t;
    t.start();
    mainWindow()->showResults();
    auto *viewer = mainWindow()->findChild<ResultsViewer *>();
    viewer->table->viewport()->repaint();
    QApplication::processEvents();
    std::printf("  read and show the viewer:  %.3f s (%d rows)\n", seconds(t), viewer->model().rowCount());

    for (int c = 0; c < ResultStore::ColumnCount; ++c) {
        t.restart();
        viewer->sortByColumn(c);
        viewer->table->viewport()->repaint();
        std::printf("  sort by %-15s  %.3f s\n", qPrintable(ResultsTableModel::captions().at(c) + QLatin1Char(':')),
                    seconds(t));
    }

    t.restart();
    ResultStore raw;
    raw.load(env.path("Wyniki.ovw"));
    std::printf("  filter reads the file:     %.3f s\n", seconds(t));
    const struct
    {
        const char *name;
        ResultsFilter::Kind kind;
        QString entry;
    } filters[] = {{"user", ResultsFilter::Kind::User, QStringLiteral("Łukasz Wójcik")},
                   {"grade", ResultsFilter::Kind::Grade, QStringLiteral("Bardzo dobry")},
                   {"test", ResultsFilter::Kind::Test, QStringLiteral("Test: Różne - Flagi państw Cz. 1")}};
    for (const auto &f : filters) {
        t.restart();
        const std::vector<int> rows = ResultsFilter::matching(raw, f.kind, f.entry);
        ResultsFilter::writeTmp(raw, rows);
        std::printf("  filter by %-6s + tmp.ovw: %.3f s (%d records)\n", f.name, seconds(t), int(rows.size()));
    }
    viewer->closeViewer();
    std::printf("  peak memory:               %ld MB\n", peakMegabytes());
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
