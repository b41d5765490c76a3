#pragma once
#include <QString>

// The help of Orbivo: "Pocz.chm" in the program folder, opened with the user's help viewer.
// Many systems have no viewer for compiled help, so when the system cannot open it, the same
// help is opened as HTML pages ("Pomoc/index.html") in the browser.
namespace HelpFile {

inline constexpr char FileName[] = "Pocz.chm";
inline constexpr char HtmlIndex[] = "Pomoc/index.html";

// Opens the help; when "Pocz.chm" is missing, or neither form of the help could be opened, shows
// the plain message given and returns false.
bool open(const QString &missingText);

} // namespace HelpFile
