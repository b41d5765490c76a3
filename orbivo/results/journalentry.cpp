/*
 * Builds journal entries from finished results and turns them into JSON objects and back. An
 * outcome goes through fromRecord first, so its text fields match those of the results file;
 * fromOutcome then adds what only the outcome holds: the exact seconds, the series and the single
 * answers. toJson and fromJson have to agree on the key names and on what an absent key means,
 * because the queue file stores entries in this form.
 */
#include "journalentry.h"

#include "quiz/catalogue.h"
#include "quiz/outcome.h"
#include "quiz/series.h"
#include "results/resultsfile.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QUuid>

namespace {
// The catalogue is asked first, so a test wins over a series whose finished title is the same. A
// title found in neither gives an empty key, not an error.
QString keyOfTitle(const QString &title)
{
    if (const TestEntry *t = Catalogue::byTitle(title))
        return t->keyText();
    for (const Series::Row &row : Series::rows()) {
        if (title == QString::fromUtf8(row.finishedTitle))
            return QString::fromUtf8(row.key);
    }
    return QString();
}

// "2 min 5 sek" gives 2 * 60 + 5 = 125. Text of another form gives -1, because 0 would read as a
// real time.
int secondsOf(const QString &time)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d+) min (\\d+) sek\\s*$"));
    const QRegularExpressionMatch m = re.match(time);
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
}

JournalEntry fresh()
{
    JournalEntry e;
    e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // This is the moment the entry is built, so a record turned into an entry long after the test
    // carries the later time.
    e.takenAt = QDateTime::currentDateTimeUtc();
    return e;
}
} // namespace

double JournalEntry::gradeValueOf(const QString &grade)
{
    static const QRegularExpression re(QStringLiteral("\\(([1-6])([+-]?)\\)"));
    const QRegularExpressionMatch m = re.match(grade);
    if (!m.hasMatch())
        return 0;
    // A plus adds a half but a minus takes off only a quarter, so "(2-)" is 1.75. The lowest
    // grade, "(1-)", is still 0.75, so 0 can only mean that no grade was found.
    double v = m.captured(1).toInt();
    if (m.captured(2) == QLatin1String("+"))
        v += 0.5;
    else if (m.captured(2) == QLatin1String("-"))
        v -= 0.25;
    return v;
}

JournalEntry JournalEntry::fromRecord(const ResultRecord &record)
{
    JournalEntry e = fresh();
    e.pupil = record.user;
    e.title = record.title;
    e.testKey = keyOfTitle(record.title);
    e.time = record.time;
    e.seconds = secondsOf(record.time);
    // toInt gives 0 for text that is not a number, so an unreadable count does not stop the entry
    // from being made.
    e.tasks = record.tasks.trimmed().toInt();
    e.good = record.good.trimmed().toInt();
    e.bad = record.bad.trimmed().toInt();
    e.grade = record.grade;
    return e;
}

JournalEntry JournalEntry::fromOutcome(const QString &pupil, const Outcome &outcome)
{
    JournalEntry e = fromRecord(ResultRecord::fromOutcome(pupil, outcome));
    // Replaces the number that fromRecord parsed from the time text, which would be -1 if that
    // text had another form.
    e.seconds = outcome.seconds;
    e.series = outcome.series;
    // Looked up once for all answers, and used only outside a series. When it is null, the answers
    // keep an empty test key.
    const TestEntry *single = Catalogue::byTitle(outcome.title);
    for (const Outcome::Answer &a : outcome.answers) {
        JournalAnswer j{a.step, a.marker, QString(), a.asked, a.given, a.right};
        if (outcome.series > 0) {
            if (const Series::Step *s = Series::step(outcome.series, a.step))
                j.testKey = QString::fromUtf8(s->key);
            // The highest step among the answers: steps 1, 1 and 2 give 2. It counts even when the
            // step has no known test, and stays 0 when there are no answers.
            e.seriesStep = qMax(e.seriesStep, a.step);
        } else if (single) {
            j.testKey = single->keyText();
        }
        e.answers.append(j);
    }
    return e;
}

QString JournalEntry::kindText(Kind kind)
{
    switch (kind) {
    case Kind::Practice:
        return QStringLiteral("practice");
    case Kind::Study:
        return QStringLiteral("study");
    case Kind::Result:
        // Result leaves the switch for the shared return below, so a value outside the enum is
        // also stored as "result", just as kindOf reads unknown text.
        break;
    }
    return QStringLiteral("result");
}

JournalEntry::Kind JournalEntry::kindOf(const QString &text)
{
    if (text == QLatin1String("practice"))
        return Kind::Practice;
    if (text == QLatin1String("study"))
        return Kind::Study;
    // A line without the "kind" key arrives here as empty text. toJson depends on this when it
    // leaves the key out for results.
    return Kind::Result;
}

QJsonObject JournalEntry::toJson() const
{
    QJsonArray answers;
    // The local array hides the member of the same name, so the member needs this->.
    for (const JournalAnswer &a : this->answers)
        answers.append(QJsonObject{{QStringLiteral("step"), a.step}, {QStringLiteral("marker"), a.marker},
                                   {QStringLiteral("test"), a.testKey}, {QStringLiteral("asked"), a.asked},
                                   {QStringLiteral("given"), a.given}, {QStringLiteral("right"), a.right}});
    // An invalid takenAt is written as empty text, which fromJson leaves as an invalid time, so
    // imported entries survive the round trip.
    QJsonObject json{
        {QStringLiteral("uid"), uid}, {QStringLiteral("pupil"), pupil}, {QStringLiteral("test"), testKey},
        {QStringLiteral("title"), title}, {QStringLiteral("series"), series}, {QStringLiteral("step"), seriesStep},
        {QStringLiteral("at"), takenAt.isValid() ? takenAt.toUTC().toString(Qt::ISODateWithMs) : QString()},
        {QStringLiteral("seconds"), seconds}, {QStringLiteral("time"), time}, {QStringLiteral("tasks"), tasks},
        {QStringLiteral("good"), good}, {QStringLiteral("bad"), bad}, {QStringLiteral("grade"), grade},
        {QStringLiteral("mode"), mode == Mode::Classroom ? QStringLiteral("classroom") : QStringLiteral("local")},
        {QStringLiteral("server"), server}, {QStringLiteral("imported"), imported},
        {QStringLiteral("answers"), answers}};
    // A result's line stays as earlier versions wrote it.
    if (kind != Kind::Result)
        json.insert(QStringLiteral("kind"), kindText(kind));
    return json;
}

bool JournalEntry::fromJson(const QJsonObject &json, JournalEntry *entry)
{
    // Filled here and copied out only at the end, so a false return leaves *entry untouched.
    JournalEntry e;
    e.uid = json.value(QStringLiteral("uid")).toString();
    e.pupil = json.value(QStringLiteral("pupil")).toString();
    e.title = json.value(QStringLiteral("title")).toString();
    // The uid must have text, but pupil and title only have to be present: an entry with an empty
    // name is still accepted.
    if (e.uid.isEmpty() || !json.contains(QStringLiteral("pupil")) || !json.contains(QStringLiteral("title")))
        return false;
    e.testKey = json.value(QStringLiteral("test")).toString();
    e.series = json.value(QStringLiteral("series")).toInt();
    e.seriesStep = json.value(QStringLiteral("step")).toInt();
    const QString at = json.value(QStringLiteral("at")).toString();
    if (!at.isEmpty())
        e.takenAt = QDateTime::fromString(at, Qt::ISODateWithMs).toUTC();
    // A missing number must read as unknown (-1), not as a test done in 0 seconds.
    e.seconds = json.value(QStringLiteral("seconds")).toInt(-1);
    e.time = json.value(QStringLiteral("time")).toString();
    e.tasks = json.value(QStringLiteral("tasks")).toInt();
    e.good = json.value(QStringLiteral("good")).toInt();
    e.bad = json.value(QStringLiteral("bad")).toInt();
    e.grade = json.value(QStringLiteral("grade")).toString();
    e.mode = json.value(QStringLiteral("mode")).toString() == QLatin1String("classroom") ? Mode::Classroom : Mode::Local;
    e.server = json.value(QStringLiteral("server")).toString();
    e.imported = json.value(QStringLiteral("imported")).toBool();
    e.kind = kindOf(json.value(QStringLiteral("kind")).toString());
    // A missing list gives no answers. An element that is not an object becomes an answer with
    // empty texts and zeros, and does not reject the entry.
    for (const QJsonValue &v : json.value(QStringLiteral("answers")).toArray()) {
        const QJsonObject a = v.toObject();
        e.answers.append({a.value(QStringLiteral("step")).toInt(), a.value(QStringLiteral("marker")).toInt(),
                          a.value(QStringLiteral("test")).toString(), a.value(QStringLiteral("asked")).toString(),
                          a.value(QStringLiteral("given")).toString(), a.value(QStringLiteral("right")).toBool()});
    }
    *entry = e;
    return true;
}
