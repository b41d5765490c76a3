#pragma once
// The series logic of an all-about series in a test window, without any widget: which step is
// on, the good and bad answers summed over the judged steps, and the combined result once the
// last step is judged. The progress itself lives in the session (its one record); a SeriesRun
// moves it on.

#include "quiz/outcome.h"
#include "quiz/series.h"

class Session;

class SeriesRun
{
public:
    SeriesRun() = default; // no series
    // The series the session runs at this moment (none when it runs none).
    explicit SeriesRun(Session &session);

    int number() const { return m_number; }
    const Series::Row *row() const { return Series::row(m_number); }
    bool active() const { return m_session && row() != nullptr; }

    int step() const;
    int good() const;
    int bad() const;
    // True once the result of the whole series has been shown.
    bool finished() const;

    // Adds a judged step and moves on to the next step. Once the series result has been shown,
    // judging the last step again counts nothing twice.
    void add(const Outcome &step);
    // The step to show now; nullptr once the last step is judged (the series result is next).
    const Series::Step *currentStep() const;

    // The combined result: the series' tasks, the summed answers, its own grade table. No
    // icon: the result window keeps the picture it showed before.
    Outcome result(int seconds) const;
    void finish();

private:
    Session *m_session = nullptr;
    int m_number = 0;
    QList<Outcome::Answer> m_answers; // every step's answers, for the results journal
};
