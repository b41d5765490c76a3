// The splash wait of the platform's window part.

#include "platform/system.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

namespace System {

void showFor(QWidget *window, int milliseconds)
{
    // The window paints once; then nothing else happens for the time given.
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(static_cast<unsigned long>(qMax(0, milliseconds)));
}

} // namespace System
