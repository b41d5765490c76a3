#include "shell.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// On the free desktops the opener hands any file or address on without saying whether a
// program takes it; the desktop's own registry answers that beforehand (for an address, the
// handler of its scheme: "x-scheme-handler/mailto"). Unknown (no registry): assume there is one.
bool hasOpenerFor(const QString &mimeType)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return true;
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(mimeType);
    return true;
#endif
}

// A web address also opens where the system names a browser without registering it.
bool hasBrowser()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    // The alternatives a Debian system points at its browsers (none exists without one).
    for (const char *name : {"x-www-browser", "www-browser"}) {
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty())
            return true;
    }
    return false;
#else
    return true;
#endif
}

class RealShell : public Shell
{
public:
    bool open(const QString &target) override
    {
        const bool file = QFileInfo::exists(target);
        if (file && !hasOpenerFor(QMimeDatabase().mimeTypeForFile(target).name()))
            return false;
        const QUrl url = file ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
        if (!url.isValid())
            return false;
        if (!file && !url.scheme().isEmpty()) {
            const QString scheme = url.scheme().toLower();
            const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
            if (!hasOpenerFor(QStringLiteral("x-scheme-handler/") + scheme) && !(web && hasBrowser()))
                return false;
        }
        return QDesktopServices::openUrl(url);
    }
    bool startProgram(const QString &path, const QStringList &arguments) override
    {
        return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
    }
    // The program ends once the message that announced the end has been read.
    void endApplication() override
    {
        Dialogs::get().whenAnswered([] { QCoreApplication::exit(0); });
    }
};

} // namespace

Shell &Shell::get()
{
    static RealShell real;
    return Seam<Shell>::get(real);
}

Shell *Shell::install(Shell *shell)
{
    return Seam<Shell>::install(shell);
}

QString Shell::executableName(const QString &baseName)
{
#ifdef Q_OS_WIN
    return baseName + QStringLiteral(".exe");
#else
    return baseName;
#endif
}

bool Shell::restartOrbivo(QString *missing)
{
    const QString exe = ProgramDir::program(QStringLiteral("Orbivo"));
    if (!QFileInfo(exe).isFile()) {
        if (missing)
            *missing = QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]");
        return false;
    }
    get().startProgram(exe);
    get().endApplication();
    return true;
}
