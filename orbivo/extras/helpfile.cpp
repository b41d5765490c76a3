#include "helpfile.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"

#include <QFileInfo>

namespace HelpFile {

bool open(const QString &missingText)
{
    const QString chm = QString::fromLatin1(FileName);
    if (ProgramDir::exists(chm)) {
        if (Shell::get().open(ProgramDir::file(chm)))
            return true;
        const QString html = ProgramDir::path() + QLatin1Char('/') + QString::fromLatin1(HtmlIndex);
        if (QFileInfo(html).isFile() && Shell::get().open(html))
            return true;
    }
    Msg::plain(missingText);
    return false;
}

} // namespace HelpFile
