#pragma once
// The run of one all-about series in a test window: the good and bad answers summed over its
// steps, and the combined result once the last step is judged.

#include "outcome.h"
#include "series.h"

class SeriesRun
{
public:
    explicit SeriesRun(int number = 0) : m_number(number) {}

    int number() const { return m_number; }
    const Series::Row *row() const { return Series::row(m_number); }
    bool active() const { return row() != nullptr; }

    int good() const { return m_good; }
    int bad() const { return m_bad; }
    // True once the result of the whole series has been shown.
    bool finished() const { return m_finished; }

    // Adds a judged step. Once the series result has been shown, judging the last step again
    // counts nothing twice.
    void add(const Outcome &step);

    // The combined result: the series' tasks, the summed answers, its own grade table. No
    // icon: the result window keeps the picture it showed before.
    Outcome result(int seconds) const;
    void finish() { m_finished = true; }

private:
    int m_number;
    int m_good = 0;
    int m_bad = 0;
    bool m_finished = false;
    int m_steps = 0;                  // steps judged
    QList<Outcome::Answer> m_answers; // every step's answers, for the results journal
};
