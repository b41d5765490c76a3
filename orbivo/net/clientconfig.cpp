/*
 * Keeps the two files behind client mode: the server address, whose file makes this computer a
 * client just by existing, and the password for going back to local mode. A new password is stored
 * as a salted PBKDF2 line that carries its own iteration count and salt, so checking a typed
 * password needs only that line. Paths depend on the system kind, and kind 0 has a path for
 * deleting but none for reading or writing.
 */
#include "clientconfig.h"

#include "platform/programdir.h"
#include "platform/system.h"
#include "platform/textfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace ClientConfig {

void registerWrittenFile()
{
    ProgramDir::addWrittenFile(NetConfigName);
}

namespace {
const QString Scheme = QStringLiteral("PBKDF2-SHA256");
constexpr int Iterations = 100000;
constexpr int SaltBytes = 16;
constexpr int DigestBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    // The text is turned into UTF-8 both when storing and when checking; another encoding on one
    // side would make passwords with Polish letters fail.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              DigestBytes);
}

// Equal in time that does not depend on where the first difference is.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length with no early exit; a single differing bit
    // leaves `diff` non-zero.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

bool isClient()
{
    return ProgramDir::exists(NetConfigName);
}

QString serverAddress()
{
    return TextFile::firstLine(ProgramDir::file(NetConfigName));
}

bool writeServerAddress(const QString &address, QString *error)
{
    return TextFile::writeLines(ProgramDir::file(NetConfigName), {address}, error);
}

QString passwordPath(int systemKind)
{
    return systemKind == 0 ? QString() : passwordDeletePath(systemKind);
}

QString passwordDeletePath(int)
{
    // The system folder stands for the Windows folder of every kind (the Windows folder on
    // Windows, a per-machine folder elsewhere).
    return QDir(Config::systemDir()).filePath(PasswordFileName);
}

QString digestLine(const QString &password, const QByteArray &salt)
{
    QByteArray s = salt;
    // Without a given salt 16 random bytes are drawn, filled as four 32-bit values, so storing the
    // same password twice gives two different lines. A given salt makes the line repeatable.
    if (s.isEmpty()) {
        s.resize(SaltBytes);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(s.data()), SaltBytes / 4);
    }
    return Scheme + QLatin1Char('$') + QString::number(Iterations) + QLatin1Char('$')
           + QString::fromLatin1(s.toBase64()) + QLatin1Char('$')
           + QString::fromLatin1(derive(password, s, Iterations).toBase64());
}

bool passwordMatches(const QString &storedLine, const QString &typed)
{
    if (storedLine.isEmpty())
        return false; // no stored password: every entry is wrong
    const QStringList parts = storedLine.split(QLatin1Char('$'));
    bool ok = false;
    // The count is taken from the line, not from the constant, so stored lines still match if the
    // constant is changed. The upper limit below bounds the time one check can take.
    const int iterations = parts.size() == 4 ? parts.at(1).toInt(&ok) : 0;
    if (parts.size() == 4 && parts.at(0) == Scheme && ok && iterations > 0 && iterations <= 10000000) {
        const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
        const QByteArray digest = QByteArray::fromBase64(parts.at(3).toLatin1());
        if (!salt.isEmpty() && digest.size() == DigestBytes)
            return sameBytes(derive(typed, salt, iterations), digest);
    }
    // Reached by lines that do not have the digest form, such as "abc$def", which splits into two
    // parts instead of four.
    return sameBytes(storedLine.toUtf8(), typed.toUtf8());
}

bool writePassword(int systemKind, const QString &password, QString *error)
{
    const QString path = passwordPath(systemKind);
    // Kind 0 reports success with nothing written, so a caller can go on to save the server
    // address.
    if (path.isEmpty())
        return true;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return TextFile::writeLines(path, {digestLine(password)}, error);
}

bool readPassword(int systemKind, QString *storedLine)
{
    const QString path = passwordPath(systemKind);
    if (path.isEmpty())
        return false;
    // An empty file still counts as read and gives an empty line, which passwordMatches() refuses
    // for every entry.
    QStringList lines;
    if (!TextFile::readLines(path, &lines))
        return false;
    *storedLine = lines.value(0);
    return true;
}

void remove(int systemKind)
{
    // The deletion path is used because passwordPath() is empty for kind 0, and the file is to go
    // for that kind too.
    const QString password = passwordDeletePath(systemKind);
    if (QFile::exists(password))
        QFile::remove(password);
    if (ProgramDir::exists(NetConfigName))
        QFile::remove(ProgramDir::file(NetConfigName));
}

} // namespace ClientConfig
