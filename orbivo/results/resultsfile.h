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
    // The same lines as stored: CR and LF taken out of every field (a pasted name with a line
    // break would otherwise take two lines of the file); every other character stays.
    QStringList storedLines() const;
    // The record starting at line `first`; lines past the end read as empty texts.
    static ResultRecord fromLines(const QStringList &lines, int first = 0);
    // The record of an outcome for a user.
    static ResultRecord fromOutcome(const QString &user, const Outcome &outcome);

    bool operator==(const ResultRecord &other) const { return lines() == other.lines(); }
};

// The results file: cp1250, CR LF, records of seven lines appended in the order written.
namespace ResultsFile {

const QString &fileName();        // "Wyniki.ovw"
QString path();                   // in the program folder
const QString &damagedFileName(); // "Wyniki.ovw.uszkodzone": damaged tails moved aside
// The results file and its damaged tails live in the writable folder. Called once at start-up.
void registerWrittenFiles();

// What an append did besides appending.
struct AppendReport
{
    QString error;          // why the append failed
    int movedLines = 0;     // lines of a damaged tail moved into the damaged-tails file
    qint64 movedBytes = 0;
    bool saved = false;     // the new records are in the file and flushed to the disk
};

// The one path by which every record reaches the results file (test, series and game results).
// Several programs may append at once (a shared classroom folder, the teacher's server beside
// Orbivo): each append holds the file's lock for its check, move and write, and readers that
// take the shared lock never see a record half-written.
// First the tail is checked (only the end of the file is read, so an append costs the same
// however many records the file holds): when the file does not end with a whole record
// (seven complete lines of the right forms, see isWellFormed, after seven lines in step with
// them), everything after its last whole record is moved to Wyniki.ovw.uszkodzone. The
// move is noted first in a small note beside the file, so that a program killed half-way
// neither loses the tail nor moves it twice: the next append finishes it. Then the record is
// written in one unbuffered write and flushed to the disk. On failure the results file is
// exactly as it was (apart from a damaged tail already moved aside) and false is returned.
bool append(const ResultRecord &record, AppendReport *report = nullptr);
bool append(const ResultRecord &record, QString *error);

// The plain Polish notice for the user about a moved damaged tail; empty when nothing moved.
// It says whether the new result was saved.
QString movedTailNotice(const AppendReport &report);

// The length in bytes of the part of a results file that ends with its last whole record: the
// whole file when it is sound.
qint64 wholeRecordsLength(const QByteArray &bytes);
// The same for a results file elsewhere (the teacher's server keeps the lesson's results in a
// file of its choice); its damaged tails go beside it, into <file>.uszkodzone.
bool appendTo(const QString &file, const ResultRecord &record, AppendReport *report = nullptr);
bool appendTo(const QString &file, const ResultRecord &record, QString *error);
// Several records with one check, one write and one flush to the disk (results that arrived
// together): all of them are saved, or none.
bool appendAllTo(const QString &file, const QList<ResultRecord> &records, AppendReport *report = nullptr);

// Whether a record's fields have the forms every writer gives them: line 2 begins "Test: ",
// line 3 is minutes " min " seconds " sek", lines 4 to 6 are numbers, line 7 is a grade text
// (a grade word, "Celujący" to "Niedostateczny", ending with its mark in brackets, e.g.
// "Dobry plus (4+)") or empty. Line 1, the name, may be anything. Fields as stored.
bool isWellFormed(const ResultRecord &record);
bool isGradeText(const QString &grade);

// The file beside a results file that notes a move of its damaged tail until it is done.
QString moveNotePath(const QString &file);

// Splits lines into records of seven; a last record cut short is completed with empty lines.
QList<ResultRecord> split(const QStringList &lines);

// Reads every record of a results file (Wyniki.ovw or its filtered copy), holding the shared
// lock while it reads. A missing file has no records; false only when an existing file cannot
// be read.
bool read(const QString &path, QList<ResultRecord> *records, QString *error = nullptr);

// Deletes the results file (every record in it); true when it is gone.
bool removeAll();

} // namespace ResultsFile
