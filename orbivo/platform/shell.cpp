#include "shell.h"

#include "dialogs.h"
#include "programdir.h"
#include "seam.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
class RealShell : public Shell
{
public:
    bool open(const QString &target) override
    {
        const QUrl url = QFileInfo::exists(target) ? QUrl::fromLocalFile(target)
                                                    : QUrl(target, QUrl::StrictMode);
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
    const QString exe = executableName(QStringLiteral("Orbivo"));
    if (!ProgramDir::exists(exe)) {
        Msg::plain(QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]"));
        return false;
    }
    get().startProgram(ProgramDir::file(exe));
    get().endApplication();
    return true;
}
