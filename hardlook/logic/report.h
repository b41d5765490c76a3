#pragma once
#include "collection.h"

#include <QString>

namespace hardlook {

// The printer job's title.
QString reportTitle();

// The printed report: every tab's rows under its heading, then a rule and the closing line.
// Lines end with '\n'.
QString buildReport(const Collection &collection);

} // namespace hardlook
