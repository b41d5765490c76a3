#include "platform/system.h"
#include "shell/app.h"
#include "shell/tlogo.h"

#include <QApplication>
#include <QIcon>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/orbivo.png")));

    auto *splash = new TLogo;
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();
    System::sleepBlocking(1000);

    QApplication::setApplicationName(QStringLiteral("Orbivo"));
    App::createPermanentWindows();
    delete splash;

    int rc = 0;
    if (Form1->FormShow()) {
        if (Form1->windowState() & Qt::WindowMaximized) {
            if (const QScreen *screen = QGuiApplication::primaryScreen())
                Form1->setGeometry(screen->availableGeometry());
            Form1->showMaximized();
        } else {
            Form1->show();
        }
        Form1->FormActivate();
        rc = app.exec();
    }
    App::destroyPermanentWindows();
    return rc;
}
