// Pictures that are no map: a grid of flags, or a list of entries (a short definition, or a
// peak with a small locator map) with a marker box beside each.
#pragma once

#include "output.h"

#include <QJsonObject>
#include <QString>

// A definition with "sheet": {"kind": "flags" | "list", ...} (tools/README.md).
bool generateSheet(const QJsonObject &def, const Options &opt, QString *error);
