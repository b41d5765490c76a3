// OrbivoSerwer: the teacher's server. With --headless it runs without a window, writing one line
// per event to the standard output and reading commands from the standard input.

#include "common/programstart.h"
#include "core/classroomserver.h"
#include "core/headlessconsole.h"
#include "core/passwordstore.h"
#include "core/serveroptions.h"
#include "stdinreader.h"
#include "window/teacherwindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <memory>

namespace {
void writeLine(FILE *stream, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int runHeadless(int argc, char *argv[], ServerOptions options)
{
    // Without a window, Qt's plain Unix event loop: its cost per turn does not grow with the
    // number of pupils' connections the way the GLib one does (a school is thousands of them).
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    options.completePaths();
    ClassroomServer server(options);
    HeadlessConsole console(server, [](const QString &line) { writeLine(stdout, line); });
    QString password;
    QString error;
    if (PasswordStore::read(options.passwordFile, &password, &error))
        server.setPassword(password);
    else
        writeLine(stdout, QStringLiteral("hasło trybu lokalnego nieodczytane (%1)").arg(error));
    if (!server.start(&error)) {
        writeLine(stderr, error);
        return 1;
    }
    StdinReader input;
    QObject::connect(&input, &StdinReader::lineRead, &console, &HeadlessConsole::handleCommand);
    QObject::connect(&input, &StdinReader::lineTooLong, [] {
        writeLine(stdout, QStringLiteral("polecenie dłuższe niż %1 bajtów pominięte").arg(ConsoleInput::MaxLength));
    });
    QObject::connect(&console, &HeadlessConsole::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    return app.exec();
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ServerOptions options = ServerOptions::defaults();
    QString error;
    QString help;
    const bool parsed = ServerOptions::parse(arguments, &options, &error, &help);
    if (parsed && !help.isEmpty()) {
        writeLine(stdout, help);
        return 0;
    }
    if (parsed && options.headless)
        return runHeadless(argc, argv, options);
    if (!parsed && arguments.contains(QStringLiteral("--headless"))) {
        writeLine(stderr, error);
        return 2;
    }

    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    QApplication::setApplicationName(QStringLiteral("OrbivoSerwer"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/img/orbivo.png")));
    if (!parsed) {
        writeLine(stderr, error);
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
