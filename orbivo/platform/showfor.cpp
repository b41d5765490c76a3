// The splash wait of the platform's window part.

#include "platform/system.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

namespace System {

void showFor(QWidget *window, int milliseconds, const std::function<void()> &meanwhile)
{
    // The window paints once; then nothing else happens for the time given, but what the caller
    // does meanwhile.
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer clock;
    clock.start();
    if (meanwhile)
        meanwhile();
    const qint64 left = milliseconds - clock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

} // namespace System
