#pragma once
// The class's name: what the teacher's server marks every result of its journal with, so that
// the charts of Postępy tell classes apart. The teacher gives it (the --class option or the
// teacher's window) and the server keeps it in a small file beside its password file; until
// then it is the computer's host name.

#include <QString>

struct ServerOptions;

namespace ClassName {

// The file that keeps the name: klasa.dat beside the password file.
QString filePath(const ServerOptions &options);
// The name in use: the option's, else the kept one, else the host name.
QString current(const ServerOptions &options);
// False with a Polish reason when the name cannot be a class's name (empty, too long, a
// control character).
bool check(const QString &name, QString *error);
// Checks and keeps the name; false with a Polish reason.
bool save(const ServerOptions &options, const QString &name, QString *error);

constexpr int MaxLength = 40;

} // namespace ClassName
