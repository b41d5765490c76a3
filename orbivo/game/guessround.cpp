#include "guessround.h"

#include "game/landmarks.h"
#include "platform/programdir.h"
#include "platform/textfile.h"
#include "quiz/grades.h"

#include <QCollator>
#include <QLocale>
#include <QRandomGenerator>

namespace {

// The grade table of the game, keyed by windows opened plus wrong guesses; any key past the
// last row is "Niedostateczny (1)".
struct GradeRow
{
    int upTo; // keys up to this one, from the end of the row before
    const char *text;
};

const GradeRow GradeTable[] = {
    {2, "Celujący (6)"},
    {4, "Bardzo dobry (5)"},
    {6, "Bardzo dobry minus (5-)"},
    {10, "Dobry plus (4+)"},
    {13, "Dobry (4)"},
    {16, "Dobry minus (4-)"},
    {20, "Dostateczny plus (3+)"},
    {22, "Dostateczny (3)"},
    {23, "Dostateczny minus (3-)"},
    {27, "Mierny (2)"},
    {28, "Mierny minus (2-)"},
    {31, "Mierny z dwoma minusami (2=)"},
};
const char *const LowestGrade = "Niedostateczny (1)";

QChar foldAsciiCase(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + ('a' - 'A')) : c;
}

} // namespace

const QString &GuessRound::title()
{
    static const QString text = QStringLiteral("Test: Odgadnij miejsce na ziemi");
    return text;
}

const QString &GuessRound::namesFile()
{
    static const QString name = QStringLiteral("Miasta.dat");
    return name;
}

QString GuessRound::gradeFor(int key)
{
    for (const GradeRow &row : GradeTable) {
        if (key <= row.upTo)
            return QString::fromUtf8(row.text);
    }
    return QString::fromUtf8(LowestGrade);
}

bool GuessRound::sameName(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAsciiCase(a.at(i)) != foldAsciiCase(b.at(i)))
            return false;
    }
    return true;
}

bool GuessRound::beginsWith(const QString &entry, const QString &typed)
{
    return entry.size() >= typed.size() && sameName(entry.left(typed.size()), typed);
}

int GuessRound::findName(const QStringList &entries, const QString &typed)
{
    for (int i = 0; i < entries.size(); ++i) {
        if (beginsWith(entries.at(i), typed))
            return i;
    }
    return -1;
}

QStringList GuessRound::readNames(bool *found)
{
    QStringList names;
    const bool exists = ProgramDir::exists(namesFile());
    const bool read = exists && TextFile::readLines(ProgramDir::file(namesFile()), &names);
    if (found)
        *found = read;
    if (!read)
        names.clear();
    sortNames(&names);
    return names;
}

void GuessRound::sortNames(QStringList *names)
{
    // Polish alphabetical order ("Łuk" after "Luwr", not after "Z"), letter case aside.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(names->begin(), names->end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

QList<QPoint> GuessRound::windowPositions(int panelWidth)
{
    QList<QPoint> positions;
    int x = 0;
    int y = 0;
    for (int i = 0; i < Windows; ++i) {
        if (x + 30 >= panelWidth) {
            x = 0;
            y += WindowSize;
        }
        positions.append(QPoint(x, y));
        x += WindowSize;
    }
    return positions;
}

GuessRound::GuessRound(Random random) : m_random(std::move(random))
{
    if (!m_random)
        m_random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

int GuessRound::drawIndex(int names) const
{
    // A list longer than the table draws only among the landmarks there are, so that every
    // draw brings a new answer together with its own photograph.
    const int range = qMin(names, int(Landmarks::Count));
    return range > 0 ? qBound(0, m_random(range), range - 1) : 0;
}

bool GuessRound::setLandmark(int index)
{
    if (index < 0 || index >= Landmarks::Count)
        return false;
    m_answer = Landmarks::name(index);
    return true;
}

void GuessRound::start()
{
    resetCounters();
    m_chosen.clear();
    m_lost = false;
    m_running = true;
}

void GuessRound::stop()
{
    resetCounters();
    m_running = false;
}

void GuessRound::resetCounters()
{
    m_seconds = 0;
    m_closed = Windows;
    m_wrong = 0;
}

bool GuessRound::openWindow()
{
    if (!m_running || m_lost)
        return false;
    if (m_closed > 1) {
        --m_closed;
        return false;
    }
    // The last window: the count stays at 1, so the key is at least 35 and the grade the
    // lowest one.
    m_lost = true;
    return true;
}

bool GuessRound::check()
{
    if (sameName(m_chosen, m_answer))
        return true;
    ++m_wrong;
    return false;
}

QString GuessRound::timeText() const
{
    return Grades::timeText(m_seconds);
}

QString GuessRound::summary() const
{
    const QString opened = m_lost ? QStringLiteral("Otwartych okienek: 36 z 36")
                                  : QStringLiteral("Otwartych okienek: %1 z 36").arg(openedWindows());
    return (m_lost ? QStringLiteral("KONIEC TESTU - PRZEGRAŁEŚ!!!") : QStringLiteral("POPRAWNA ODPOWIEDŹ! Brawo!!!"))
        + QStringLiteral("\r\nCzas test: ") + timeText() + QStringLiteral("\r\n") + opened
        + QStringLiteral("\r\nBłędnych wskazań: ") + QString::number(m_wrong)
        + QStringLiteral("\r\nTwoja ocena: ") + grade()
        + QStringLiteral("\r\nCzy zapisać wynik testu? Wciśnij: TAK/NIE\r\n"
                         "Przycisk: Anuluj: Nie zapisuj - Następny test");
}

ResultRecord GuessRound::record(const QString &user) const
{
    // Good answers are the windows left closed (none when the game was lost), bad answers the
    // windows opened, so that the two add up to 36 as the tasks do. Wrong guesses do not enter
    // these two lines: they count into the grade, whose key is windows opened plus wrong
    // guesses.
    const int good = m_lost ? 0 : m_closed;
    return {user, title(), timeText(), QString::number(Windows), QString::number(good),
            QString::number(Windows - good), grade()};
}
