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
    QString server;    // the class: the teacher's server's name
    QDateTime from;    // UTC, inclusive
    QDateTime to;      // UTC, exclusive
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

    struct GradePoint { QDateTime at; QString testKey; QString title; double grade; };
    // The pupil's graded results over time (dated ones only), oldest first.
    QList<GradePoint> gradeHistory(const JournalFilter &filter) const;
    struct GradeCount { QString grade; double value; int count; };
    // How often each grade was given, lowest grade first.
    QList<GradeCount> gradeDistribution(const JournalFilter &filter) const;
    struct Miss { int marker; QString asked; int misses; int answers; };
    // The markers of a test by how often they were answered wrongly, most missed first.
    QList<Miss> misses(const JournalFilter &filter) const;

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

private:
    bool migrate(QString *error);
    bool fail(const QSqlQuery &query, QString *error, const QString &what);
    QString where(const JournalFilter &filter, QList<QVariant> *values, const QString &prefix) const;
    QSqlDatabase db() const;

    QString m_connection;
    JournalTarget m_target;
    bool m_readOnly = false;
    Failure m_failure = Failure::None;
};
