#pragma once
// The results journal: every stored result with its date, place and answers, in a database
// beside the results file (which stays the record of truth). SQLite (Wyniki.db) on one computer,
// PostgreSQL for a school's teacher's servers; one schema for both, versioned, migrated by
// whoever opens the journal for writing. Every statement is prepared and every value bound.

#include "results/journalentry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// Where a journal is.
struct JournalTarget
{
    enum class Kind { SQLite, PostgreSQL };
    Kind kind = Kind::SQLite;
    QString path;      // SQLite: the database file
    QString host;      // PostgreSQL
    int port = 5432;
    QString user;
    QString database;
    QString password;  // never shown, logged or stored

    // "postgresql://user@host[:port]/db" (no password in it) or a path of an SQLite file. False
    // with a Polish reason when the address is no journal address.
    static bool parse(const QString &address, JournalTarget *target, QString *error);
    // The address without the password: what logs and windows show.
    QString display() const;
};

// The conditions of the progress window's queries; an empty field does not narrow.
struct JournalFilter
{
    QString pupil;
    QString testKey;
    QString title;     // a test without a key (a teacher's own test): its results' title; used
                       // only when testKey is empty
    QString server;    // the class: the name the teacher's server gives it
    QDateTime from;    // UTC, inclusive
    QDateTime to;      // UTC, exclusive
    bool withPractice = false; // practice rounds and self-checks too (the memory model's answers)
};

class Journal
{
public:
    // What went wrong on the last failure: Refused is an entry the journal can never take (it
    // breaks a rule of the schema, such as two answers to one marker).
    enum class Failure { None, Unavailable, Damaged, Newer, Refused };

    Journal();
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Opens the journal; for writing, creates it when missing and brings its schema up to date.
    // False with a Polish reason (failure() tells whether the database is damaged).
    bool open(const JournalTarget &target, bool readOnly, QString *error);
    void close();
    bool isOpen() const;
    bool isReadOnly() const { return m_readOnly; }
    const JournalTarget &target() const { return m_target; }
    Failure failure() const { return m_failure; }

    // The schema version of the journal, and the one this program writes.
    int schemaVersion() const;
    static int currentSchemaVersion();

    // Writes entries in one transaction; an entry whose uid is stored already is skipped.
    bool insert(const QList<JournalEntry> &entries, QString *error);

    // --- reading ---
    int resultCount() const;
    QList<JournalEntry> entries(const JournalFilter &filter, bool withAnswers = false) const;
    QStringList pupils() const;
    QStringList servers() const;
    QStringList testKeys() const;
    // A test that has results: the catalogue's tests by their key, the others (a teacher's own
    // test, the game) by the title their results carry.
    struct TestChoice
    {
        QString key;
        QString title;
        bool operator==(const TestChoice &o) const { return key == o.key && title == o.title; }
    };
    QList<TestChoice> tests() const;

    struct GradePoint { QDateTime at; QString testKey; QString title; double grade; };
    // The pupil's graded results over time (dated ones only), oldest first.
    QList<GradePoint> gradeHistory(const JournalFilter &filter) const;
    struct GradeCount { QString grade; double value; int count; };
    // How often each grade was given, lowest grade first.
    QList<GradeCount> gradeDistribution(const JournalFilter &filter) const;
    // How many results of each whole grade 1..6 (index 0 is grade 1): "(4+)" and "(4-)" count
    // as 4. Results without a grade are left out.
    QList<int> gradeScale(const JournalFilter &filter) const;
    struct Miss { int marker; QString asked; int misses; int answers; };
    // The markers of a test by how often they were answered wrongly, most missed first.
    QList<Miss> misses(const JournalFilter &filter) const;

    // One line per pupil of the filtered results: the last grade (by date; undated results
    // before dated ones, then in the order stored), the average grade, the number of results
    // and the names missed most often (at most `missedNames`, most missed first).
    struct PupilSummary
    {
        QString pupil;
        QString lastGrade;
        QDateTime lastAt;  // invalid when the last result is undated
        double average = 0; // of the graded results; 0 when none is graded
        int results = 0;
        QStringList missed; // "Łódź (3)"
    };
    QList<PupilSummary> pupilSummaries(const JournalFilter &filter, int missedNames = 3) const;

    // A Polish account of a database error for a teacher: what happened in words, the driver's
    // own text only as a detail line after it.
    static QString explain(const QString &what, const QSqlError &error);

    // Imports the records of a results file that the journal does not hold yet (a record is
    // held when a journal row has its pupil, test, time, counts and grade; each row stands for
    // one record): undated, marked imported. Returns how many were imported (0 when all were
    // there already); -1 on failure.
    int importResultsFile(const QString &path, QString *error);
    // The entries such an import would add; *total gets the file's record count (-1 when the
    // file or the journal could not be read).
    QList<JournalEntry> newInResultsFile(const QString &path, int *total, QString *error) const;

    // CSV, UTF-8 with a byte order mark, a header line, ';'-separated (as spreadsheets with a
    // Polish locale expect); one line per result, or one per answer.
    bool exportResults(const QString &path, const JournalFilter &filter, QString *error) const;
    bool exportAnswers(const QString &path, const JournalFilter &filter, QString *error) const;
    // Writes rows (the first the header) as such a CSV file, atomically.
    static bool writeCsv(const QString &path, const QList<QStringList> &rows, QString *error);

private:
    bool migrate(QString *error);
    bool fail(const QSqlQuery &query, QString *error, const QString &what);
    QString where(const JournalFilter &filter, QList<QVariant> *values, const QString &prefix) const;
    QSqlDatabase db() const;

    QString m_connection;
    JournalTarget m_target;
    bool m_readOnly = false;
    int m_schema = 0; // the schema version found at opening
    // The journal tells results from practice (schema 3 on); an older one holds results only.
    bool hasKinds() const;
    // joiner + the condition that keeps only results; empty for an older journal.
    QString resultsOnly(const QString &joiner) const;
    Failure m_failure = Failure::None;
};
