// Colouring of a political map: neighbours never share a colour nor get two nearly equal ones.
#pragma once

#include <QColor>
#include <QSet>
#include <QString>
#include <QVector>

// Perceived difference of two colours: the CIE76 distance in CIELAB (about 2.3 is just
// noticeable; pastel map tints want 15 or more between neighbours).
double colourDistance(const QColor &a, const QColor &b);

// Picks a palette colour for every node of a graph (adjacent[i] holds i's neighbours) so
// that no two neighbours get colours closer than minDistance. fixed[i], when valid, is the
// colour node i is painted with anyway (it is not changed, but its neighbours keep away from
// it, by at least fixedMinDistance). Returns the chosen colour of each node, or an empty vector with a message when the
// palette is too small for the graph.
QVector<QColor> colourGraph(const QVector<QSet<int>> &adjacent, const QVector<QColor> &palette,
                            const QVector<QColor> &fixed, double minDistance, QString *error,
                            double fixedMinDistance = 0);
