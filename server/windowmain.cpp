// The teacher's window of OrbivoSerwer: started by OrbivoSerwer for every mode but the headless
// one (see main.cpp), with the same arguments.

#include "common/programstart.h"
#include "core/serveroptions.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "window/teacherwindow.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ServerOptions options = ServerOptions::defaults();
    QString error;
    QString help;
    const bool parsed = ServerOptions::parse(arguments, &options, &error, &help);

    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    QApplication::setApplicationName(QStringLiteral("OrbivoSerwer"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/orbivo.png")));
    Dialogs::useWindows();
    if (!TextFile::codecAvailable()) {
        Msg::error(QStringLiteral("Serwer Orbivo"), TextFile::missingCodecText());
        return 1;
    }
    // The order list names the tests of the catalogue.
    QString catalogueError;
    if (!Catalogue::loadShipped(&catalogueError)) {
        Msg::error(QStringLiteral("Serwer Orbivo"), catalogueError);
        return 1;
    }
    if (!parsed) {
        std::fputs(qPrintable(error + QLatin1Char('\n')), stderr);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Serwer Orbivo"), error);
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return 2;
    }
    options.completePaths();
    TeacherWindow window(options);
    if (!window.startServer())
        return 1;
    window.show();
    return app.exec();
}
