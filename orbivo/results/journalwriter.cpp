#include "journalwriter.h"

#include "platform/dialogs.h"
#include "platform/programdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

JournalWriter::JournalWriter(const JournalTarget &target, const QString &queuePath)
    : m_target(target), m_queue(queuePath)
{
}

bool JournalWriter::moveAside(Report *report)
{
    m_journal.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_target.path + QStringLiteral(".uszkodzony-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = m_target.path + QStringLiteral(".uszkodzony-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_target.path, aside))
        return false;
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = m_target.path + QLatin1String(suffix);
        if (QFileInfo::exists(side))
            QFile::rename(side, aside + QLatin1String(suffix));
    }
    report->movedAside = aside;
    return true;
}

bool JournalWriter::ensureOpen(Report *report)
{
    if (m_journal.isOpen())
        return true;
    if (m_retryAfter.isValid() && QDateTime::currentDateTimeUtc() < m_retryAfter) {
        report->problem = QStringLiteral("dziennik wyników był przed chwilą niedostępny");
        return false;
    }
    QString error;
    bool opened = m_journal.open(m_target, false, &error);
    if (!opened && m_journal.failure() == Journal::Failure::Damaged && m_target.kind == JournalTarget::Kind::SQLite
        && moveAside(report))
        opened = m_journal.open(m_target, false, &error);
    if (!opened) {
        m_journal.close();
        report->problem = error;
        m_retryAfter = QDateTime::currentDateTimeUtc().addMSecs(m_retryDelayMs);
        return false;
    }
    m_retryAfter = QDateTime();
    return true;
}

JournalWriter::Report JournalWriter::write(const QList<JournalEntry> &entries, bool fromQueue)
{
    Report r;
    int damaged = 0;
    const QList<JournalEntry> queued = m_queue.read(&damaged);
    QList<JournalEntry> all = queued;
    if (!fromQueue)
        all += entries;
    if (all.isEmpty() && damaged == 0)
        return r;
    bool written = ensureOpen(&r);
    if (written) {
        QString error;
        written = m_journal.insert(all, &error);
        if (!written && m_journal.failure() == Journal::Failure::Damaged && m_target.kind == JournalTarget::Kind::SQLite
            && moveAside(&r)) {
            written = ensureOpen(&r) && m_journal.insert(all, &error);
        }
        if (!written) {
            r.problem = error;
            m_journal.close(); // opened afresh on the next try
            m_retryAfter = QDateTime::currentDateTimeUtc().addMSecs(m_retryDelayMs);
        }
    }
    if (written) {
        QString error;
        r.flushed = int(queued.size());
        if ((!queued.isEmpty() || damaged > 0) && !m_queue.clear(&error))
            r.problem = QStringLiteral("kolejka dziennika nie została opróżniona: %1").arg(error);
        r.status = Status::Written;
        return r;
    }
    if (fromQueue) {
        r.fromQueue = true;
        r.status = Status::Queued;
        return r;
    }
    r.status = Status::Queued;
    for (const JournalEntry &e : entries) {
        QString error;
        if (!m_queue.append(e, &error)) {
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

bool JournalWriter::connectNow(QString *problem)
{
    Report r;
    if (ensureOpen(&r))
        return true;
    *problem = r.problem;
    m_told = true;
    return false;
}

JournalWriter::Report JournalWriter::flush()
{
    return write({}, true);
}

QString JournalWriter::notice(const Report &report)
{
    QStringList parts;
    // The reason in the sentence; the database's own words, when there are any, after it.
    QString reason = report.problem.section(QLatin1Char('\n'), 0, 0);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    const QString detail = report.problem.section(QLatin1Char('\n'), 1);
    bool told = false;
    if (!report.movedAside.isEmpty())
        parts << QStringLiteral("Dziennik wyników był uszkodzony: przeniesiono go do pliku %1 i założono nowy. "
                                "Wyniki w pliku %2 są nienaruszone.")
                     .arg(QDir::toNativeSeparators(report.movedAside), QStringLiteral("Wyniki.ovw"));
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

namespace {
void tell(JournalWriter &w, const JournalWriter::Report &report)
{
    const QString text = w.notice(report);
    if (!text.isEmpty())
        Msg::warning(QStringLiteral("Orbivo: Dziennik wyników"), text);
}
} // namespace

void record(const JournalEntry &entry)
{
    JournalWriter &w = writer();
    tell(w, w.record(entry));
}

void flushQueue()
{
    JournalWriter &w = writer();
    if (!QFileInfo::exists(w.queue().path()))
        return;
    tell(w, w.flush());
}

} // namespace LocalJournal
