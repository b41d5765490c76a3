#pragma once
#include <QString>

// The program folder: the folder of the running executable. Every data file of Orbivo lives
// there. File names are matched without regard to letter case ("PK.dat" finds "Pk.dat").
namespace ProgramDir {

// The folder, without a trailing separator.
QString path();

// Points the program folder elsewhere (tests use a temporary folder with fixtures); an empty
// folder points it back at the executable's folder. Returns the folder set before (empty: the
// executable's), so that the caller can put it back.
QString setPath(const QString &folder);

// True for a bare file name: not empty, no folder separator ("/" or "\\"), not "." or "..",
// no "..". Only such names resolve in the program folder.
bool isPlainName(const QString &name);

// Full path of a file in the program folder. When a file of that name exists in another letter
// case, its real name is used; otherwise the name as given. A name that is not plain (it could
// reach outside the folder) gives an empty path, which opens nothing.
QString file(const QString &name);

// True when a regular file of that plain name (any letter case) exists in the program folder.
bool exists(const QString &name);

// Same lookup for a name in any folder.
QString resolve(const QString &folder, const QString &name);

} // namespace ProgramDir
