/*
 * Keeps the running totals of an all-about series on top of the session's progress record. The
 * constructor fixes the series number, the getters read the session afresh and fall back to 0,
 * false or null without an active series, and add writes the new totals back after a judged step.
 * The answers themselves are gathered here, so result joins them with the session's sums.
 */
#include "seriesrun.h"

#include "quiz/grades.h"
#include "session/session.h"

SeriesRun::SeriesRun(Session &session)
    : m_session(&session), m_number(session.series().running ? session.series().number : 0)
{
}

int SeriesRun::step() const
{
    return active() ? m_session->series().step : 0;
}

int SeriesRun::good() const
{
    return active() ? m_session->series().good : 0;
}

int SeriesRun::bad() const
{
    return active() ? m_session->series().bad : 0;
}

bool SeriesRun::finished() const
{
    return active() && m_session->series().finished;
}

void SeriesRun::add(const Outcome &step)
{
    if (!active() || finished())
        return;
    Session::SeriesProgress p = m_session->series();
    for (Outcome::Answer answer : step.answers) {
        // Must be stamped before p.step grows, or the answers would carry the number of the
        // following step.
        answer.step = p.step; // the step judged now
        m_answers.append(answer);
    }
    p.good += step.good;
    p.bad += step.bad;
    p.step += 1;
    m_session->setSeriesProgress(p);
}

const Series::Step *SeriesRun::currentStep() const
{
    return active() ? Series::step(m_number, step()) : nullptr;
}

void SeriesRun::finish()
{
    if (!active())
        return;
    Session::SeriesProgress p = m_session->series();
    p.finished = true;
    m_session->setSeriesProgress(p);
}

Outcome SeriesRun::result(int seconds) const
{
    Outcome o;
    const Series::Row *r = row();
    if (r) {
        o.title = QString::fromUtf8(r->finishedTitle);
        o.tasks = r->total;
        o.grade = Series::grade(m_number, good());
    }
    o.series = m_number;
    o.answers = m_answers;
    o.good = good();
    o.bad = bad();
    o.seconds = seconds;
    o.time = Grades::timeText(seconds);
    return o;
}
