/*
 * Stores results in two stages, the results file and then the journal, and gathers what happened
 * in one report. A single result travels as a list of one, so both entry points share the same
 * steps and failure handling. The classroom server is read while entries are built, so it must be
 * set before recording.
 */
#include "resultrecorder.h"

#include "quiz/outcome.h"

RecordedResult RecordedResult::fromOutcome(const QString &user, const Outcome &outcome)
{
    // The journal's reading of an outcome knows each answer's test (a series step's own test).
    const JournalEntry e = JournalEntry::fromOutcome(user, outcome);
    RecordedResult r;
    r.record = ResultRecord::fromOutcome(user, outcome);
    r.testKey = e.testKey;
    r.series = e.series;
    r.seconds = e.seconds;
    r.answers = e.answers;
    return r;
}

JournalEntry RecordedResult::journalEntry() const
{
    // The record supplies the defaults; an empty test key or negative seconds leaves them
    // standing.
    JournalEntry e = JournalEntry::fromRecord(record);
    if (!testKey.isEmpty())
        e.testKey = testKey;
    e.series = series;
    if (seconds >= 0)
        e.seconds = seconds;
    e.answers = answers;
    for (JournalAnswer &a : e.answers) {
        // The entry's step rises to the highest one answered: answers from steps 1, 3 and 2 give
        // 3, whatever their order.
        if (series > 0)
            e.seriesStep = qMax(e.seriesStep, a.step);
        else if (a.testKey.isEmpty())
            a.testKey = e.testKey;
    }
    return e;
}

ResultRecorder::ResultRecorder(const QString &resultsPath, JournalWriter *journal)
    : m_resultsPath(resultsPath), m_journal(journal)
{
}

ResultRecorder ResultRecorder::local()
{
    return ResultRecorder(ResultsFile::path(), &LocalJournal::writer());
}

void ResultRecorder::setClassroom(const QString &server)
{
    m_server = server;
}

ResultRecorder::Report ResultRecorder::record(const RecordedResult &result)
{
    return recordAll({result});
}

ResultRecorder::Report ResultRecorder::recordAll(const QList<RecordedResult> &results)
{
    Report r;
    QList<ResultRecord> records;
    records.reserve(results.size());
    for (const RecordedResult &result : results)
        records.append(result.record);
    const bool saved = ResultsFile::appendAllTo(m_resultsPath, records, &r.file);
    // Built before the failure check, because a damaged tail may have been moved aside even though
    // the append then failed.
    r.fileNotice = ResultsFile::movedTailNotice(r.file);
    if (!saved) {
        r.error = r.file.error;
        r.status = Status::Failed;
        return r;
    }
    r.status = Status::Stored;
    if (!m_journal)
        return r;
    QList<JournalEntry> entries;
    entries.reserve(results.size());
    for (const RecordedResult &result : results) {
        JournalEntry e = result.journalEntry();
        if (!m_server.isEmpty()) {
            e.mode = JournalEntry::Mode::Classroom;
            e.server = m_server;
        }
        entries.append(e);
    }
    r.journal = m_journal->recordAll(entries);
    r.journalNotice = m_journal->notice(r.journal);
    // The file already holds the results here, so journal trouble changes the status but stored()
    // stays true; recording again would duplicate them.
    switch (r.journal.status) {
    case JournalWriter::Status::Written:
        break;
    case JournalWriter::Status::Queued:
        r.status = Status::JournalQueued;
        break;
    case JournalWriter::Status::Lost:
        r.status = Status::OnlyInFile;
        break;
    }
    return r;
}
