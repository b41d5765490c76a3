#include "passwordstore.h"

#include "platform/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

namespace PasswordStore {

bool read(const QString &path, QString *password, QString *error)
{
    password->clear();
    QFile f(path);
    if (!f.exists()) {
        if (error)
            *error = QStringLiteral("brak pliku %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (f.permissions() & others)
        f.setPermissions(OwnerOnly);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QStringList lines = TextFile::splitLines(f.readAll());
    *password = lines.value(0);
    return true;
}

bool write(const QString &path, const QString &password, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The new file is owner-only before the password is in it.
    f.setPermissions(OwnerOnly);
    const QByteArray bytes = TextFile::encode(password) + QByteArrayLiteral("\r\n");
    if (f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return QFile::setPermissions(path, OwnerOnly);
}

} // namespace PasswordStore
