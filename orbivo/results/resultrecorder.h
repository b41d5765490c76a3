#pragma once
// The one way a result is stored, whoever produced it (the result window, the game, the
// teacher's server): first the results file, through its one append path; then the results
// journal; the journal's queue when the journal cannot take it. Nothing goes into the journal
// that the results file did not take. The recorder reports what happened and the words the user
// must be told; it shows nothing itself.

#include "results/journalentry.h"
#include "results/journalwriter.h"
#include "results/resultsfile.h"

#include <QList>
#include <QString>

struct Outcome;

// A result on its way to be stored: the results file's record and what only the journal keeps.
struct RecordedResult
{
    RecordedResult() = default;
    // A result known only by its record (a game, a queued classroom result): the journal finds
    // its test by the title.
    RecordedResult(const ResultRecord &record) : record(record) {}

    ResultRecord record;
    QString testKey;              // the catalogue key of the test or series; empty: found by the title
    int series = 0;               // the all-about series, 1..7; 0 for a single test
    int seconds = -1;             // time taken; -1: read from the record's time text
    QList<JournalAnswer> answers; // every marker's answer, where known (in a classroom only once
                                  // the pupil's Orbivo sends them)

    // A finished test or series of a user, with its answers.
    static RecordedResult fromOutcome(const QString &user, const Outcome &outcome);
    // The journal's entry: a new uid, taken now; answers without a test get the result's test
    // (outside a series).
    JournalEntry journalEntry() const;
};

class ResultRecorder
{
public:
    // Results go into `resultsPath` and, when `journal` is given, into that journal (not owned;
    // it remembers whether the user has been told about a journal that cannot be written).
    explicit ResultRecorder(const QString &resultsPath, JournalWriter *journal = nullptr);
    // This computer's results file (Wyniki.ovw) and the journal beside it.
    static ResultRecorder local();
    // The results of a classroom: the journal marks them as taken at the teacher's server.
    void setClassroom(const QString &server);

    enum class Status {
        Stored,        // in the results file, and in the journal when there is one
        JournalQueued, // in the results file; for the journal it waits in the queue
        OnlyInFile,    // in the results file; neither the journal nor its queue took it
        Failed,        // not stored: the results file did not take it, the journal was not tried
    };
    struct Report
    {
        Status status = Status::Failed;
        QString error;                 // Failed: why the results file did not take it
        ResultsFile::AppendReport file;
        JournalWriter::Report journal; // the journal's own report, when it was tried
        QString fileNotice;            // a damaged end of the results file moved aside
        QString journalNotice;         // the journal's trouble, told once until it works again
        bool stored() const { return status != Status::Failed; }
    };

    Report record(const RecordedResult &result);
    // Several results that arrived together: one write and one flush of the results file (all
    // of them or none), then the journal in the same order.
    Report recordAll(const QList<RecordedResult> &results);

    const QString &resultsPath() const { return m_resultsPath; }

private:
    QString m_resultsPath;
    JournalWriter *m_journal = nullptr;
    QString m_server; // the teacher's server of a classroom; empty: taken on this computer
};
