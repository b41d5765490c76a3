#pragma once
#include <QString>

// The grade of a single map test: a Polish school grade chosen by a fixed table from the number
// of markers N (1..17) and the number of good answers (0..N), with its icon.
namespace Grades {

struct Grade
{
    QString text;     // written into the result window exactly as it stands
    QString iconFile; // "celujacy.ico", "bdb.ico", "dst.ico" or "ndst.ico"; empty outside the table
};

Grade forTest(int markers, int good);

// The time text of results and server messages: minutes, " min ", seconds 0..59, " sek".
QString timeText(int seconds);

} // namespace Grades
