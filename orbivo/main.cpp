#include "common/programstart.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/splashscreen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <memory>

namespace {
// Diagnostic for the start-up benchmark: with ORBIVO_REPORT_SHOWN set, the program writes
// "shown" to standard output and ends as soon as its main window is first on screen.
class ShownReporter : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            std::printf("shown\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        }
        return false;
    }
};
} // namespace

int main(int argc, char *argv[])
{
    System::keepMemoryLean();
    QApplication qapp(argc, argv);
    ProgramStart::prepare(qapp);
    Application::registerWrittenFiles();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/orbivo.png")));
    Dialogs::useWindows();
    if (!TextFile::codecAvailable()) {
        ProgramStart::fatal(QStringLiteral("Orbivo"), TextFile::missingCodecText());
        return 1;
    }
    // The catalogue of the shipped tests: the menus, the wizard and the draw are built from it.
    QString catalogueError;
    if (!Catalogue::loadShipped(&catalogueError)) {
        ProgramStart::fatal(QStringLiteral("Orbivo"), catalogueError);
        return 1;
    }

    // The splash shows for a second; the permanent windows are made behind it meanwhile, so the
    // main window follows as soon as the second is over. Everything after the splash's first
    // paint runs from the event loop's timers: nothing waits in a loop of its own.
    auto *splash = new SplashScreen;
    splash->show();
    std::unique_ptr<Application> app;
    ShownReporter reporter;
    // A classroom client's login window may be the only window for a while: its closing must not
    // end the program before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    const auto firstShow = [&app, &reporter] {
        MainWindow *main = app->mainWindow();
        main->prepareFirstShow([main, &reporter](bool show) {
            if (!show) {
                QCoreApplication::exit(0);
                return;
            }
            if (qEnvironmentVariableIsSet("ORBIVO_REPORT_SHOWN")) {
                main->winId();
                main->windowHandle()->installEventFilter(&reporter);
            }
            if (main->windowState() & Qt::WindowMaximized) {
                if (const QScreen *screen = QGuiApplication::primaryScreen())
                    main->setGeometry(screen->availableGeometry());
                main->showMaximized();
            } else {
                main->show();
            }
            main->refreshDate();
            QApplication::setQuitOnLastWindowClosed(true);
        });
    };
    QElapsedTimer splashClock;
    splashClock.start();
    QTimer::singleShot(0, &qapp, [&app, splash, &splashClock, firstShow] {
        QApplication::setApplicationName(QStringLiteral("Orbivo"));
        app = std::make_unique<Application>();
        const qint64 left = qMax<qint64>(0, 1000 - splashClock.elapsed());
        QTimer::singleShot(int(left), splash, [splash, firstShow] {
            splash->deleteLater();
            firstShow();
        });
    });
    return qapp.exec();
}
