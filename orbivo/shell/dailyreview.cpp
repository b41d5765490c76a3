#include "dailyreview.h"

#include "memory/journalreviews.h"
#include "memory/memoryfit.h"
#include "quiz/catalogue.h"
#include "results/journal.h"
#include "results/journalentry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QUuid>

namespace DailyReview {

namespace {

const QString TargetKey = QStringLiteral("cel");
const QString NewKey = QStringLiteral("nowe");

} // namespace

QString Options::fileName()
{
    return QStringLiteral("Powtorki-ustawienia.dat");
}

Options Options::load(const QString &folder)
{
    Options o;
    QFile f(QDir(folder).filePath(fileName()));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return o;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        if (!ok)
            continue;
        if (key == TargetKey && value >= 50 && value <= 99)
            o.targetPercent = value;
        else if (key == NewKey && value >= 0 && value <= 50)
            o.newPerDay = value;
    }
    return o;
}

bool Options::save(const QString &folder, QString *problem) const
{
    QSaveFile f(QDir(folder).filePath(fileName()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        f.write(QStringLiteral("%1=%2\n%3=%4\n").arg(TargetKey).arg(targetPercent).arg(NewKey).arg(newPerDay).toUtf8());
        if (f.commit())
            return true;
    }
    if (problem)
        *problem = QStringLiteral("Nie można zapisać ustawień powtórek (%1): %2").arg(fileName(), f.errorString());
    return false;
}

QList<Memory::ReviewEvent> eventsFromMissed(const MissedItems &items)
{
    QList<Memory::ReviewEvent> out;
    for (const MissedItem &item : items.items()) {
        if (item.lastMissed <= 0 || item.name.trimmed().isEmpty())
            continue;
        Memory::ReviewEvent e;
        e.item = Memory::ItemKey::of(items.pupil(), Memory::mapOfTest(item.test), item.name);
        e.place = {item.test, item.marker};
        e.asked = item.name;
        e.at = QDateTime::fromSecsSinceEpoch(item.lastMissed);
        e.correct = false;
        e.kind = Memory::ReviewEvent::Kind::Practice;
        out.append(e);
    }
    return out;
}

Plan planFrom(const QString &pupil, const QList<Memory::ReviewEvent> &events, const QDate &day, const Options &options)
{
    Plan p;
    p.pupil = pupil;
    p.day = day;
    p.answers = int(events.size());

    // The pupil's own weights when the history is long enough (the fit decides), else the defaults.
    const Memory::FitResult fit = Memory::MemoryFit(Memory::histories(events)).fit();
    p.fitted = fit.fitted;
    const Memory::ItemMemories memories = Memory::buildMemories(events, Memory::MemoryModel(fit.weights));

    Memory::SchedulerOptions so;
    so.targetRecall = options.targetPercent / 100.0;
    so.newPerDay = options.newPerDay;
    const Memory::ReviewScheduler scheduler(so);
    p.due = scheduler.dueCount(memories, day);

    for (const Memory::ReviewRound &r : scheduler.rounds(memories, {}, day)) {
        Round round;
        round.map = r.map;
        const TestEntry *entry = Catalogue::byKey(r.testKey);
        round.title = entry ? QString::fromUtf8(entry->item).trimmed() : r.testKey;
        round.newItems = r.newItems;
        for (int i = 0; i < r.items.size() && i < r.markers.size(); ++i) {
            const Memory::ItemMemory memory = memories.value(r.items.at(i));
            MissedItem item;
            item.test = r.testKey;
            item.marker = r.markers.at(i);
            item.name = memory.asked;
            item.misses = memory.state.lapses;
            round.items.append(item);
        }
        if (!round.items.isEmpty())
            p.rounds.append(round);
    }
    return p;
}

Plan plan(const QString &pupil, const QString &journalPath, const QString &folder, const QDate &day)
{
    QElapsedTimer clock;
    clock.start();
    QList<Memory::ReviewEvent> events;
    bool fromJournal = false;
    if (QFile::exists(journalPath)) {
        JournalTarget target;
        target.path = journalPath;
        Journal journal;
        QString error;
        if (journal.open(target, true, &error)) {
            events = Memory::reviewsFromJournal(journal, pupil);
            fromJournal = !events.isEmpty();
        }
    }
    QStringList problems;
    if (!fromJournal) {
        MissedItems items(pupil);
        MissedItems::LoadReport report;
        items.load(folder, &report);
        if (report.damaged)
            problems.append(report.message);
        events = eventsFromMissed(items);
    }
    Plan p = planFrom(pupil, events, day, Options::load(folder));
    p.fromJournal = fromJournal;
    p.problems = problems;
    p.milliseconds = clock.elapsed();
    return p;
}

JournalEntry practiceEntry(const QString &pupil, const QList<JudgedAnswer> &answers, const QDateTime &when)
{
    JournalEntry e;
    e.uid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.pupil = pupil;
    e.testKey = answers.isEmpty() ? QString() : answers.first().test;
    e.title = QStringLiteral("Powtórka");
    e.takenAt = when.toUTC();
    e.kind = JournalEntry::Kind::Practice;
    // A round may gather places of several tests of one map, whose markers share numbers: the
    // journal keeps one answer per step and marker, so each further test is a step of its own.
    QStringList tests;
    for (const JudgedAnswer &a : answers)
        if (!tests.contains(a.test))
            tests.append(a.test);
    for (const JudgedAnswer &a : answers) {
        const int step = tests.size() > 1 ? int(tests.indexOf(a.test)) + 1 : 0;
        e.answers.append({step, a.marker, a.test, a.name, a.right ? a.name : QString(), a.right});
        ++(a.right ? e.good : e.bad);
    }
    e.tasks = int(answers.size());
    return e;
}

} // namespace DailyReview
