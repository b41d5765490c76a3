#include "alltests.h"

#include "quiz/catalogue.h"
#include "quiz/series.h"

namespace AllTests {

const QList<Row> &rows()
{
    // Rebuilt when another catalogue has been read (the texts stay the catalogue's).
    static QList<Row> table;
    static int builtFrom = -1;
    if (builtFrom != Catalogue::generation()) {
        table.clear();
        for (const TestEntry &e : Catalogue::tests())
            table << Row{e.listTitle, e.key};
        for (const Series::Row &s : Series::rows())
            table << Row{s.listTitle, s.key};
        builtFrom = Catalogue::generation();
    }
    return table;
}

const TestEntry *Row::test() const
{
    return Catalogue::byKey(keyText());
}

int Row::series() const
{
    for (const Series::Row &s : Series::rows()) {
        if (qstrcmp(s.key, key) == 0)
            return s.number;
    }
    return 0;
}

const Row *byTitle(const QString &title)
{
    for (const Row &r : rows()) {
        if (title == r.titleText())
            return &r;
    }
    return nullptr;
}

QList<Row> singleTests()
{
    QList<Row> singles;
    for (const Row &r : rows()) {
        if (!r.series())
            singles << r;
    }
    return singles;
}

QList<RangeButton> rangeButtons()
{
    QList<RangeButton> buttons;
    const QList<Catalogue::DrawRange> &ranges = Catalogue::drawRanges();
    for (int i = 0; i < ranges.size(); ++i) {
        const Catalogue::DrawRange &r = ranges.at(i);
        buttons << RangeButton{Range(i), r.name, r.caption, r.pool == Catalogue::DrawRange::Pool::Chosen};
    }
    return buttons;
}

bool isChosen(Range range)
{
    const QList<Catalogue::DrawRange> &ranges = Catalogue::drawRanges();
    const int i = int(range);
    return i >= 0 && i < ranges.size() && ranges.at(i).pool == Catalogue::DrawRange::Pool::Chosen;
}

QStringList pool(Range range)
{
    QStringList titles;
    const QList<Catalogue::DrawRange> &ranges = Catalogue::drawRanges();
    const int i = int(range);
    if (i < 0 || i >= ranges.size())
        return titles;
    const Catalogue::DrawRange &r = ranges.at(i);
    for (const Row &row : rows()) {
        const TestEntry *test = row.test();
        if (test && !test->drawn)
            continue;
        if (r.pool != Catalogue::DrawRange::Pool::Region || (test && r.region == QString::fromUtf8(test->region)))
            titles << row.titleText();
    }
    return titles;
}

} // namespace AllTests
