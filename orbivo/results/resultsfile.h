#pragma once
#include <QList>
#include <QString>
#include <QStringList>

struct Outcome;

// One stored test result: the seven lines of a record of the results file Wyniki.ovw.
struct ResultRecord
{
    QString user;
    QString title; // begins with "Test: "
    QString time;  // minutes, " min ", seconds, " sek"
    QString tasks;
    QString good;
    QString bad;
    QString grade;

    static constexpr int LineCount = 7;

    // The record's lines in file order.
    QStringList lines() const;
    // The record starting at line `first`; lines past the end read as empty texts.
    static ResultRecord fromLines(const QStringList &lines, int first = 0);
    // The record of an outcome for a user.
    static ResultRecord fromOutcome(const QString &user, const Outcome &outcome);

    bool operator==(const ResultRecord &other) const { return lines() == other.lines(); }
};

// The results file: cp1250, CR LF, records of seven lines appended in the order written.
namespace ResultsFile {

const QString &fileName(); // "Wyniki.ovw"
QString path();            // in the program folder

// Appends one record, creating the file when missing. On failure nothing of the record stays
// behind and *error holds the reason.
bool append(const ResultRecord &record, QString *error = nullptr);
// The same for a results file elsewhere (the teacher's server keeps the lesson's results in a
// file of its choice).
bool appendTo(const QString &path, const ResultRecord &record, QString *error = nullptr);

// Splits lines into records of seven; a last record cut short is completed with empty lines.
QList<ResultRecord> split(const QStringList &lines);

// Reads every record of a results file (Wyniki.ovw or its filtered copy). A missing file has
// no records; false only when an existing file cannot be read.
bool read(const QString &path, QList<ResultRecord> *records, QString *error = nullptr);

} // namespace ResultsFile
