#include "common/programstart.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/splashscreen.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>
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
    // main window follows as soon as the second is over.
    auto *splash = new SplashScreen;
    splash->show();
    splash->repaint();
    std::unique_ptr<Application> app;
    System::showFor(splash, 1000, [&app] {
        QApplication::setApplicationName(QStringLiteral("Orbivo"));
        app = std::make_unique<Application>();
    });
    delete splash;

    MainWindow *main = app->mainWindow();
    ShownReporter reporter;
    const auto showMain = [main, &reporter] {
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
    };
    // A classroom client's login window may be the only window for a while: its closing must not
    // end the program before the main window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    bool looping = false;
    bool ended = false;
    main->prepareFirstShow([&](bool show) {
        if (show) {
            showMain();
            QApplication::setQuitOnLastWindowClosed(true);
        } else if (looping) {
            QCoreApplication::exit(0);
        } else {
            ended = true;
        }
    });
    if (ended)
        return 0;
    looping = true;
    return qapp.exec();
}
