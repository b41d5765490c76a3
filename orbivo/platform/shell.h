#pragma once
#include <QString>
#include <QStringList>

// The system's "open" operation and program start. Tests install a recording double, so no
// test ever starts a browser, a mail program or another process.
class Shell
{
public:
    virtual ~Shell() = default;
    // Opens a document or address (file path, http:, mailto:) with the user's program.
    virtual bool open(const QString &target) = 0;
    // Starts a program without waiting for it; arguments are passed as a list, never a
    // command line.
    virtual bool startProgram(const QString &path, const QStringList &arguments = {}) = 0;
    // Ends the application at once, without asking its windows.
    virtual void endApplication() = 0;

    static Shell &get();
    static Shell *install(Shell *shell);

    // Name of one of the system's executables on this platform ("Orbivo" -> "Orbivo.exe"
    // on Windows).
    static QString executableName(const QString &baseName);

    // Starts Orbivo anew from the program folder and ends this instance; when the program is
    // not there, returns false and *missing (when given) holds what the window is to show.
    static bool restartOrbivo(QString *missing = nullptr);
};
