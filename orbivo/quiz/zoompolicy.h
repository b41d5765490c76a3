#pragma once
// How the test window's map fits and zooms, in logical pixels and without any widget (so that
// it holds at every display scale): the fitted scale of the map, the scale of the marker boxes, the zoom steps, the names column's share of
// the width and the pitch of its name slots.

#include <QSize>

namespace ZoomPolicy {

constexpr double MinimumScale = 0.1;  // the smallest fitted scale (a tiny window scrolls below it)
constexpr double MaximumScale = 2.0;  // zoomed in at most to twice the natural size
constexpr double Step = 1.25;         // one zoom step
constexpr int NamesColumnMin = 150;
constexpr int NamesColumnMax = 460;

// The scale at which the whole picture fits the room (never above 1, never below MinimumScale).
double fitted(const QSize &picture, const QSize &room);
// The scale of the boxes on a map drawn at mapScale (their type has a readable minimum).
double boxScale(double mapScale);
// One or more zoom steps from `current` (negative: out), kept between fitted and MaximumScale
// (never below the fitted scale).
double zoomed(double current, int steps, double fitted);
// The names column's width: what the fitted map leaves free of the client width, within
// NamesColumnMin..NamesColumnMax.
int namesColumnWidth(int clientWidth, int fittedMapWidth);
// The pitch of the name slots so that `count` slots, the heading (16) and the result button
// (30) fit `height`: 24 when there is room, never less than 12 (at a display scale of 2 that is
// still 24 pixels of the screen).
int slotPitch(int height, int count);

} // namespace ZoomPolicy
