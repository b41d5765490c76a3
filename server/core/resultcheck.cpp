#include "resultcheck.h"

#include "quiz/grades.h"
#include "quiz/series.h"

#include <QRegularExpression>
#include <QSet>

namespace ResultCheck {

namespace {
// Every grade text a test or a series gives, gathered once from their own tables.
const QSet<QString> &knownGrades()
{
    static const QSet<QString> grades = [] {
        QSet<QString> set;
        for (int markers = 1; markers <= 17; ++markers) {
            for (int good = 0; good <= markers; ++good)
                set.insert(Grades::forTest(markers, good).text);
        }
        for (const QString &grade : Series::gradeTexts())
            set.insert(grade);
        set.remove(QString());
        return set;
    }();
    return grades;
}
} // namespace

bool isKnownGrade(const QString &grade)
{
    return knownGrades().contains(grade);
}

bool isTimeText(const QString &time)
{
    static const QRegularExpression form(QStringLiteral("^(0|[1-9][0-9]{0,5}) min ([0-9]|[1-5][0-9]) sek$"));
    return form.match(time).hasMatch();
}

QString problem(const Protocol::Result &r)
{
    static const QString TitleHead = QStringLiteral("Test: ");
    if (!r.title.startsWith(TitleHead) || r.title.size() == TitleHead.size())
        return QStringLiteral("tytuł testu nie zaczyna się od „Test: ”");
    if (r.title.size() > MaxTitleLength)
        return QStringLiteral("tytuł testu dłuższy niż %1 znaków").arg(MaxTitleLength);
    if (!isTimeText(r.time))
        return QStringLiteral("czas nie ma postaci „M min S sek”");
    if (r.tasks < 1 || r.tasks > MaxTasks)
        return QStringLiteral("liczba zadań spoza zakresu 1–%1").arg(MaxTasks);
    if (r.good < 0 || r.bad < 0 || r.good + r.bad > r.tasks)
        return QStringLiteral("więcej dobrych i złych odpowiedzi niż zadań");
    if (!isKnownGrade(r.grade))
        return QStringLiteral("nieznana ocena");
    return QString();
}

} // namespace ResultCheck
