#pragma once
// One result as the results journal keeps it: the seven fields of the results file and what the
// file cannot hold (when, which test and series step, where it was taken, every marker's answer).

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

struct Outcome;
struct ResultRecord;

struct JournalAnswer
{
    int step = 0;    // series step (1-based); 0 outside a series
    int marker = 0;  // 1..N
    QString testKey; // the test the marker belongs to (the series step's test for a series)
    QString asked;   // the marker's right name
    QString given;   // what the pupil put there; empty when nothing
    bool right = false;

    bool operator==(const JournalAnswer &o) const
    {
        return step == o.step && marker == o.marker && testKey == o.testKey && asked == o.asked
            && given == o.given && right == o.right;
    }
};

struct JournalEntry
{
    enum class Mode { Local, Classroom };
    // A graded result, or an answer round that teaches the memory model without a grade: a
    // practice or review round, a study-mode self-check. Only results are counted as results.
    enum class Kind { Result, Practice, Study };

    QString uid;      // unique per result: a queued entry written twice is stored once
    QString pupil;
    QString testKey;  // the catalogue key of the test or series; empty when unknown (a game, an import)
    QString title;
    int series = 0;     // the all-about series, 1..7; 0 for a single test
    int seriesStep = 0; // steps of the series judged
    QDateTime takenAt;  // UTC; invalid for imported results
    int seconds = -1;   // time taken; -1 when only the text is known
    QString time;       // the time text of the results file
    int tasks = 0;
    int good = 0;
    int bad = 0;
    QString grade;      // the grade text, e.g. "Dobry plus (4+)"
    Mode mode = Mode::Local;
    QString server;     // the teacher's server (its name) in classroom mode
    bool imported = false;
    Kind kind = Kind::Result;
    QList<JournalAnswer> answers;

    // The grade as a number for charts: "(4+)" 4.5, "(4-)" 3.75, "(4)" 4; 0 when the text has none.
    double gradeValue() const { return gradeValueOf(grade); }
    static double gradeValueOf(const QString &grade);

    // An entry for a result stored now: a new uid, the time now, the test key found by title.
    static JournalEntry fromRecord(const ResultRecord &record);
    static JournalEntry fromOutcome(const QString &pupil, const Outcome &outcome);

    // The kind as the journal stores it ("result", "practice", "study") and back (anything
    // else is a result).
    static QString kindText(Kind kind);
    static Kind kindOf(const QString &text);

    QJsonObject toJson() const;
    static bool fromJson(const QJsonObject &json, JournalEntry *entry);
};
