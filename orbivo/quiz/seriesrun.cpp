#include "seriesrun.h"

#include "grades.h"

void SeriesRun::add(const Outcome &step)
{
    if (m_finished)
        return;
    m_good += step.good;
    m_bad += step.bad;
    ++m_steps;
    for (Outcome::Answer answer : step.answers) {
        answer.step = m_steps;
        m_answers.append(answer);
    }
}

Outcome SeriesRun::result(int seconds) const
{
    Outcome o;
    const Series::Row *r = row();
    if (r) {
        o.title = QString::fromUtf8(r->finishedTitle);
        o.tasks = r->total;
        o.grade = Series::grade(m_number, m_good);
    }
    o.series = m_number;
    o.answers = m_answers;
    o.good = m_good;
    o.bad = m_bad;
    o.seconds = seconds;
    o.time = Grades::timeText(seconds);
    return o;
}
