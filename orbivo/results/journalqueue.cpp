#include "journalqueue.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {
bool syncFile(QFile &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}
} // namespace

bool JournalQueue::append(const JournalEntry &entry, QString *error)
{
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *error = file.errorString();
        return false;
    }
    // A previous line cut short (a crash mid-write) must not swallow this one.
    QByteArray line = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
    if (file.size() > 0) {
        QFile tail(m_path);
        if (tail.open(QIODevice::ReadOnly) && tail.seek(file.size() - 1) && tail.read(1) != "\n")
            line.prepend('\n');
    }
    const qint64 before = file.size();
    if (file.write(line) != line.size() || !syncFile(file)) {
        *error = file.errorString();
        file.resize(before);
        return false;
    }
    return true;
}

QList<JournalEntry> JournalQueue::read(int *damaged) const
{
    QList<JournalEntry> out;
    int bad = 0;
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            JournalEntry e;
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            if (doc.isObject() && JournalEntry::fromJson(doc.object(), &e))
                out << e;
            else
                ++bad;
        }
    }
    if (damaged)
        *damaged = bad;
    return out;
}

bool JournalQueue::isEmpty() const
{
    return QFileInfo(m_path).size() == 0;
}

bool JournalQueue::clear(QString *error)
{
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QByteArray kept;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        JournalEntry e;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (!doc.isObject() || !JournalEntry::fromJson(doc.object(), &e))
            kept += line + '\n';
    }
    file.close();
    if (!kept.isEmpty()) {
        QFile aside(m_path + QStringLiteral(".uszkodzona"));
        if (!aside.open(QIODevice::WriteOnly | QIODevice::Append) || aside.write(kept) != kept.size() || !aside.flush()) {
            *error = aside.errorString();
            return false;
        }
    }
    if (!QFile::remove(m_path)) {
        *error = file.errorString();
        return false;
    }
    return true;
}
