#pragma once
// The program's own maps without markers, shipped in the program folder for the teachers' own
// tests: Poland, Europe, each continent and the world.

#include <QList>
#include <QString>

namespace BaseMaps {

struct Map
{
    const char *caption; // as the editor lists it
    const char *file;    // picture in the program folder
};

const QList<Map> &all();

} // namespace BaseMaps
