#pragma once
#include "rows.h"
#include "systemqueries.h"

#include <QLocale>
#include <QVector>

namespace hardlook {

// Everything Hardlook shows, one list of rows per tab.
struct Collection
{
    QVector<Row> hardware;    // "Sprzęt"
    QVector<Row> system;      // "System"
    QVector<Row> drives;      // "Dyski"
    QVector<Row> environment; // "Zmienne systemowe"
    QVector<Row> memory;      // "Pamięć operacyjna"
};

// Collects the rows in their fixed order: memory first; then, inside one guard, processor,
// clock rate, the hardware rows, the system rows, the drives and the environment. Any
// exception after the memory rows ends the collection quietly, keeping the rows built so far.
// An exception while reading the memory status is passed on.
Collection collect(SystemQueries &system, const QLocale &locale);

} // namespace hardlook
