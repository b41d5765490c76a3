/*
 * Answers questions about the all-about series from two sources: rows and steps come from the
 * catalogue, and the combined grades from a table kept here. Lookups go through the lists from the
 * front and return pointers into them, or nullptr when nothing matches. Before a series starts,
 * missingFiles follows its steps to their tests and checks each file in the program folder.
 * Afterwards grade turns the number of good answers into a text.
 */
#include "series.h"

#include "quiz/catalogue.h"
#include "platform/programdir.h"

namespace Series {

namespace {
// One line of the grade table: the grade a series gives for low to high good answers, both ends
// included.
struct GradeRange
{
    int series;
    int low;
    int high;
    const char *grade;
};

// Series 3 counts 73 tasks in its shipped tests, so a perfect series reaches the top grade at 73
// and 72 good answers are the next grade.
const QList<GradeRange> &grades()
{
    // Each series starts at 0 and its ranges follow on without gaps or overlaps, so every score up
    // to the top one has exactly one grade. Keep this when moving a limit: change the high of one
    // line together with the low of the next. The last line of a series is a single score, its
    // perfect result, and must agree with the number of tasks in the catalogue. Its text must also
    // stay equal to the one Outcome::topGrade compares with.
    static const QList<GradeRange> table = {
        {1, 0, 30, "Niedostateczny (1)"},
        {1, 31, 38, "Mierny (2)"},
        {1, 39, 41, "Mierny plus (2+)"},
        {1, 42, 49, "Dostateczny minus (3-)"},
        {1, 50, 56, "Dostateczny (3)"},
        {1, 57, 63, "Dostateczny plus (3+)"},
        {1, 64, 70, "Dobry minus (4-)"},
        {1, 71, 77, "Dobry (4)"},
        {1, 78, 85, "Dobry plus (4+)"},
        {1, 86, 92, "Bardzo dobry minus (5-)"},
        {1, 93, 96, "Bardzo dobry (5)"},
        {1, 97, 97, "Celujący (6)"},
        {2, 0, 32, "Niedostateczny (1)"},
        {2, 33, 36, "Mierny minus (2-)"},
        {2, 37, 43, "Mierny (2)"},
        {2, 44, 48, "Dostateczny minus (3-)"},
        {2, 49, 54, "Dostateczny (3)"},
        {2, 55, 60, "Dostateczny plus (3+)"},
        {2, 61, 69, "Dobry minus (4-)"},
        {2, 70, 79, "Dobry (4)"},
        {2, 80, 84, "Dobry plus (4+)"},
        {2, 85, 89, "Bardzo dobry (5)"},
        {2, 90, 91, "Bardzo dobry plus(5+)"},
        {2, 92, 92, "Celujący (6)"},
        {3, 0, 15, "Niedostateczny (1)"},
        {3, 16, 19, "Mierny minus (2-)"},
        {3, 20, 29, "Mierny (2)"},
        {3, 30, 35, "Mierny plus (2+)"},
        {3, 36, 40, "Dostateczny minus (3-)"},
        {3, 41, 45, "Dostateczny (3)"},
        {3, 46, 52, "Dostateczny plus (3+)"},
        {3, 53, 57, "Dobry minus (4-)"},
        {3, 58, 62, "Dobry (4)"},
        {3, 63, 66, "Dobry plus (4+)"},
        {3, 67, 71, "Bardzo dobry (5)"},
        {3, 72, 72, "Bardzo dobry plus (5+)"},
        {3, 73, 73, "Celujący (6)"},
        {4, 0, 19, "Niedostateczny (1)"},
        {4, 20, 24, "Mierny minus (2-)"},
        {4, 25, 31, "Mierny (2)"},
        {4, 32, 36, "Mierny plus (2+)"},
        {4, 37, 43, "Dostateczny minus (3-)"},
        {4, 44, 48, "Dostateczny (3)"},
        {4, 49, 52, "Dostateczny plus (3+)"},
        {4, 53, 57, "Dobry minus (4-)"},
        {4, 58, 62, "Dobry (4)"},
        {4, 63, 66, "Dobry plus (4+)"},
        {4, 67, 73, "Bardzo dobry (5)"},
        {4, 74, 76, "Bardzo dobry plus (5+)"},
        {4, 77, 77, "Celujący (6)"},
        {5, 0, 11, "Niedostateczny (1)"},
        {5, 12, 14, "Mierny minus (2-)"},
        {5, 15, 18, "Mierny (2)"},
        {5, 19, 22, "Mierny plus (2+)"},
        {5, 23, 26, "Dostateczny minus (3-)"},
        {5, 27, 29, "Dostateczny (3)"},
        {5, 30, 30, "Dobry minus (4-)"},
        {5, 31, 33, "Dobry (4)"},
        {5, 34, 37, "Dobry plus (4+)"},
        {5, 38, 39, "Bardzo dobry (5)"},
        {5, 40, 40, "Celujący (6)"},
        {6, 0, 20, "Niedostateczny (1)"},
        {6, 21, 30, "Mierny (2)"},
        {6, 31, 33, "Mierny plus (2+)"},
        {6, 34, 40, "Dostateczny minus (3-)"},
        {6, 41, 46, "Dostateczny (3)"},
        {6, 47, 49, "Dostateczny plus (3+)"},
        {6, 50, 56, "Dobry minus (4-)"},
        {6, 57, 59, "Dobry (4)"},
        {6, 60, 61, "Dobry plus (4+)"},
        {6, 62, 62, "Bardzo dobry minus (5-)"},
        {6, 63, 63, "Bardzo dobry (5)"},
        {6, 64, 64, "Celujący (6)"},
        {7, 0, 48, "Niedostateczny (1)"},
        {7, 49, 59, "Mierny minus (2-)"},
        {7, 60, 65, "Mierny (2)"},
        {7, 66, 73, "Dostateczny minus (3-)"},
        {7, 74, 79, "Dostateczny (3)"},
        {7, 80, 92, "Dostateczny plus (3+)"},
        {7, 93, 99, "Dobry minus (4-)"},
        {7, 100, 105, "Dobry (4)"},
        {7, 106, 109, "Dobry plus (4+)"},
        {7, 110, 116, "Bardzo dobry (5)"},
        {7, 117, 119, "Bardzo dobry plus(5+)"},
        {7, 120, 120, "Celujący (6)"},
    };
    // The table is static, so the reference stays valid after the call and the list is built only
    // once.
    return table;
}
} // namespace

const QList<Row> &rows()
{
    return Catalogue::seriesRows();
}

} // namespace Series

// The lookup result is dereferenced without a null check, so a step may only carry a key the
// catalogue knows. The reference is to the catalogue's own entry, not a copy.
const TestEntry &Series::Step::test() const
{
    // Every step names a test of the catalogue (checked when its manifest is read).
    return *Catalogue::byKey(QString::fromUtf8(key));
}

namespace Series {

// Searches by the row's number rather than its position, so the order of the catalogue's rows does
// not matter. Callers must expect nullptr for an unknown number.
const Row *row(int number)
{
    for (const Row &r : rows()) {
        if (r.number == number)
            return &r;
    }
    return nullptr;
}

const Step *step(int series, int s)
{
    for (const Step &st : Catalogue::seriesSteps()) {
        if (st.series == series && st.step == s)
            return &st;
    }
    return nullptr;
}

// Steps come in catalogue order; they are not sorted by step number. The pointers belong to the
// catalogue and must not be deleted. An unknown series gives an empty list.
QList<const Step *> steps(int series)
{
    QList<const Step *> out;
    for (const Step &st : Catalogue::seriesSteps()) {
        if (st.series == series)
            out << &st;
    }
    return out;
}

// Lists configuration, description and picture for each step in turn. A file shared by two steps
// appears twice, and so it does in missingFiles when it is absent.
QStringList requiredFiles(int series)
{
    QStringList files;
    for (const Step *st : steps(series)) {
        const TestEntry &test = st->test();
        files << QString::fromUtf8(test.config) << QString::fromUtf8(test.description)
              << QString::fromUtf8(test.picture);
    }
    return files;
}

// An unknown series has no required files, so it also gives an empty list; check the number with
// row first if that matters.
QStringList missingFiles(int series)
{
    QStringList missing;
    for (const QString &f : requiredFiles(series)) {
        if (!ProgramDir::exists(f))
            missing << f;
    }
    return missing;
}

// In series 5, 29 good answers give "Dostateczny (3)" and 30 give "Dobry minus (4-)". A negative
// score or an unknown series matches no range and gives an empty text, like a score above the top.
QString grade(int series, int good)
{
    for (const GradeRange &g : grades()) {
        if (g.series == series && good >= g.low && good <= g.high)
            return QString::fromUtf8(g.grade);
    }
    return QString();
}

// Each text is kept once, in order of first appearance: those of series 1 come first, then new
// ones such as "Mierny minus (2-)" from series 2. The comparison is exact, so texts must be
// spelled alike to count as one.
QStringList gradeTexts()
{
    QStringList texts;
    for (const GradeRange &g : grades()) {
        if (!texts.contains(QString::fromUtf8(g.grade)))
            texts << QString::fromUtf8(g.grade);
    }
    return texts;
}

// seriesTime is inserted as it stands, so the caller passes a finished time text. Lines are parted
// by "\r\n", with none after the last.
QString summary(const QString &title, int good, int bad, const QString &seriesTime)
{
    return title + QStringLiteral("\r\nDobrych odpowiedzi: ") + QString::number(good)
           + QStringLiteral("\r\nBłędnych odpowiedzi: ") + QString::number(bad)
           + QStringLiteral("\r\nCzas testu: ") + seriesTime;
}

} // namespace Series
