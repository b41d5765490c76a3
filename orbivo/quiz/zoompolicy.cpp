#include "zoompolicy.h"

#include <QtGlobal>
#include <cmath>

namespace ZoomPolicy {

double fitted(const QSize &picture, const QSize &room)
{
    if (picture.isEmpty() || room.width() <= 0 || room.height() <= 0)
        return 1.0;
    const double s = qMin(double(room.width()) / picture.width(), double(room.height()) / picture.height());
    return qBound(MinimumScale, s, 1.0);
}

double boxScale(double mapScale)
{
    // The boxes keep to the map's scale: larger ones would hide the numbers printed beside them.
    // Their type stays readable on its own (MarkerBox).
    return mapScale;
}

double zoomed(double current, int steps, double fitted)
{
    const double top = qMax(fitted, MaximumScale);
    double s = current * std::pow(Step, steps);
    // A step that lands near the fitted size or the top snaps to it.
    if (s < fitted * 1.01)
        s = fitted;
    if (s > top * 0.99)
        s = top;
    return s;
}

int namesColumnWidth(int clientWidth, int fittedMapWidth)
{
    return qBound(NamesColumnMin, clientWidth - fittedMapWidth, NamesColumnMax);
}

int slotPitch(int height, int count)
{
    if (count <= 0)
        return 24;
    return qBound(12, (height - 16 - 30) / count, 24);
}

} // namespace ZoomPolicy
