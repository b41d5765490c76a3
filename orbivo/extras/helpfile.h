#pragma once
#include <QString>

class QWidget;

// The help of Orbivo. Where the system has a viewer for compiled help, "Pocz.chm" in the program
// folder opens in it; otherwise, and whenever that fails, the same help is shown as HTML pages
// ("Pomoc/") in the program's own help window.
namespace HelpFile {

inline constexpr char FileName[] = "Pocz.chm";

// True when either form of the help is there.
bool available();

// Opens the help, the program's help window owned by `owner` (see HelpWindow::showHelp); when
// neither form of the help is there, shows the plain message given and returns false.
bool open(const QString &missingText, QWidget *owner = nullptr);

} // namespace HelpFile
