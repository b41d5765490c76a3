// OrbivoSerwer: the teacher's server. With --headless it runs without a window, writing one line
// per event to the standard output and reading commands from the standard input.

#include "core/classroomserver.h"
#include "core/headlessconsole.h"
#include "core/passwordstore.h"
#include "core/serveroptions.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "results/resultsfile.h"
#include "stdinreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <vector>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    // The results journal keeps each test's key, which the catalogue gives for its title.
    QString catalogueError;
    if (!Catalogue::loadShipped(&catalogueError)) {
        writeLine(stderr, catalogueError);
        return 1;
    }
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
// The window program beside this executable (installed: in the libexec folder), given the same
// arguments: on Unix it takes this process's place, elsewhere this process waits for it and
// passes its exit code on.
int runWindow(int argc, char *argv[])
{
    QString dir;
    {
        QCoreApplication probe(argc, argv);
        dir = QCoreApplication::applicationDirPath();
    }
    const QString name = QStringLiteral(ORBIVO_SERVER_WINDOW_PROGRAM);
    QString window = QDir(dir).filePath(name);
    if (!QFile::exists(window)) // installed: in the libexec folder
        window = QDir::cleanPath(QDir(dir).filePath(QStringLiteral(ORBIVO_SERVER_LIBEXEC_DIR "/") + name));
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(window);
    std::vector<char *> args(argv, argv + argc);
    args[0] = const_cast<char *>(path.constData());
    args.push_back(nullptr);
    ::execv(path.constData(), args.data());
    writeLine(stderr, QStringLiteral("Nie można uruchomić okna serwera: %1").arg(window));
    return 1;
#else
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(window, arguments);
    if (!process.waitForStarted(-1)) {
        writeLine(stderr, QStringLiteral("Nie można uruchomić okna serwera: %1").arg(window));
        return 1;
    }
    process.waitForFinished(-1);
    return process.exitCode();
#endif
}
} // namespace

int main(int argc, char *argv[])
{
    ResultsFile::registerWrittenFiles();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    ServerOptions options = ServerOptions::defaults();
    QString error;
    QString help;
    const bool parsed = ServerOptions::parse(arguments, &options, &error, &help);
    if (!TextFile::codecAvailable()) {
        writeLine(stderr, TextFile::missingCodecText());
        return 1;
    }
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

    // The teacher's window is a program of its own beside this one, so that the headless server
    // never loads the window libraries.
    return runWindow(argc, argv);
}
