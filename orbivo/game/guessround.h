#pragma once
// One guess-the-place game without its window: the landmark drawn, the 36 windows over its
// photograph, the clock, the wrong guesses, the grade and the record the game saves. The
// window draws this state and forwards the pupil's clicks; nothing here shows anything.

#include "results/resultsfile.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class GuessRound
{
public:
    static constexpr int Windows = 36;
    static constexpr int WindowSize = 100;       // each window is a square of this side
    static constexpr int PhotoPanelWidth = 601;  // the black panel the photograph sits in
    static constexpr int CoveredSide = 600;      // the 6 x 6 windows cover this square

    // A random whole number from 0 to bound - 1.
    using Random = std::function<int(int bound)>;

    static const QString &title();     // the test title of a saved game
    static const QString &namesFile(); // "Miasta.dat"

    // --- tables and rules of the game ---
    // The grade for a key of windows opened plus wrong guesses.
    static QString gradeFor(int key);
    // Names are compared ignoring the letter case of a to z only; every other character,
    // Polish letters included, must match exactly.
    static bool sameName(const QString &a, const QString &b);
    // True when the entry begins with the typed text in the sense of sameName().
    static bool beginsWith(const QString &entry, const QString &typed);
    // Index of the first entry beginning with the typed text, or -1.
    static int findName(const QStringList &entries, const QString &typed);
    // The names of Miasta.dat, every line one entry (an empty line too), sorted as the name list
    // shows them. *found is false when the file is missing or unreadable (no names then).
    static QStringList readNames(bool *found = nullptr);
    static void sortNames(QStringList *names);
    // Top-left corners of the windows: rows from the left edge, a new row whenever a window's
    // left edge plus 30 would reach the panel's width.
    static QList<QPoint> windowPositions(int panelWidth = PhotoPanelWidth);

    explicit GuessRound(Random random = {});

    // --- a game ---
    // The landmark index a draw yields with this many names in the list: uniform over the
    // names, but never past the landmark table, and 0 without names.
    int drawIndex(int names) const;
    // The answer becomes the landmark's name; an index outside the table changes nothing
    // (false).
    bool setLandmark(int index);
    // A new game: counters reset, no name chosen, the game running.
    void start();
    // Back between games: counters reset, the game stopped.
    void stop();
    void resetCounters();
    void tick() { ++m_seconds; }
    // A window opened; true when it was the last one: the game is lost.
    bool openWindow();
    void choose(const QString &name) { m_chosen = name; }
    // Checks the chosen name; a wrong one counts as a wrong guess.
    bool check();

    bool running() const { return m_running; }
    bool lost() const { return m_lost; }
    int seconds() const { return m_seconds; }
    int closedWindows() const { return m_closed; }
    int openedWindows() const { return Windows - m_closed; }
    int wrongGuesses() const { return m_wrong; }
    QString answer() const { return m_answer; }
    QString chosen() const { return m_chosen; }
    int key() const { return openedWindows() + m_wrong; }
    QString grade() const { return gradeFor(key()); }
    QString timeText() const;

    // The text of the box that ends a game, won or lost.
    QString summary() const;
    // The record of the game just ended, saved under the pupil's name.
    ResultRecord record(const QString &user) const;

private:
    Random m_random;
    int m_seconds = 0;
    int m_closed = Windows;
    int m_wrong = 0;
    bool m_running = false;
    bool m_lost = false;
    QString m_answer;
    QString m_chosen;
};
