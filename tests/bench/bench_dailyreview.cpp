// The daily review's planning time for one pupil, as the "Do powtórki" menu and the status bar
// ask for it (off the window's thread): the pupil's answers read from a SQLite journal, the
// weights fitted when the history is long enough, the memory built and the day's rounds made.
// Histories of a school year: a map test of 17 places a school day for `days` days, each test
// one of 12 tests, answers right with a fixed chance. Prints the milliseconds of each stage.
//
// Usage: bench_dailyreview [days] (default 180). Asserts nothing.

#include "memory/journalreviews.h"
#include "memory/memoryfit.h"
#include "results/journal.h"
#include "shell/dailyreview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 180;
    QTextStream out(stdout);
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    QString error;
    {
        Journal journal;
        if (!journal.open(target, false, &error)) {
            out << error << '\n';
            return 1;
        }
        QRandomGenerator random(42);
        QList<JournalEntry> entries;
        const QDate first = QDate::currentDate().addDays(-days);
        for (int d = 0; d < days; ++d) {
            JournalEntry e;
            e.uid = QStringLiteral("u%1").arg(d);
            e.pupil = QStringLiteral("Ala");
            e.testKey = QStringLiteral("test%1").arg(d % 12);
            e.title = e.testKey;
            e.takenAt = QDateTime(first.addDays(d), QTime(10, 0)).toUTC();
            e.time = QStringLiteral("1 min");
            for (int k = 1; k <= 17; ++k) {
                const bool right = random.bounded(100) < 75;
                const QString asked = QStringLiteral("Miejsce %1-%2").arg(d % 12).arg(k);
                e.answers.append({0, k, e.testKey, asked, right ? asked : QString(), right});
            }
            e.tasks = 17;
            entries.append(e);
        }
        if (!journal.insert(entries, &error)) {
            out << error << '\n';
            return 1;
        }
    }
    QElapsedTimer clock;
    clock.start();
    Journal journal;
    journal.open(target, true, &error);
    const QList<Memory::ReviewEvent> events = Memory::reviewsFromJournal(journal, QStringLiteral("Ala"));
    const qint64 read = clock.restart();
    const Memory::FitResult fit = Memory::MemoryFit(Memory::histories(events)).fit();
    const qint64 fitting = clock.restart();
    const DailyReview::Plan plan = DailyReview::plan(QStringLiteral("Ala"), target.path, dir.path(), QDate::currentDate());
    const qint64 whole = clock.elapsed();
    out << "days=" << days << " answers=" << events.size() << " fitted=" << (fit.fitted ? 1 : 0) << '\n';
    out << "read_ms=" << read << " fit_ms=" << fitting << " plan_ms=" << whole << " due=" << plan.due
        << " rounds=" << plan.rounds.size() << '\n';
    return 0;
}
