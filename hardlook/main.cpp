#include "common/programstart.h"
#include "hardlookwindow.h"
#include "systemqueries.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    QIcon icon(QStringLiteral(":/hardlook/hardlook.png"));
    icon.addFile(QStringLiteral(":/hardlook/hardlook_32.png"));
    QApplication::setWindowIcon(icon);

    const std::unique_ptr<hardlook::SystemQueries> system = hardlook::SystemQueries::createNative();
    const std::unique_ptr<HardlookWindow> window = createHardlookWindow(*system);
    QApplication::setApplicationName(QStringLiteral("Hardlook"));
    if (!window) {
        QMessageBox::critical(nullptr, QStringLiteral("Hardlook"),
                              QStringLiteral("Nie udało się zebrać informacji o Twoim systemie."));
        return 1;
    }
    window->show();
    return app.exec();
}
