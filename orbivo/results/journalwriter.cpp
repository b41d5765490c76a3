/*
 * Puts results into the journal database, and into the queue file when the database cannot take
 * them now. Recording and flushing both run through write: it takes up the queue under its lock,
 * hands queued and new entries to insertEach as one list, and appends the new ones still waiting
 * once the lock is released. Opening and inserting replace a damaged SQLite file with a new one
 * and try once more. The retry time and the "already told" flag live on between calls, so failures
 * are neither retried too soon nor announced repeatedly. LocalJournal holds the one writer for
 * this computer's own journal.
 */
#include "journalwriter.h"

#include "platform/programdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
// Gives -1 when the volume cannot be determined. write takes a negative number as unknown and goes
// on, so a failed query does not block recording.
qint64 systemFreeSpace(const QString &folder)
{
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}
// Shared by all writers of the program, not kept per writer.
JournalWriter::FreeSpace freeSpace = systemFreeSpace;
} // namespace

// An empty probe brings back the system's own. The previous one is returned so that the caller can
// restore it afterwards.
JournalWriter::FreeSpace JournalWriter::setFreeSpace(FreeSpace probe)
{
    const FreeSpace previous = freeSpace;
    freeSpace = probe ? probe : systemFreeSpace;
    return previous;
}

JournalWriter::JournalWriter(const JournalTarget &target, const QString &queuePath)
    : m_target(target), m_queue(queuePath)
{
}

// Renames the damaged SQLite file so that a new one can be created at its path. When the rename
// fails, the report names no moved file and the callers do not try again.
bool JournalWriter::moveAside(Report *report)
{
    // The connection must be closed before the rename: Windows refuses to rename a file held open
    // this way, and elsewhere the connection would go on using the renamed file.
    m_journal.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp is exact only to the second, so a name already in use gets "-2", then "-3" and so
    // on. An earlier damaged file is not overwritten.
    QString aside = m_target.path + QStringLiteral(".uszkodzony-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_target.path + QStringLiteral(".uszkodzony-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_target.path, aside))
        return false;
    // SQLite keeps recent writes in "-wal" and its index in "-shm". They belong to the damaged
    // database and must not be found beside the new one, so they take the new name with it.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = m_target.path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, aside + QLatin1String(suffix));
    }
    report->movedAside = aside;
    return true;
}

// Returns at once when the journal is open. Otherwise it tries to open it, unless the last failure
// is too recent, and leaves the reason for a failure in report->problem.
bool JournalWriter::ensureOpen(Report *report)
{
    if (m_journal.isOpen())
        return true;
    // While the delay runs, the call fails without touching the database, so a server that is down
    // does not hold up each result. An invalid time means no delay.
    if (m_retryAfter.isValid() && QDateTime::currentDateTimeUtc() < m_retryAfter) {
        report->problem = QStringLiteral("dziennik wyników był przed chwilą niedostępny");
        return false;
    }
    QString error;
    bool opened = m_journal.open(m_target, false, &error);
    // Only an SQLite journal is a file that can be moved away. There is one more attempt and no
    // loop, so a second failure is reported like any other.
    if (!opened && m_journal.failure() == Journal::Failure::Damaged && m_target.kind == JournalTarget::Kind::SQLite
        && moveAside(report))
        opened = m_journal.open(m_target, false, &error);
    if (!opened) {
        m_journal.close();
        report->problem = error;
        m_retryAfter = QDateTime::currentDateTimeUtc().addMSecs(m_retryDelayMs);
        return false;
    }
    // A success ends the delay, so the next failure starts from a clean state.
    m_retryAfter = QDateTime();
    return true;
}

// Inserts the whole list with one call. If the file proves damaged only now, it is moved aside and
// the same list goes into the new journal.
bool JournalWriter::insertNow(const QList<JournalEntry> &all, Report *r)
{
    QString error;
    bool written = m_journal.insert(all, &error);
    if (!written && m_journal.failure() == Journal::Failure::Damaged && m_target.kind == JournalTarget::Kind::SQLite
        && moveAside(r)) {
        written = ensureOpen(r) && m_journal.insert(all, &error);
    }
    if (!written)
        r->problem = error;
    return written;
}

// Gives one outcome per entry, in the order of the list. Entries start as Waiting, so an early
// return or a break leaves the unwritten ones marked correctly.
QList<JournalQueue::Outcome> JournalWriter::insertEach(const QList<JournalEntry> &all, Report *r)
{
    using Outcome = JournalQueue::Outcome;
    QList<Outcome> outcomes(all.size(), Outcome::Waiting);
    if (all.isEmpty() || !ensureOpen(r))
        return outcomes;
    if (insertNow(all, r)) {
        outcomes.fill(Outcome::Inserted);
        // Also drops the queue problem that write may have noted before calling, since the entries
        // are now in the journal.
        r->problem.clear();
        return outcomes;
    }
    if (m_journal.failure() == Journal::Failure::Refused) {
        // One entry the journal can never take must not hold up the others: each alone.
        const QString problem = r->problem;
        // With three entries and the second refused, the outcomes are Inserted, Refused, Inserted.
        for (int i = 0; i < all.size(); ++i) {
            r->problem.clear();
            if (insertNow({all.at(i)}, r)) {
                outcomes[i] = Outcome::Inserted;
            } else if (m_journal.failure() == Journal::Failure::Refused) {
                outcomes[i] = Outcome::Refused;
                ++r->refused;
            } else {
                break; // the journal went away: the rest wait
            }
        }
        // The last entry may have gone in and left no problem text. The text from the failed batch
        // is then put back, so that the report can say why something was refused.
        if (r->problem.isEmpty() && r->refused > 0)
            r->problem = problem;
        // With every entry settled the connection still works, so it stays open and no delay
        // starts.
        if (!outcomes.contains(Outcome::Waiting))
            return outcomes;
    }
    m_journal.close(); // opened afresh on the next try
    m_retryAfter = QDateTime::currentDateTimeUtc().addMSecs(m_retryDelayMs);
    return outcomes;
}

// The common path of record, recordAll and flush. With fromQueue set, `entries` is ignored and
// only the queue is worked through.
JournalWriter::Report JournalWriter::write(const QList<JournalEntry> &entries, bool fromQueue)
{
    using Outcome = JournalQueue::Outcome;
    Report r;
    if (m_target.kind == JournalTarget::Kind::SQLite) {
        const qint64 free = freeSpace(QFileInfo(m_target.path).absolutePath());
        // Too little space stops the write before the database is touched. Queued entries are
        // still in their file, hence Queued; new ones are not put into the queue either, hence
        // Lost.
        if (free >= 0 && free < DiskReserve) {
            r.problem = QStringLiteral("na dysku zostało za mało miejsca; wynik jest w pliku wyników, a do dziennika "
                                       "można go dopisać później przez „Importuj Wyniki.ovw” w oknie Postępy");
            r.fromQueue = fromQueue;
            r.status = fromQueue ? Status::Queued : Status::Lost;
            return r;
        }
    }
    const QList<JournalEntry> fresh = fromQueue ? QList<JournalEntry>() : entries;
    // The queued entries go first, under the queue's lock, so that another program's entry
    // queued meanwhile is neither lost nor taken twice.
    QList<Outcome> freshOutcomes(fresh.size(), Outcome::Waiting);
    QString queueError;
    const bool tookUp = m_queue.takeUp(
        [&](const QList<JournalEntry> &queued, int damaged) {
            r.damaged = damaged;
            // With nothing to write, the journal is not even opened.
            if (queued.isEmpty() && fresh.isEmpty())
                return QList<Outcome>();
            // Joined into one list, the queued entries come first, so the outcomes can be split by
            // position. With two queued and one new entry, outcomes 0 and 1 go back to takeUp and
            // outcome 2 goes to freshOutcomes. takeUp rewrites its file only after this returns,
            // so a line leaves the queue after its entry is in the journal.
            const QList<Outcome> outcomes = insertEach(queued + fresh, &r);
            r.flushed = int(outcomes.mid(0, queued.size()).count(Outcome::Inserted));
            freshOutcomes = outcomes.mid(queued.size());
            return outcomes.mid(0, queued.size());
        },
        &queueError);
    if (!tookUp) {
        // The queue could not be taken up: the new entries still go into the journal alone.
        r.problem = QStringLiteral("kolejka dziennika: %1").arg(queueError);
        // takeUp can also fail after the callback has run, so the new entries may reach the
        // journal a second time here. They keep their uid, by which a repeat can be recognised.
        freshOutcomes = insertEach(fresh, &r);
    }
    const bool waiting = freshOutcomes.contains(Outcome::Waiting);
    if (!waiting && (tookUp || !fresh.isEmpty())) {
        r.status = Status::Written;
        // One refused entry is enough for Lost, even when the others in the list are in the
        // journal.
        if (!fresh.isEmpty() && freshOutcomes.contains(Outcome::Refused)) {
            // Refused for good: kept beside the queue for whoever wants to look, and told.
            r.status = Status::Lost;
            for (int i = 0; i < fresh.size(); ++i) {
                QString error;
                if (freshOutcomes.at(i) == Outcome::Refused && !m_queue.appendAside(fresh.at(i), &error))
                    r.problem += QStringLiteral("; %1").arg(error);
            }
        }
        return r;
    }
    if (fromQueue) {
        r.fromQueue = true;
        r.status = Status::Queued;
        return r;
    }
    // append locks the queue file itself, so this has to come after takeUp has released it. A
    // single failed append turns the whole report to Lost, while the loop still tries the
    // remaining entries.
    r.status = Status::Queued;
    for (int i = 0; i < fresh.size(); ++i) {
        if (freshOutcomes.at(i) != Outcome::Waiting)
            continue;
        QString error;
        if (!m_queue.append(fresh.at(i), &error)) {
            r.status = Status::Lost;
            r.problem += QStringLiteral("; kolejka dziennika %1: %2").arg(QDir::toNativeSeparators(m_queue.path()), error);
        }
    }
    return r;
}

JournalWriter::Report JournalWriter::record(const JournalEntry &entry)
{
    return write({entry}, false);
}

JournalWriter::Report JournalWriter::recordAll(const QList<JournalEntry> &entries)
{
    return write(entries, false);
}

// Only opens the journal; neither the queue nor the disk space is looked at. On success *problem
// is left as it was.
bool JournalWriter::connectNow(QString *problem)
{
    Report r;
    if (ensureOpen(&r))
        return true;
    *problem = r.problem;
    // The caller already has the reason, so notice does not announce the same failure again.
    m_told = true;
    return false;
}

JournalWriter::Report JournalWriter::flush()
{
    return write({}, true);
}

// Turns a report into text for the user, empty when there is nothing to say. It also changes
// m_told, so the result depends on the reports passed before. A moved file and refused or
// unreadable entries are mentioned each time, an unavailable journal only once until a write
// succeeds.
QString JournalWriter::notice(const Report &report)
{
    QStringList parts;
    // The reason in the sentence; the database's own words, when there are any, after it.
    QString reason = report.problem.section(QLatin1Char('\n'), 0, 0);
    // The reason is placed inside brackets in the middle of a sentence, so its own full stop is
    // removed.
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    const QString detail = report.problem.section(QLatin1Char('\n'), 1);
    bool told = false;
    if (!report.movedAside.isEmpty())
        parts << QStringLiteral("Dziennik wyników był uszkodzony: przeniesiono go do pliku %1 i założono nowy. "
                                "Wyniki w pliku %2 są nienaruszone.")
                     .arg(QDir::toNativeSeparators(report.movedAside), QStringLiteral("Wyniki.ovw"));
    if (report.refused > 0 || report.damaged > 0)
        parts << QStringLiteral("Nie każdy wynik z kolejki dziennika wyników mógł trafić do dziennika (%1). "
                                "Odłożono je do pliku %2; pozostałe wyniki dopisano. Plik wyników zawiera je wszystkie.")
                     .arg(report.problem.isEmpty() ? QStringLiteral("wiersze nieczytelne") : report.problem,
                          QDir::toNativeSeparators(m_queue.asidePath()));
    if (report.status == Status::Written) {
        m_told = false; // a later failure is news again
    } else if (!m_told) {
        m_told = true;
        told = true;
        if (report.fromQueue)
            parts << QStringLiteral("Wyniki czekające w kolejce dziennika wyników nadal nie mogą zostać dopisane (%1). "
                                    "Pozostają w kolejce; plik wyników zawiera je wszystkie.")
                         .arg(reason);
        else if (report.status == Status::Queued)
            parts << QStringLiteral("Wynik zapisano w pliku wyników, ale nie w dzienniku wyników (%1). "
                                    "Czeka w kolejce i zostanie dopisany do dziennika przy następnej okazji.")
                         .arg(reason);
        else
            parts << QStringLiteral("Wynik zapisano w pliku wyników, ale ani w dzienniku wyników, ani w jego kolejce (%1).")
                         .arg(reason);
    }
    // The failure sentence was added last, so the detail lands below it and not below one of the
    // other parts.
    if (told && !detail.isEmpty())
        parts.last() += QStringLiteral("\r\n") + detail;
    return parts.join(QStringLiteral("\r\n\r\n"));
}

// ---------------------------------------------------------------- this computer's journal

namespace LocalJournal {

QString path()
{
    return QDir(ProgramDir::writablePath()).filePath(QStringLiteral("Wyniki.db"));
}

QString queuePath()
{
    return path() + QStringLiteral(".kolejka");
}

// The path is compared on each call, and a changed one replaces the writer. References handed out
// earlier are then no longer valid, so callers should ask again and not keep one.
JournalWriter &writer()
{
    // Kept to the end of the program and never destroyed after it: Qt's database registry goes
    // before the static objects do.
    static JournalWriter *writer = nullptr;
    if (!writer || writer->target().path != path()) {
        JournalTarget target;
        target.path = path();
        delete writer;
        writer = new JournalWriter(target, queuePath());
        // The local file is quick to try again: no wait between tries.
        writer->setRetryDelay(0);
    }
    return *writer;
}

const QString &caption()
{
    static const QString text = QStringLiteral("Orbivo: Dziennik wyników");
    return text;
}

QString flushQueue()
{
    JournalWriter &w = writer();
    // Without a queue file nothing is waiting, so the journal is not opened and m_told stays as it
    // is.
    if (!QFileInfo::exists(w.queue().path()))
        return QString();
    return w.notice(w.flush());
}

} // namespace LocalJournal
