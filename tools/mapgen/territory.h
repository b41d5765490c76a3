// Territory corrections: the countries and boundary layers redrawn as a Polish school atlas
// shows them (Crimea is Ukraine, Northern Cyprus is Cyprus, Kosovo is a state, Western Sahara
// has a disputed border). The one table of such rules lives in territory.cpp.
#pragma once

#include "geo.h"

// Applies the rules to a layer just read from the geodata folder (by file name without
// ".geojson"); layers the rules do not name are left alone. Polygons moved to another
// country and marked occupied are appended to *occupied (may be null).
void applyTerritoryRules(const QString &file, QVector<Feature> &features, QVector<Feature> *occupied);

// Name of the virtual layer that holds the occupied areas moved by the rules.
inline const char *kOccupiedLayer = "occupied_areas";
// Property set on boundary lines that are disputed: drawn dashed.
inline const char *kDisputedProperty = "disputed";
