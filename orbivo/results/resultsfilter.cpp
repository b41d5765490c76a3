/*
 * Turns a filter choice into the rows of a ResultStore that it selects, and writes those rows to
 * tmp.ovw. testChoices() fixes the order of the test list as single tests, then series, then the
 * game, and otherTitles() and searchTest() both work with positions in that list. matching()
 * compares encoded bytes instead of decoded text and gives row numbers in ascending order, which
 * writeTmp() takes together with the same store. Row numbers mean nothing for another store or
 * after a reload.
 */
#include "resultsfilter.h"

#include "results/resultstore.h"

#include "platform/programdir.h"
#include "platform/sharedfile.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"

#include <QSaveFile>

namespace {
// The results filter's choices: the catalogue's tests and series, then the game.
const QString GameTitle = QStringLiteral("Test: Odgadnij miejsce na ziemi");

// ASCII letters folded, every other character as it is.
QChar foldAscii(QChar c)
{
    // 'A' is 65 and 'a' is 97, hence the 32. Polish capitals such as 'Ł' come back unchanged, so a
    // search must give them in the right case.
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

bool startsWithAsciiFolded(const QString &text, const QString &prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (foldAscii(text.at(i)) != foldAscii(prefix.at(i)))
            return false;
    }
    return true;
}

bool startsWith(QByteArrayView field, const QByteArray &prefix)
{
    return field.size() >= prefix.size() && field.first(prefix.size()) == QByteArrayView(prefix);
}
} // namespace

namespace ResultsFilter {

const QStringList &gradeChoices()
{
    static const QStringList list = {QStringLiteral("Celujący"), QStringLiteral("Bardzo dobry"),
                                     QStringLiteral("Dobry"),    QStringLiteral("Dostateczny"),
                                     QStringLiteral("Mierny"),   QStringLiteral("Niedostateczny")};
    return list;
}

const QStringList &testChoices()
{
    // Rebuilt when another catalogue has been read.
    static QStringList list;
    static int builtFrom = -1;
    // Callers get a reference to this one static list, so its contents change under them when a
    // later call finds a new generation and rebuilds it.
    if (builtFrom != Catalogue::generation()) {
        list.clear();
        for (const TestEntry &e : Catalogue::tests())
            list << QString::fromUtf8(e.filterTitle);
        for (const Series::Row &row : Series::rows())
            list << QString::fromUtf8(row.listTitle);
        list << GameTitle;
        builtFrom = Catalogue::generation();
    }
    return list;
}

QStringList otherTitles(const QString &choice)
{
    // The position decides the source: with 49 tests and 7 series, index 50 is series row 1, while
    // the game at 56 and an entry not in the list (-1) fall through both branches and give no
    // other title.
    const int index = int(testChoices().indexOf(choice));
    const int singles = int(Catalogue::tests().size());
    QString title;
    if (index >= 0 && index < singles)
        title = Catalogue::tests().at(index).titleText();
    else if (index >= singles && index < singles + Series::rows().size())
        title = QString::fromUtf8(Series::rows().at(index - singles).finishedTitle);
    if (title.isEmpty() || title == choice)
        return {};
    return {title};
}

std::vector<int> matching(const ResultStore &store, Kind kind, const QString &entry)
{
    std::vector<int> rows;
    if (kind == Kind::None)
        return rows;
    const QByteArray wanted = TextFile::encode(entry);
    std::vector<QByteArray> whole;
    for (const QString &t : otherTitles(entry))
        whole.push_back(TextFile::encode(t));
    const int column = kind == Kind::User ? ResultStore::User
                       : kind == Kind::Grade ? ResultStore::Grade
                                             : ResultStore::Title;
    for (int r = 0; r < store.count(); ++r) {
        const QByteArrayView f = store.field(r, column);
        // Grades match by their start, so "Dobry" also finds "Dobry plus (4+)" but not "Bardzo
        // dobry". Users need equality, or a name would also find longer names that begin with it.
        bool found = kind == Kind::User ? f == QByteArrayView(wanted) : startsWith(f, wanted);
        if (kind == Kind::Test && !found) {
            for (const QByteArray &t : whole)
                found = found || f == QByteArrayView(t);
        }
        if (found)
            rows.push_back(r);
    }
    return rows;
}

int searchTest(const QString &answer)
{
    static const QString prefix = QStringLiteral("Test: ");
    const QString wanted = startsWithAsciiFolded(answer, prefix) ? answer : prefix + answer;
    const QStringList &choices = testChoices();
    for (int i = 0; i < choices.size(); ++i) {
        if (startsWithAsciiFolded(choices.at(i), wanted))
            return i;
    }
    return -1;
}

const QString &tmpFileName()
{
    static const QString name = QStringLiteral("tmp.ovw");
    return name;
}

void registerWrittenFile()
{
    ProgramDir::addWrittenFile(tmpFileName());
}

QString tmpPath()
{
    return ProgramDir::file(tmpFileName());
}

bool writeTmp(const ResultStore &store, const std::vector<int> &rows, QString *error)
{
    QSaveFile f(tmpPath());
    const QByteArray bytes = store.recordsAsFile(rows);
    // Each step runs only if the one before it succeeded. Without a successful commit() QSaveFile
    // leaves the previous tmp.ovw as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    SharedFile::shareLikeFolder(tmpPath());
    return true;
}

} // namespace ResultsFilter
