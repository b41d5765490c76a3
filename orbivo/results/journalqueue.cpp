#include "journalqueue.h"

#include "platform/sharedfile.h"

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
// A writer waits this long for another program's take-up (which may wait for the journal).
constexpr int LockWaitMs = 15000;

// Opens the queue file and locks it exclusively; a file another program replaced meanwhile is
// opened again, so that the lock held is the lock of the file at that path.
bool openLocked(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *error)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const bool created = !QFileInfo::exists(path);
        file.setFileName(path);
        if (!file.open(mode)) {
            *error = file.errorString();
            return false;
        }
        if (created)
            SharedFile::shareLikeFolder(file, path);
        if (!SharedFile::lock(file, SharedFile::Lock::Exclusive, LockWaitMs, error)) {
            file.close();
            return false;
        }
        if (SharedFile::isStillAt(file, path))
            return true;
        file.close();
    }
    *error = QStringLiteral("kolejka dziennika jest stale podmieniana");
    return false;
}

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    QList<QByteArray> out;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.trimmed().isEmpty())
            out << line;
    }
    return out;
}

bool writeAside(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile aside(path);
    const bool created = !aside.exists();
    if (!aside.open(QIODevice::WriteOnly | QIODevice::Append) || aside.write(bytes) != bytes.size() || !aside.flush()
        || !syncFile(aside)) {
        *error = aside.errorString();
        return false;
    }
    if (created)
        SharedFile::shareLikeFolder(aside, path);
    return true;
}
} // namespace

bool JournalQueue::append(const JournalEntry &entry, QString *error)
{
    QFile file;
    if (!openLocked(file, m_path, QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered, error))
        return false;
    // A previous line cut short (a crash mid-write) must not swallow this one.
    QByteArray line = QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n';
    if (file.size() > 0) {
        QFile tail(m_path);
        if (tail.open(QIODevice::ReadOnly) && tail.seek(file.size() - 1) && tail.read(1) != "\n")
            line.prepend('\n');
    }
    // The lock ends with the file's closing, after the line is on the disk.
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
    return QFileInfo(m_path).size() == 0; // a missing file too
}

bool JournalQueue::appendAside(const JournalEntry &entry, QString *error)
{
    return writeAside(asidePath(), QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact) + '\n', error);
}

bool JournalQueue::takeUp(const TakeUp &insert, QString *error)
{
    if (!QFileInfo::exists(m_path)) {
        insert({}, 0);
        return true;
    }
    QFile file;
    if (!openLocked(file, m_path, QIODevice::ReadWrite, error))
        return false;
    QList<QByteArray> lines;
    QList<JournalEntry> entries;
    QByteArray aside;
    for (const QByteArray &line : linesOf(file.readAll())) {
        JournalEntry e;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject() && JournalEntry::fromJson(doc.object(), &e)) {
            entries << e;
            lines << line;
        } else {
            aside += line + '\n';
        }
    }
    const int damaged = int(linesOf(aside).size());
    const QList<Outcome> outcomes = insert(entries, damaged);
    QByteArray kept;
    for (int i = 0; i < entries.size(); ++i) {
        const Outcome o = i < outcomes.size() ? outcomes.at(i) : Outcome::Waiting;
        if (o == Outcome::Waiting)
            kept += lines.at(i) + '\n';
        else if (o == Outcome::Refused)
            aside += lines.at(i) + '\n';
    }
    if (kept.size() == file.size())
        return true; // nothing left the queue
    // Set aside first: a crash between the two steps leaves a line in both files, never in none.
    if (!aside.isEmpty() && !writeAside(asidePath(), aside, error))
        return false;
    if (kept.isEmpty()) {
        // Removed while locked: a program waiting for the lock finds the file gone and opens
        // the queue afresh.
        // (QFile::remove on the open file would close it, and so unlock it, first.)
        QFile named(m_path);
        if (!named.remove()) {
            *error = named.errorString();
            return false;
        }
        return true;
    }
    // Rewritten in place under the lock, never replaced by another file.
    if (!file.seek(0) || file.write(kept) != kept.size() || !file.resize(kept.size()) || !file.flush()
        || !syncFile(file)) {
        *error = file.errorString();
        return false;
    }
    return true;
}
