#include "session.h"

#include "session/serverlink.h"

Session::Session(QObject *parent) : QObject(parent)
{
}

void Session::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged(mode);
}

void Session::setLock(Lock lock)
{
    m_lock = lock;
    emit lockChanged(lock);
}

void Session::setTestTitle(const QString &title)
{
    m_testTitle = title;
    emit testTitleChanged(title);
}

void Session::startSeries(int number, int total)
{
    m_series = SeriesProgress();
    m_series.running = true;
    m_series.number = number;
    m_series.total = total;
    m_series.step = 1;
}

void Session::setLiveScore(bool on)
{
    if (m_liveScore == on)
        return;
    m_liveScore = on;
    emit liveScoreChanged(on);
}

bool Session::connected() const
{
    return m_link && m_link->isOpen();
}

bool Session::sendToServer(const QString &line) const
{
    if (!connected())
        return false;
    m_link->sendLine(line);
    return true;
}
