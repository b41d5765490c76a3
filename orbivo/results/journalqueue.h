#pragma once
// The entries waiting for a journal that could not be written: one JSON line per entry, each
// appended and flushed to the disk before the append returns, so that a crash keeps every line
// written. Taken whole into the journal when it works again; a line that cannot be read (a cut
// last line) is moved into "<queue>.uszkodzona" instead of being dropped.

#include "results/journalentry.h"

#include <QList>
#include <QString>

class JournalQueue
{
public:
    explicit JournalQueue(const QString &path) : m_path(path) {}

    const QString &path() const { return m_path; }
    bool append(const JournalEntry &entry, QString *error);
    // The queued entries; unreadable lines are counted in *damaged.
    QList<JournalEntry> read(int *damaged = nullptr) const;
    bool isEmpty() const;
    // Forgets the queued entries once they are in the journal (unreadable lines kept aside).
    bool clear(QString *error);

private:
    QString m_path;
};
