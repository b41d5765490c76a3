// Orbivo's memory: its resident size 3 s after start beside a bare QMainWindow sized to the
// screen (target: at most 15 MB more), and the resident size of the program while the game, the
// wizard, the results viewer and a map test are opened and closed 50 times each (target: no
// growth). Runs on the platform given in QT_QPA_PLATFORM, else xcb when DISPLAY is set, else
// offscreen. Prints the figures; asserts nothing.
//
//   bench_memory            all of it (the bare window and Orbivo in processes of their own)
//   bench_memory --bare     only the bare window's size 3 s after start, in kB
//   bench_memory --cycles [game|wizard|viewer|test]   only the openings and closings (of one);
//                           BENCH_ROUNDS=N in the environment opens each N times instead of 50

#include "doubles.h"

#include "game/guessplacegame.h"
#include "quiz/maptestwindow.h"
#include "results/resultsfile.h"
#include "results/resultsviewer.h"
#include "selection/testwizard.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"
#include "platform/system.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

long rssKb(qint64 pid = 0)
{
    QFile status(pid ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

double mb(long kb)
{
    return kb / 1024.0;
}

void choosePlatform()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

// A bare QMainWindow sized to the screen, its size 3 s after start.
int runBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.show();
    QTimer::singleShot(3000, &app, [] {
        std::printf("%ld\n", rssKb());
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}

// A program's resident size 3 s after it was started; -1 when it did not run.
long sizeAfterStart(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return -1;
    long kb = -1;
    if (arguments.contains(QStringLiteral("--bare"))) {
        process.waitForFinished(15000);
        kb = process.readAllStandardOutput().trimmed().toLong();
    } else {
        QThread::msleep(3000);
        kb = process.state() == QProcess::Running ? rssKb(process.processId()) : -1;
        process.kill();
        process.waitForFinished(5000);
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return kb;
}

long median(QList<long> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

// The shipped files of the program in the temporary program folder (the game's photographs,
// the maps), and a results file of 200 records for the viewer.
void prepareProgramFolder(const TestEnvironment &env)
{
    QDirIterator it(QStringLiteral(ORBIVO_PROGRAM_DIR), QDir::Files);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString name = it.fileName();
        if (name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
            QFile::copy(file, env.path(name));
    }
    for (int i = 0; i < 200; ++i) {
        ResultRecord r{QStringLiteral("Uczeń %1").arg(i % 30), QStringLiteral("Test: Polska - miasta"),
                       QStringLiteral("3 min 12 sek"), QStringLiteral("17"), QString::number(10 + i % 8),
                       QString::number(7 - i % 8), QStringLiteral("dobry")};
        ResultsFile::appendTo(env.path(QStringLiteral("Wyniki.ovw")), r);
    }
}

void settle()
{
    QTest::qWait(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(10);
}

QWidget *activeChildWidget()
{
    QMdiSubWindow *sub = mainWindow()->mdi->activeSubWindow();
    if (!sub && !mainWindow()->mdi->subWindowList().isEmpty())
        sub = mainWindow()->mdi->subWindowList().constLast();
    return sub ? sub->widget() : nullptr;
}

bool openAndCloseGame()
{
    mainWindow()->guessPlace();
    settle();
    auto *game = qobject_cast<GuessPlaceGame *>(activeChildWidget());
    if (!game)
        return false;
    game->startGame(); // a photograph on show
    settle();
    game->stop();
    mainWindow()->closeActiveChild();
    settle();
    return !mainWindow()->hasChildWindow();
}

bool openAndCloseWizard()
{
    mainWindow()->openWizard();
    QTest::qWait(120); // grows in
    TestWizard *w = wizard();
    for (int page = 0; page < 3; ++page) {
        w->next();
        settle();
    }
    const bool shown = w->isVisible();
    w->closeWizard();
    settle();
    return shown && !w->isVisible();
}

bool openAndCloseViewer()
{
    mainWindow()->showResults();
    settle();
    if (!qobject_cast<ResultsViewer *>(activeChildWidget()))
        return false;
    mainWindow()->closeActiveChild();
    settle();
    return !mainWindow()->hasChildWindow();
}

bool openAndCloseTest()
{
    mainWindow()->launcher().launchByKey(QStringLiteral("miasta_polski"));
    settle();
    auto *test = qobject_cast<MapTestWindow *>(activeChildWidget());
    if (!test)
        return false;
    test->loadTick(); // the map and the markers, without the loading window's second
    settle();
    mainWindow()->closeActiveChild();
    settle();
    return !mainWindow()->hasChildWindow();
}

int runCycles(int argc, char *argv[], const QString &only)
{
    System::keepMemoryLean(); // as Orbivo's main() does
    QApplication app(argc, argv);
    TestEnvironment env;
    prepareProgramFolder(env);
    PermanentWindows windows;
    settings().setOpensWizardAtStart(false);
    mainWindow()->show();
    settle();

    struct Step
    {
        const char *name;
        bool (*run)();
    };
    const Step steps[] = {{"game", openAndCloseGame},
                          {"wizard", openAndCloseWizard},
                          {"viewer", openAndCloseViewer},
                          {"test", openAndCloseTest}};
    std::printf("Opening and closing the game, the wizard, the results viewer and a map test "
                "(RSS in MB after every 10 of each):\n");
    std::printf("  %-16s %8s\n", "openings", "RSS");
    std::printf("  %-16d %8.1f\n", 0, mb(rssKb()));
    std::fflush(stdout);
    const long start = rssKb();
    long after10 = -1;
    long last = -1;
    const int rounds = qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : 50;
    for (int round = 1; round <= rounds; ++round) {
        for (const Step &step : steps) {
            if (!only.isEmpty() && only != QLatin1String(step.name))
                continue;
            if (!step.run()) {
                std::printf("  the %s did not open or close in round %d\n", step.name, round);
                return 1;
            }
        }
        if (round % 10 == 0) {
            last = rssKb();
            if (round == 10)
                after10 = last;
            std::printf("  %-16d %8.1f\n", round, mb(last));
            std::fflush(stdout);
        }
    }
    std::printf("  growth from 10 to %d openings: %+.1f MB (from the start: %+.1f MB; target: none)\n", rounds,
                mb(last - after10), mb(last - start));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    choosePlatform();
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (args.contains(QStringLiteral("--bare")))
        return runBare(argc, argv);
    if (args.contains(QStringLiteral("--cycles")))
        return runCycles(argc, argv, args.value(args.indexOf(QStringLiteral("--cycles")) + 1));

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString orbivo = QStringLiteral(ORBIVO_PROGRAM_DIR "/Orbivo");
    std::printf("Platform: %s\n", qgetenv("QT_QPA_PLATFORM").constData());
    QList<long> bare, program;
    for (int run = 0; run < 3; ++run) {
        bare << sizeAfterStart(self, {QStringLiteral("--bare")});
        program << sizeAfterStart(orbivo, {});
    }
    const long b = median(bare), o = median(program);
    std::printf("RSS 3 s after start (median of 3):\n");
    std::printf("  bare QMainWindow sized to the screen  %6.1f MB\n", mb(b));
    std::printf("  Orbivo                                %6.1f MB  (%+.1f MB; target: at most +15 MB)\n",
                mb(o), mb(o - b));
    std::fflush(stdout);

    QProcess cycles;
    cycles.setProcessChannelMode(QProcess::ForwardedChannels);
    cycles.start(self, {QStringLiteral("--cycles")});
    cycles.waitForFinished(-1);
    return cycles.exitCode();
}
