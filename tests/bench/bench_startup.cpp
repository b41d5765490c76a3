// Orbivo's start-up: the time from launch until the main window is first on screen, less the
// splash's designed one-second pause, beside the same time of a bare QMainWindow sized to the
// screen (target: at most 1.2 times the bare window's). Orbivo reports its main window's first
// exposure on standard output when ORBIVO_REPORT_SHOWN is set (a diagnostic, nothing else
// changes). Runs on the platform given in QT_QPA_PLATFORM, else xcb when DISPLAY is set, else
// offscreen. Prints the figures; asserts nothing.
//
//   bench_startup           both programs, 9 launches each, alternating
//   bench_startup --bare    the bare window, reporting its first exposure the same way

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace {

// The pause Orbivo's splash is designed to hold the start for (main.cpp).
constexpr double SplashPauseMs = 1000.0;

class ExposeReporter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            std::printf("shown\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        }
        return false;
    }
};

int runBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.winId();
    ExposeReporter reporter;
    window.windowHandle()->installEventFilter(&reporter);
    window.show();
    return app.exec();
}

// Milliseconds from the launch until the program says "shown"; -1 when it never does.
double timeToShown(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORBIVO_REPORT_SHOWN"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    double ms = -1;
    while (process.waitForReadyRead(20000)) {
        if (process.readAll().contains("shown")) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return ms;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--bare") == 0)
            return runBare(argc, argv);
    }
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString orbivo = QStringLiteral(ORBIVO_PROGRAM_DIR "/Orbivo");
    QList<double> bare, program;
    for (int run = 0; run < 9; ++run) {
        bare << timeToShown(self, {QStringLiteral("--bare")});
        program << timeToShown(orbivo, {});
    }
    const double b = median(bare), o = median(program);
    if (b <= 0 || o <= 0) {
        std::printf("a program did not report its window (bare %.0f ms, Orbivo %.0f ms)\n", b, o);
        return 1;
    }
    const double own = o - SplashPauseMs;
    std::printf("Platform: %s\n", qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("Launch to the main window first on screen (median of 9):\n");
    std::printf("  bare QMainWindow sized to the screen  %7.1f ms\n", b);
    std::printf("  Orbivo                                %7.1f ms, less the splash's %.0f ms pause: %.1f ms\n", o,
                SplashPauseMs, own);
    std::printf("  ratio %.2f (target: at most 1.20)\n", own / b);
    return 0;
}
