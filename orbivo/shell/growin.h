#pragma once
#include <QList>
#include <QSize>

class QWidget;

// The grow-in animation: a window opens from 112 x 27 to its designed size, centred, growing by
// a fifth of the designed size per step.
namespace GrowIn {

// The sizes the window takes, from the first to the designed size. Each dimension stops once it
// reaches its designed value; a step of at least one pixel keeps tiny designs finite.
QList<QSize> steps(const QSize &designed);

// Runs the animation on the window: shown at the first size at once, then one step every
// stepMs milliseconds (all steps at once for 0), centred on its screen at every step.
void run(QWidget *window, const QSize &designed, int stepMs);

} // namespace GrowIn
