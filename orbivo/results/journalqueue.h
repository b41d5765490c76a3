#pragma once
// The entries waiting for a journal that could not be written: one JSON line per entry, each
// appended and flushed to the disk before the append returns, so that a crash keeps every line
// written. Several programs share the queue of a classroom folder: every append and every
// take-up holds the queue file's lock, and a take-up removes only the entries it has put into
// the journal. A line that cannot be read (a cut last line) or an entry the journal refuses for
// good is moved into "<queue>.uszkodzona" instead of being dropped or blocking the rest.

#include "results/journalentry.h"

#include <QList>
#include <QString>
#include <functional>

class JournalQueue
{
public:
    explicit JournalQueue(const QString &path) : m_path(path) {}

    const QString &path() const { return m_path; }
    bool append(const JournalEntry &entry, QString *error);
    // The queued entries; unreadable lines are counted in *damaged.
    QList<JournalEntry> read(int *damaged = nullptr) const;
    bool isEmpty() const;
    // What became of one queued entry in a take-up.
    enum class Outcome {
        Inserted, // in the journal: leaves the queue
        Refused,  // the journal can never take it: moved aside
        Waiting,  // not written now: stays queued
    };
    // Takes the queue up under its lock: `insert` gets the readable entries in order (and the
    // number of unreadable lines) and says what became of each (missing outcomes: Waiting). The
    // queue then keeps just the waiting ones, in order; unreadable lines and refused entries go
    // to the aside file. Appends of other programs wait meanwhile. False when the queue could
    // not be locked or rewritten (nothing is lost: the entries stay queued).
    using TakeUp = std::function<QList<Outcome>(const QList<JournalEntry> &entries, int damaged)>;
    bool takeUp(const TakeUp &insert, QString *error);

    // Keeps an entry the journal refused for good in the aside file.
    bool appendAside(const JournalEntry &entry, QString *error);
    // The file that unreadable and refused entries are moved into.
    QString asidePath() const { return m_path + QStringLiteral(".uszkodzona"); }

private:
    QString m_path;
};
