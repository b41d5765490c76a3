/*
 * Picks, checks and stores the label a class goes by. A name in the options wins and is only
 * trimmed, while one read back from the file must pass the same check as a new one, so that a
 * damaged or hand-edited file falls through to the host name. Saving runs the check first and
 * writes the trimmed text alone.
 */
#include "classname.h"

#include "core/serveroptions.h"
#include "platform/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

namespace ClassName {

QString filePath(const ServerOptions &options)
{
    return QFileInfo(options.passwordFile).dir().filePath(QStringLiteral("klasa.dat"));
}

QString current(const ServerOptions &options)
{
    QString error;
    if (!options.className.isEmpty())
        return options.className.trimmed();
    const QString kept = TextFile::firstLine(filePath(options)).trimmed();
    // An empty line fails here like any bad name; the reason is dropped, since nobody typed this
    // one.
    if (check(kept, &error))
        return kept;
    return QHostInfo::localHostName();
}

bool check(const QString &name, QString *error)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        *error = QStringLiteral("Podaj nazwę klasy, np. 3b.");
        return false;
    }
    if (trimmed.size() > MaxLength) {
        *error = QStringLiteral("Nazwa klasy może mieć najwyżej %1 znaków.").arg(MaxLength);
        return false;
    }
    for (const QChar c : trimmed) {
        if (c.category() == QChar::Other_Control) {
            *error = QStringLiteral("Nazwa klasy nie może zawierać znaków sterujących.");
            return false;
        }
    }
    // A character the file's encoding cannot hold comes back changed, and the name would be read
    // back different from the one given.
    if (TextFile::decode(TextFile::encode(trimmed)) != trimmed) {
        *error = QStringLiteral("Nazwa klasy może zawierać tylko litery polskiego alfabetu, cyfry i zwykłe znaki.");
        return false;
    }
    return true;
}

bool save(const ServerOptions &options, const QString &name, QString *error)
{
    if (!check(name, error))
        return false;
    const QString path = filePath(options);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString problem;
    if (!TextFile::writeLines(path, {name.trimmed()}, &problem)) {
        *error = QStringLiteral("Nie można zapisać nazwy klasy w pliku %1: %2").arg(QDir::toNativeSeparators(path), problem);
        return false;
    }
    return true;
}

} // namespace ClassName
