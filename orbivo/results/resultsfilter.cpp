#include "resultsfilter.h"

#include "results/resultstore.h"

#include "platform/programdir.h"
#include "platform/sharedfile.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "quiz/series.h"

#include <QSaveFile>

namespace {
const char *const Tests[] = {
    "Test: Polska - Największe miasta", "Test: Polska - Rzeki i Jeziora", "Test: Polska - Góry i Szczyty",
    "Test: Polska - Państwa sąsiadujące", "Test: Polska - Długości granic sąsiadów", "Test: Polska - Województwa",
    "Test: Polska - Parki narodowe", "Test: Polska - Krainy geograficzne", "Test: Europa - Stolice",
    "Test: Europa - Państwa", "Test: Europa - Góry", "Test: Europa - Wyspy", "Test: Europa - Półwyspy",
    "Test: Europa - Morza i Zatoki", "Test: Europa - Rzeki i Jeziora", "Test: Azja - Państwa",
    "Test: Azja - Góry i Szczyty", "Test: Azja - Rzeki i Jeziora", "Test: Ameryka PN - Góry i Szczyty",
    "Test: Ameryka PN - Wyspy i Półwyspy", "Test: Ameryka PN - Państwa", "Test: Ameryka PN - Rzeki i Jeziora",
    "Test: Ameryka PD - Stolice", "Test: Ameryka PD - Państwa", "Test: Ameryka PD - Rzeki i Jeziora",
    "Test: Afryka - Góry i Szczyty", "Test: Afryka - Rzeki i Jeziora", "Test: Afryka - Państwa",
    "Test: Antarktyda - Lodowce i Szczyty", "Test: Antarktyda - Stacje badawcze",
    "Test: Australia - Największe miasta", "Test: Australia - Góry i Szczyty", "Test: Australia - Pustynie",
    "Test: Australia - Rzeki i Jeziora", "Test: Różne - Flagi państw Cz. 1", "Test: Różne - Flagi państw Cz. 2",
    "Test: Różne - Flagi państw Cz. 3", "Test: Różne - Flagi państw Cz. 4", "Test: Różne - Wysokości gór",
    "Test: Różne - Państwa i Stolice", "Test: Różne - Pojęcia geograficzne Cz. 1",
    "Test: Różne - Pojęcia geograficzne Cz. 2", "Test: Świat - Kontynenty", "Test: Świat - Oceany",
    "Test: Świat - Wyspy", "Test: Świat - Półwyspy", "Test: Świat - Góry", "Test: Świat - Najwyższe szczyty",
    "Test: Świat - Prądy morskie", "Test: Wszystko o Polsce", "Test: Wszystko o Europie",
    "Test: Wszystko o Ameryce Pn i Pd", "Test: Wszystko o Azji i Afryce",
    "Test: Wszystko o Australii i Antarktydzie", "Test: Wszystko o Świecie",
    "Test: Wszystko o Różnych pytaniach", "Test: Odgadnij miejsce na ziemi"};
constexpr int TestCount = int(sizeof(Tests) / sizeof(Tests[0]));
constexpr int SingleTests = 49; // then the seven series, then the game

// ASCII letters folded, every other character as it is.
QChar foldAscii(QChar c)
{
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
    static const QStringList list = [] {
        QStringList l;
        for (const char *t : Tests)
            l << QString::fromUtf8(t);
        return l;
    }();
    return list;
}

QStringList otherTitles(const QString &choice)
{
    const int index = int(testChoices().indexOf(choice));
    QString title;
    if (index >= 0 && index < SingleTests && index < Catalogue::tests().size())
        title = Catalogue::tests().at(index).titleText(); // the catalogue lists the tests in the same order
    else if (index >= SingleTests && index < SingleTests + 7)
        if (const Series::Row *row = Series::row(index - SingleTests + 1))
            title = QString::fromUtf8(row->finishedTitle);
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
    for (int i = 0; i < TestCount; ++i) {
        if (startsWithAsciiFolded(testChoices().at(i), wanted))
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
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    SharedFile::shareLikeFolder(tmpPath());
    return true;
}

} // namespace ResultsFilter
