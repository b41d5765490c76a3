#pragma once
// What one registered pupil got wrong in past map tests, kept for practice: each item is a
// marker of a test (its catalogue key and number), the right name and the map it lies on, how
// often it was missed and when last. The items live in the pupil's own file in the folder of
// konf.dat ("Powtorki_<name>.dat", UTF-8, one item a line), never in the results file. Writes
// are atomic; a file that cannot be read is moved aside under a new name and reported, so that
// nothing is lost without a word.

#include <QDateTime>
#include <QList>
#include <QString>

struct MissedItem
{
    QString test;    // catalogue key of the test
    int marker = 0;  // 1..17 in that test
    QString name;    // the right name of the marker
    QString map;     // the map picture's file name (tests of one map share it)
    int misses = 0;  // how often it was missed
    qint64 lastMissed = 0; // seconds since the epoch (UTC)
};

// One judged marker of a finished test or practice round.
struct JudgedAnswer
{
    QString test;
    int marker = 0;
    QString name; // the right name
    QString map;
    bool right = false;
};

class MissedItems
{
public:
    static constexpr int RoundSize = 10; // items offered in one practice round at most

    explicit MissedItems(const QString &pupil = QString()) : m_pupil(pupil) {}

    // The file name of a pupil's items: letters and digits of the name (Polish letters without
    // their marks), and a SHA-256 digest of the whole name so that two names never share a file.
    static QString fileNameFor(const QString &pupil);
    // The name earlier versions gave the file (a 16-bit checksum, which two names can share). It
    // is still read: items found there under this pupil's name move to the new file when it is
    // next written; a file there that holds another pupil's name is left alone.
    static QString oldFileNameFor(const QString &pupil);

    // How loading went.
    struct LoadReport
    {
        bool damaged = false;  // the file could not be read: it was moved aside
        QString setAsideAs;    // the name it was moved to (empty: it could not be moved)
        QString message;       // Polish text for the pupil or the teacher
    };

    // The name a shipped test now gives a place that an earlier version named otherwise
    // ("Jez. Mamry" is now "Jezioro Mamry"); any other name as it is.
    static QString currentName(const QString &name);

    // Reads the pupil's file from `folder`. Names an earlier version wrote are read as their
    // current form. A missing file is an empty list. A damaged file is
    // renamed to "<file>.uszkodzony-<time>" and the list starts empty; *report tells so.
    bool load(const QString &folder, LoadReport *report = nullptr);
    // Writes the file atomically; false with a Polish message in *problem on failure.
    bool save(const QString &folder, QString *problem = nullptr) const;

    QString pupil() const { return m_pupil; }
    const QList<MissedItem> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

    // Adds what a test or round judged: a wrong answer counts a miss (a new item or one more);
    // a right answer takes the item off the list. An item is the same when its test and right
    // name are (its marker number is updated: a regenerated map numbers its markers anew).
    void record(const QList<JudgedAnswer> &answers, const QDateTime &when);
    // The maps with items, most recently missed first.
    QStringList maps() const;
    // The items of one map to practise: most recently missed first, then most often; at most
    // `limit`, one per right name (a round cannot hold the same name twice).
    QList<MissedItem> forReview(const QString &map, int limit = RoundSize) const;

    // Loads a pupil's items, records the answers and writes them back. Messages for the user
    // (a damaged file set aside, a failed write) go to *messages; false when nothing was written.
    static bool remember(const QString &folder, const QString &pupil, const QList<JudgedAnswer> &answers,
                         const QDateTime &when, QStringList *messages);

private:
    enum class FileOwner { Ours, OtherPupil, Damaged };
    FileOwner readFile(const QString &path, QList<MissedItem> *items) const;

    QString m_pupil;
    QString m_oldFile; // the old-named file the items were read from, removed once they are saved
    QList<MissedItem> m_items;
};
