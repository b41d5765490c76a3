#pragma once
// The local-mode password the server hands to the pupils' computers. The server must send it
// as it is, so the file holds it in the clear (one cp1250 line); the file is readable by its
// owner only, and the password is never logged or shown.

#include <QString>

namespace PasswordStore {

// Reads the password; false when the file is missing or cannot be read (the password is then
// empty). A file that others could read is made owner-only.
bool read(const QString &path, QString *password, QString *error = nullptr);

// Writes the password (creating the folder), owner-only from the start.
bool write(const QString &path, const QString &password, QString *error = nullptr);

} // namespace PasswordStore
