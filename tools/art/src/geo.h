// Outlines of the continents for the pictures, made from the Natural Earth land layer.
#pragma once

#include <QDir>
#include <QString>

namespace art {

// Reads ne_10m_land.geojson from geodataDir and writes the SVG fragments of tools/art/gen:
// the world in the Equal Earth projection with its graticule, and globes (orthographic
// views) in a fine and a coarse form. Returns false with *error on failure.
bool writeGeoFragments(const QString &geodataDir, const QDir &repo, QString *error);

} // namespace art
