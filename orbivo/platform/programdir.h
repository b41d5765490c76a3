#pragma once
#include <QString>

// Where Orbivo's files are. In the portable layout (an executable beside the shipped test files,
// as the build folder is) everything lives in the program folder. In the installed layout the
// shipped files (tests, maps, sounds, help) are read from the read-only data folder of the
// installation, and the files Orbivo writes (konf.dat, Wyniki.ovw, tmp.ovw, Net_konf.dat and the
// results file's damaged tails) go to a writable folder: ORBIVO_DATA_DIR when set (a folder a
// school shares between accounts), otherwise the user's data folder. Every path of the program
// comes from here; file names are matched without regard to letter case ("PK.dat" finds
// "Pk.dat").
namespace ProgramDir {

enum class Layout { Portable, Installed };
Layout layout();

// The folder of the shipped files, without a trailing separator.
QString path();
// The folder the program writes its files into (the program folder in the portable layout).
QString writablePath();
// The folder of the program's executables (Orbivo, Hardlook, Vizytka).
QString programsPath();

// Points every folder at one folder, the portable layout (tests use a temporary folder with
// fixtures); an empty folder goes back to what the executable's location says. Returns the
// folder set before (empty: none), so that the caller can put it back.
QString setPath(const QString &folder);

// Takes the executables to be in another folder (a test of an installed copy); empty: where
// they really are. Returns the folder set before.
QString setExecutableFolder(const QString &folder);

// True for a bare file name: not empty, no folder separator ("/" or "\\"), not "." or "..",
// no "..". Only such names resolve to a file of Orbivo's folders.
bool isPlainName(const QString &name);

// Full path of a file: a file Orbivo writes in the writable folder, any other in the folder of
// the shipped files. When a file of that name exists in another letter case, its real name is
// used; otherwise the name as given. A name that is not plain (it could reach outside the
// folder) gives an empty path, which opens nothing.
QString file(const QString &name);

// True when a regular file of that plain name (any letter case) exists where file() looks.
bool exists(const QString &name);

// Full path of one of the system's programs ("Hardlook" -> .../Hardlook, Hardlook.exe on
// Windows).
QString program(const QString &baseName);

// The files the program writes live in the writable folder: each layer that owns one registers
// its name once (at start-up); isWritten tells them from the shipped files.
bool addWrittenFile(const QString &name);
bool isWritten(const QString &name);

// Same lookup for a name in any folder.
QString resolve(const QString &folder, const QString &name);

// Prepares the writable folder of the installed layout at start: creates it, and a default
// konf.dat when it has none. False (with the reason) when it cannot be created.
bool prepareWritable(QString *error = nullptr);

} // namespace ProgramDir
