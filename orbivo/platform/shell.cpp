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

// On the free desktops the opener hands any file on without saying whether a program takes it;
// the desktop's own registry answers that beforehand. Unknown (no registry): assume there is one.
bool hasOpenerFor(const QString &path)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                          QMimeDatabase().mimeTypeForFile(path).name()});
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return true;
    }
    return !process.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(path);
    return true;
#endif
}

class RealShell : public Shell
{
public:
    bool open(const QString &target) override
    {
        const bool file = QFileInfo::exists(target);
        if (file && !hasOpenerFor(target))
            return false;
        const QUrl url = file ? QUrl::fromLocalFile(target) : QUrl(target, QUrl::StrictMode);
        return url.isValid() && QDesktopServices::openUrl(url);
    }
    bool startProgram(const QString &path, const QStringList &arguments) override
    {
        return QProcess::startDetached(path, arguments, QFileInfo(path).absolutePath());
    }
    void endApplication() override { QCoreApplication::exit(0); }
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

bool Shell::restartOrbivo()
{
    const QString exe = ProgramDir::program(QStringLiteral("Orbivo"));
    if (!QFileInfo(exe).isFile()) {
        Msg::plain(QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]"));
        return false;
    }
    get().startProgram(exe);
    get().endApplication();
    return true;
}
