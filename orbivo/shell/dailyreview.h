#pragma once
// The daily review of one pupil ("Do powtórki"), without any widget: the pupil's answers read
// from the results journal (Wyniki.db) — or, when the journal holds none of them or cannot be
// read, from the pupil's remembered mistakes, so that nothing the pupil had is lost — the
// memory model fitted to them when the history is long enough, and the day's rounds on their
// maps, each handed to the practice launcher as remembered items.
//
// Planning reads files and may fit the model: it runs off the window's thread (plan() touches
// nothing shared).

#include "memory/reviewscheduler.h"
#include "quiz/misseditems.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct JournalEntry;

namespace DailyReview {

// The review's own settings, kept in a small file beside konf.dat (whose lines are fixed).
struct Options
{
    int targetPercent = 90; // an item is due when its predicted recall falls below this
    int newPerDay = 5;      // items never answered that may start in one day

    static QString fileName(); // "Powtorki-ustawienia.dat"
    // Reads the file in `folder`; a missing file or an unreadable line keeps the defaults.
    static Options load(const QString &folder);
    bool save(const QString &folder, QString *problem = nullptr) const;
};

// One round ready for the practice launcher.
struct Round
{
    QString map;                 // the region the places lie on
    QString title;               // the test's menu title (its key when the catalogue lacks it)
    QList<MissedItem> items;     // most urgent first
    int newItems = 0;
};

struct Plan
{
    QString pupil;
    QDate day;
    int due = 0;             // items whose predicted recall has fallen below the target
    QList<Round> rounds;
    bool fromJournal = false; // false: the remembered mistakes stood in for the journal
    bool fitted = false;      // the model's weights fitted to the pupil's own answers
    int answers = 0;          // answers the plan was built from
    qint64 milliseconds = 0;  // time the planning took
    QStringList problems;     // what the user is to be told (a damaged file set aside)
};

// The pupil's remembered mistakes as the model's review events (each a wrong answer when last missed).
QList<Memory::ReviewEvent> eventsFromMissed(const MissedItems &items);

// The plan from given events (the pupil's answers), for `day`.
Plan planFrom(const QString &pupil, const QList<Memory::ReviewEvent> &events, const QDate &day, const Options &options);

// The plan of `pupil` for `day`: answers from the journal at `journalPath`, else the remembered
// mistakes in `folder`; the options from `folder`.
Plan plan(const QString &pupil, const QString &journalPath, const QString &folder, const QDate &day);

// The journal's entry of an ungraded round a pupil answered at `when`: practice, never a result
// (no grade; it never goes into the results file).
JournalEntry practiceEntry(const QString &pupil, const QList<JudgedAnswer> &answers, const QDateTime &when);

} // namespace DailyReview
