#pragma once
// Records results in a journal without ever losing one or keeping the pupil waiting: an entry
// the journal cannot take (locked, unwritable, damaged, server away) waits in the queue file and
// goes in with the next entry that can be written, or at the next start. A damaged SQLite
// journal is moved aside and a new one started; the caller is given the words to tell the user.

#include "results/journal.h"
#include "results/journalqueue.h"

#include <QDateTime>
#include <memory>

class JournalWriter
{
public:
    JournalWriter(const JournalTarget &target, const QString &queuePath);

    enum class Status {
        Written, // in the journal
        Queued,  // in the queue file, for the next try
        Lost,    // neither: only the results file holds the result
    };
    struct Report
    {
        Status status = Status::Written;
        QString problem;    // why the journal or the queue was not written
        QString movedAside; // a damaged journal moved to this file, a new one started
        int flushed = 0;    // queued entries that went into the journal with this one
        int refused = 0;    // entries the journal can never take, moved beside the queue
        int damaged = 0;    // unreadable queue lines, moved beside the queue
        bool fromQueue = false; // the report of taking the queue in at start
    };

    Report record(const JournalEntry &entry);
    // Several entries in the order given, in one go (results that arrived together).
    Report recordAll(const QList<JournalEntry> &entries);

    // A journal on this computer's disk leaves this much room to the results file beside it:
    // below it nothing is written to the journal or its queue (the results file holds every
    // result, and Postępy imports them later).
    static constexpr qint64 DiskReserve = 1024 * 1024;
    // The free bytes of the disk holding a folder (tests put a small disk in its place).
    using FreeSpace = qint64 (*)(const QString &folder);
    static FreeSpace setFreeSpace(FreeSpace probe);
    // Opens the journal now (at start, so that a wrong address or password shows at once); false
    // with the reason. A failure counts as told: the next queued result says nothing more.
    bool connectNow(QString *problem);
    // Takes the queued entries into the journal (at start).
    Report flush();

    // What to tell the user about a report: a moved damaged journal always; a journal that
    // cannot be written once per writer (the next failures are silent, the entries still queued);
    // empty when there is nothing to say.
    QString notice(const Report &report);

    Journal &journal() { return m_journal; }
    const JournalTarget &target() const { return m_target; }
    JournalQueue &queue() { return m_queue; }
    // After a failure the journal is tried again only after this wait, so that a server that is
    // away does not hold up every result (entries queue at once meanwhile).
    void setRetryDelay(int ms) { m_retryDelayMs = ms; }

private:
    bool ensureOpen(Report *report);
    bool moveAside(Report *report);
    Report write(const QList<JournalEntry> &entries, bool fromQueue);
    bool insertNow(const QList<JournalEntry> &all, Report *report);
    QList<JournalQueue::Outcome> insertEach(const QList<JournalEntry> &all, Report *report);

    JournalTarget m_target;
    Journal m_journal;
    JournalQueue m_queue;
    QDateTime m_retryAfter;
    int m_retryDelayMs = 30000;
    bool m_told = false;
};

// The journal of this computer: Wyniki.db beside Wyniki.ovw (in the folder Orbivo writes into).
namespace LocalJournal {
QString path();
QString queuePath();
// The writer of the journal where path() says now (made again when the folder changes).
JournalWriter &writer();
// The caption of the journal's notices ("Orbivo: Dziennik wyników").
const QString &caption();
// At start: the queued entries go into the journal. Returns what the user must be told (a
// warning for the window to show under caption()), empty when nothing.
QString flushQueue();
} // namespace LocalJournal
