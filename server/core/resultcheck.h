#pragma once
// What the teacher's server checks in a pupil's result before it reaches the results file: every
// field in the form Orbivo writes it, so that a stored record is always a whole record of the
// results file (never taken later for a damaged end and moved aside).

#include "protocol/protocol.h"

#include <QString>

namespace ResultCheck {

// More tasks than any test or all-about series has.
constexpr int MaxTasks = 999;
// The longest title a result may carry: the longest title of a shipped test or series step
// (under a hundred characters) with room to spare, and far more than an own test's.
constexpr int MaxTitleLength = 160;

// Why the result cannot be stored (a Polish phrase), or an empty text when it can: the title
// begins "Test: ", the time is "M min S sek" (seconds 0..59), the number of tasks is 1..MaxTasks,
// the good and bad answers together are at most the tasks, and the grade is one of the texts the
// tests and series give.
QString problem(const Protocol::Result &result);

bool isKnownGrade(const QString &grade);
bool isTimeText(const QString &time);

} // namespace ResultCheck
