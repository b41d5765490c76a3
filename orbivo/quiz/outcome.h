#pragma once
#include <QList>
#include <QString>

// How a finished test (or a whole all-about series) came out: what the result window shows,
// what the results record stores and what the teacher's server is told.
struct Outcome
{
    QString title;     // the test's title, "Test: ..."
    int tasks = 0;     // markers of the test (tasks of the whole series)
    int good = 0;
    int bad = 0;
    int seconds = 0;
    QString time;      // the time text: minutes, " min ", seconds, " sek"
    QString grade;     // the grade text, e.g. "Dobry plus (4+)"
    QString gradeIcon; // icon file of the grade in the program folder; empty: none
    QList<bool> verdicts; // per marker, 1..N in order: true when the right name stands on it

    // What stood on each marker, for the results journal: per marker 1..N in order (of every
    // step, in step order, for a series).
    struct Answer
    {
        int step = 0;   // the series step (1-based) the marker belongs to; 0 outside a series
        int marker = 0; // 1..N
        QString asked;  // the marker's right name
        QString given;  // the name the pupil put there; empty when none
        bool right = false;
    };
    QList<Answer> answers;
    int series = 0; // the all-about series (1..7) of a series result; 0 for a single test

    bool topGrade() const { return grade == QStringLiteral("Celujący (6)"); }
};
