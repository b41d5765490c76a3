#include "grades.h"

namespace {

// Icons of the grade table: C celujacy.ico, B bdb.ico, D dst.ico, N ndst.ico.
struct Cell
{
    int markers;
    int from; // good answers from..to, inclusive
    int to;
    const char *text;
    char icon;
};

// The grade table, row by row (N), best grade first. Texts are used exactly as written,
// including their odd spacing.
const Cell Table[] = {
    {1, 1, 1, "Bardzo dobry (5)", 'B'}, {1, 0, 0, "Niedostateczny (2)", 'N'},

    {2, 2, 2, "Bardzo dobry (5)", 'B'}, {2, 1, 1, "Mierny (2)", 'N'}, {2, 0, 0, "Niedostateczny (1)", 'N'},

    {3, 3, 3, "Bardzo dobry (5)", 'B'}, {3, 2, 2, "Dostateczny (3)", 'D'}, {3, 1, 1, "Mierny (2)", 'N'},
    {3, 0, 0, "Niedostateczny (1)", 'N'},

    {4, 4, 4, "Bardzo dobry (5)", 'B'}, {4, 3, 3, "Dostateczny (3)", 'D'}, {4, 2, 2, "Mierny (2)", 'N'},
    {4, 0, 1, "Niedostateczny (1)", 'N'},

    {5, 5, 5, "Bardzo dobry (5)", 'B'}, {5, 4, 4, "Dobry plus (4+)", 'B'}, {5, 3, 3, "Dostateczny(3)", 'D'},
    {5, 2, 2, "Mierny (2)", 'D'}, {5, 0, 1, "Niedostateczny (1)", 'N'},

    {6, 6, 6, "Bardzo dobry (5)", 'B'}, {6, 5, 5, "Dobry (4)", 'B'}, {6, 4, 4, "Dostateczny (3)", 'D'},
    {6, 3, 3, "Mierny  (2)", 'D'}, {6, 0, 2, "Niedostateczny (1)", 'N'},

    {7, 7, 7, "Bardzo dobry (5)", 'B'}, {7, 6, 6, "Dobry (4)", 'B'}, {7, 5, 5, "Dostateczny plus (3+)", 'D'},
    {7, 4, 4, "Dostateczny minus (3-)", 'D'}, {7, 3, 3, "Mierny minus  (2-)", 'N'},
    {7, 0, 2, "Niedostateczny (1)", 'N'},

    // Four good answers of eight are "Mierny plus (2+)": a better grade than five good answers
    // ("Dostateczny minus (3-)") would get cannot stand there.
    {8, 8, 8, "Bardzo dobry (5)", 'B'}, {8, 7, 7, "Bardzo dobry minus (5-)", 'B'}, {8, 6, 6, "Dostateczny (3)", 'D'},
    {8, 5, 5, "Dostateczny minus (3-)", 'D'}, {8, 4, 4, "Mierny plus (2+)", 'N'}, {8, 3, 3, "Mierny (2)", 'N'},
    {8, 2, 2, "Mierny z dwoma (2=)", 'N'}, {8, 0, 1, "Niedostateczny (1)", 'N'},

    {9, 9, 9, "Bardzo dobry (5)", 'B'}, {9, 8, 8, "Dobry plus (4+)", 'B'}, {9, 7, 7, "Dobry (4)", 'B'},
    {9, 6, 6, "Dostateczny plus (3+)", 'D'}, {9, 5, 5, "Dostateczny minus (3-)", 'D'}, {9, 4, 4, "Mierny (2)", 'N'},
    {9, 0, 3, "Niedostateczny (1)", 'N'},

    {10, 10, 10, "Celujący (6)", 'C'}, {10, 9, 9, "Bardzo dobry (5)", 'B'}, {10, 8, 8, "Dobry (4)", 'B'},
    {10, 7, 7, "Dostateczny plus (3+)", 'D'}, {10, 6, 6, "Dostateczny minus (3-)", 'D'},
    {10, 5, 5, "Mierny (2)", 'N'}, {10, 0, 4, "Niedostateczny (1)", 'N'},

    {11, 11, 11, "Celujący (6)", 'C'}, {11, 10, 10, "Bardzo dobry (5)", 'B'}, {11, 9, 9, "Dobry plus (4+)", 'B'},
    {11, 7, 8, "Dostateczny (3)", 'D'}, {11, 6, 6, "Mierny plus (2+)", 'N'}, {11, 5, 5, "Mierny minus (2-)", 'N'},
    {11, 0, 4, "Niedostateczny (1)", 'N'},

    {12, 12, 12, "Celujący (6)", 'C'}, {12, 11, 11, "Bardzo dobry (5)", 'B'}, {12, 10, 10, "Dobry (4)", 'B'},
    {12, 9, 9, "Dobry minus (4-)", 'B'}, {12, 7, 8, "Dostateczny (3)", 'D'}, {12, 6, 6, "Mierny (2)", 'N'},
    {12, 0, 5, "Niedostateczny (1)", 'N'},

    {13, 13, 13, "Celujący (6)", 'C'}, {13, 12, 12, "Bardzo dobry (5)", 'B'}, {13, 11, 11, "Dobry plus (4+)", 'B'},
    {13, 10, 10, "Dobry (4)", 'B'}, {13, 9, 9, "Dostateczny plus (3+)", 'D'},
    {13, 8, 8, "Dostateczny minus (3-)", 'D'}, {13, 6, 7, "Mierny (2)", 'N'}, {13, 0, 5, "Niedostateczny (1)", 'N'},

    {14, 14, 14, "Celujący (6)", 'C'}, {14, 13, 13, "Bardzo dobry (5)", 'B'}, {14, 11, 12, "Dobry plus (4+)", 'B'},
    {14, 10, 10, "Dobry minus (4-)", 'B'}, {14, 9, 9, "Dostateczny plus (3+)", 'D'},
    {14, 8, 8, "Dostateczny (3)", 'D'}, {14, 7, 7, "Mierny (2)", 'N'}, {14, 6, 6, "Mierny minus (2-)", 'N'},
    {14, 0, 5, "Niedostateczny (1)", 'N'},

    {15, 15, 15, "Celujący (6)", 'C'}, {15, 14, 14, "Bardzo dobry (5)", 'B'}, {15, 13, 13, "Dobry plus (4+)", 'B'},
    {15, 12, 12, "Dobry (4)", 'B'}, {15, 11, 11, "Dobry minus (4-)", 'B'},
    {15, 10, 10, "Dostateczny plus (3+)", 'D'}, {15, 8, 9, "Dostateczny (3)", 'D'},
    {15, 7, 7, "Mierny plus (2+)", 'N'}, {15, 6, 6, "Mierny minus (2-)", 'N'}, {15, 0, 5, "Niedostateczny (1)", 'N'},

    {16, 16, 16, "Celujący (6)", 'C'}, {16, 15, 15, "Bardzo dobry (5)", 'B'}, {16, 14, 14, "Dobry plus (4+)", 'B'},
    {16, 12, 13, "Dobry (4)", 'B'}, {16, 11, 11, "Dobry minus (4-)", 'B'}, {16, 10, 10, "Dostateczny (3)", 'D'},
    {16, 8, 9, "Mierny (2)", 'N'}, {16, 7, 7, "Mierny minus (2-)", 'N'}, {16, 0, 6, "Niedostateczny (1)", 'N'},

    {17, 17, 17, "Celujący (6)", 'C'}, {17, 16, 16, "Bardzo dobry (5)", 'B'}, {17, 15, 15, "Dobry plus (4+)", 'B'},
    {17, 14, 14, "Dobry (4)", 'B'}, {17, 13, 13, "Dostateczny plus (3+)", 'D'}, {17, 12, 12, "Dostateczny (3)", 'D'},
    {17, 11, 11, "Dostateczny minus (3-)", 'D'}, {17, 9, 10, "Mierny (2)", 'N'}, {17, 8, 8, "Mierny minus (2-)", 'N'},
    {17, 0, 7, "Niedostateczny (1)", 'N'},
};

QString iconFile(char icon)
{
    switch (icon) {
    case 'C': return QStringLiteral("celujacy.ico");
    case 'B': return QStringLiteral("bdb.ico");
    case 'D': return QStringLiteral("dst.ico");
    case 'N': return QStringLiteral("ndst.ico");
    }
    return QString();
}

} // namespace

namespace Grades {

Grade forTest(int markers, int good)
{
    for (const Cell &c : Table) {
        if (c.markers == markers && good >= c.from && good <= c.to)
            return {QString::fromUtf8(c.text), iconFile(c.icon)};
    }
    return {};
}

QString timeText(int seconds)
{
    return QStringLiteral("%1 min %2 sek").arg(seconds / 60).arg(seconds % 60);
}

} // namespace Grades
