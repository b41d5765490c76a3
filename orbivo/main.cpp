#include "common/programstart.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/textfile.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/splashscreen.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication qapp(argc, argv);
    ProgramStart::prepare(qapp);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/orbivo.png")));
    Dialogs::useWindows();
    if (!TextFile::codecAvailable()) {
        Msg::error(QStringLiteral("Orbivo"), TextFile::missingCodecText());
        return 1;
    }

    // The splash shows for a second while nothing else happens.
    auto *splash = new SplashScreen;
    splash->show();
    splash->repaint();
    System::showFor(splash, 1000);

    QApplication::setApplicationName(QStringLiteral("Orbivo"));
    Application app;
    delete splash;

    MainWindow *main = app.mainWindow();
    int rc = 0;
    if (main->prepareFirstShow()) {
        if (main->windowState() & Qt::WindowMaximized) {
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                main->setGeometry(screen->availableGeometry());
            main->showMaximized();
        } else {
            main->show();
        }
        main->refreshDate();
        rc = qapp.exec();
    }
    return rc;
}
