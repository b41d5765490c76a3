#pragma once
// The random test draw, without its window: the chosen range and its pool, the titles the pupil
// selected in the "Sam określę" range, the draw and the drawn title. Two draws in a row never
// give the same title.

#include "selection/alltests.h"
#include "selection/randomgenerator.h"

#include <QSet>
#include <QStringList>
#include <functional>

class TestDraw
{
public:
    // Text of the drawn title before any draw (and after every reset).
    static const QString NotDrawn; // "Jeszcze nie losowano testu"

    // The seeds come from the high-resolution counter; tests give their own source.
    using SeedSource = std::function<quint32()>;
    explicit TestDraw(SeedSource seeds = &RandomGenerator::counterSeed);

    AllTests::Range range() const { return m_range; }
    // Selects a range: its pool, nothing selected, no title drawn.
    void setRange(AllTests::Range range);
    const QStringList &pool() const { return m_pool; }

    // In the "Sam określę" range: the entries of the pool (by index) the pupil selected.
    void setSelected(const QSet<int> &indexes) { m_selected = indexes; }
    const QSet<int> &selected() const { return m_selected; }
    // The titles a draw picks from: the selected ones in "Sam określę", else the whole pool.
    QStringList candidates() const;

    enum class Result {
        Drawn,       // a title other than the one before
        Kept,        // the only candidate was already drawn: it stays
        NothingSelected,
    };
    Result draw();
    // Candidates of the last draw (0 when nothing was selected).
    int lastCount() const { return m_lastCount; }

    QString drawnTitle() const { return m_drawn; }
    bool hasDrawn() const { return m_drawn != NotDrawn; }

    // What loading the drawn test asks for: an all-about series (its number) or a test (its
    // catalogue key); not drawn while no test has been drawn yet.
    struct Launch
    {
        bool drawn = false;
        int series = 0; // 1..7, or 0: a test
        QString key;
    };
    Launch drawnLaunch() const;
    void resetDrawn() { m_drawn = NotDrawn; }

private:
    SeedSource m_seeds;
    RandomGenerator m_generator;
    AllTests::Range m_range = AllTests::Range::All;
    QStringList m_pool;
    QSet<int> m_selected;
    QString m_drawn;
    int m_lastCount = 0;
};

// The growing drawn title: from its first font size two points a tick until its last size; the
// tick after reaching it ends the growth.
class GrowingTitle
{
public:
    GrowingTitle(int from, int to) : m_from(from), m_to(to), m_size(from) {}
    void restart() { m_size = m_from; }
    int size() const { return m_size; }
    // One tick: false once the growth has ended (the title takes its final colour).
    bool tick()
    {
        if (m_size >= m_to)
            return false;
        m_size += 2;
        return true;
    }

private:
    int m_from;
    int m_to;
    int m_size;
};
