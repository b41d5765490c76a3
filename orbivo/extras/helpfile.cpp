#include "helpfile.h"

#include "extras/helppages.h"
#include "extras/helpwindow.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"

namespace HelpFile {

bool available()
{
    return ProgramDir::exists(QString::fromLatin1(FileName)) || HelpPages::available(HelpPages::folder());
}

bool open(const QString &missingText, QWidget *owner)
{
    const QString chm = QString::fromLatin1(FileName);
    // The shell says false where no program takes compiled help.
    if (ProgramDir::exists(chm) && Shell::get().open(ProgramDir::file(chm)))
        return true;
    if (HelpPages::available(HelpPages::folder())) {
        HelpWindow::showHelp(owner);
        return true;
    }
    Msg::plain(missingText);
    return false;
}

} // namespace HelpFile
