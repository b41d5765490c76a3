#pragma once
// The two files that make this computer a classroom client: Net_konf.dat in the program folder
// (the server address; its presence alone means client mode) and ovpass.dat in the system
// folder (the local-mode password, kept as a salted digest).

#include <QByteArray>
#include <QString>

namespace ClientConfig {

const QString NetConfigName = QStringLiteral("Net_konf.dat");
// Net_konf.dat lives in the writable folder. Called once at start-up.
void registerWrittenFile();
const QString PasswordFileName = QStringLiteral("ovpass.dat");

// True when Net_konf.dat exists.
bool isClient();
// The first line of Net_konf.dat, or empty.
QString serverAddress();
bool writeServerAddress(const QString &address, QString *error = nullptr);

// Where the password file is written and read for a system kind; empty for kind 0, which keeps
// no password file.
QString passwordPath(int systemKind);
// Where the password file is deleted (every kind).
QString passwordDeletePath(int systemKind);

// The one-line stored form of a password: "PBKDF2-SHA256$iterations$salt$digest" (salt and
// digest in Base64). A password never appears in the clear in the file.
QString digestLine(const QString &password, const QByteArray &salt = QByteArray());
// Compares a typed password with a stored line: a digest line by the digest of the typed text;
// any other line is the password itself (older files), compared as text.
bool passwordMatches(const QString &storedLine, const QString &typed);

// Writes the password file for the system kind (nothing for kind 0).
bool writePassword(int systemKind, const QString &password, QString *error = nullptr);
// The stored line; false when the kind keeps no file or the file cannot be read.
bool readPassword(int systemKind, QString *storedLine);

// Removes the password file and Net_konf.dat, each only if it exists: the next start is local.
void remove(int systemKind);

} // namespace ClientConfig
