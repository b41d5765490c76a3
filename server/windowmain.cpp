// The teacher's window of OrbivoSerwer: started by OrbivoSerwer for every mode but the headless
// one (see main.cpp), with the same arguments.

#include "common/programstart.h"
#include "core/serveroptions.h"
#include "platform/dialogs.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "results/resultsfile.h"
#include "window/teacherwindow.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ResultsFile::registerWrittenFiles();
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
        ProgramStart::fatal(QStringLiteral("Serwer Orbivo"), TextFile::missingCodecText());
        return 1;
    }
    // The order list names the tests of the catalogue.
    QString catalogueError;
    if (!Catalogue::loadShipped(&catalogueError)) {
        ProgramStart::fatal(QStringLiteral("Serwer Orbivo"), catalogueError);
        return 1;
    }
    if (!parsed) {
        std::fputs(qPrintable(error + QLatin1Char('\n')), stderr);
        ProgramStart::fatal(QStringLiteral("Serwer Orbivo"), error);
        return 2;
    }
    options.completePaths();
    TeacherWindow window(options);
    // The password window may be the only window for a while: its closing must not end the
    // program before the teacher's window shows.
    QApplication::setQuitOnLastWindowClosed(false);
    bool looping = false;
    bool failed = false;
    window.startServer([&](bool started) {
        if (started) {
            window.show();
            QApplication::setQuitOnLastWindowClosed(true);
        } else if (looping) {
            // The program ends once the message that says why has been read.
            Dialogs::get().whenAnswered([] { QCoreApplication::exit(1); });
        } else {
            failed = true;
        }
    });
    if (failed) {
        bool open = true;
        Dialogs::get().whenAnswered([&open] {
            open = false;
            QCoreApplication::exit(1);
        });
        if (open)
            app.exec();
        return 1;
    }
    looping = true;
    return app.exec();
}
