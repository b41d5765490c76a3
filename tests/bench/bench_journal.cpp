// The results journal at scale. Prints:
//  - inserting 1,000,000 results (each with its 10 answers) into SQLite in batches of 10,000;
//  - the progress window's queries over those results (target: each under 0.5 s with the indexes);
//  - the teacher's server writing 2000 pupils' results one by one, as they arrive in a lesson,
//    to SQLite and to PostgreSQL (a server of the benchmark's own, when pg_ctl is installed).
// Usage: bench_journal [results]  (default 1000000). Asserts nothing.

#include "testpostgres.h"

#include "core/serverjournal.h"
#include "core/serveroptions.h"
#include "quiz/catalogue.h"
#include "results/journal.h"
#include "results/resultsfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Batch = 10000;
// Pupil and class both follow from the result's number: number 12617 is pupil 17 (12617 % 600) in
// class 1 (12617 / 600 = 21, 21 % 20). A block of 600 results in a row thus shares one class, and
// a pupil moves on to the next class with each block.
constexpr int Pupils = 600;
constexpr int Classes = 20;

// Builds result number i. Test, pupil, class and date depend on i alone; only the duration and the
// number of right answers are drawn, in that order, so a fixed seed gives the same data on each
// run. A further draw, or a change of their order, would change the data that follow.
JournalEntry make(int i, QRandomGenerator &random)
{
    const QList<TestEntry> &tests = Catalogue::tests();
    const TestEntry &t = tests.at(i % tests.size());
    JournalEntry e;
    e.uid = QStringLiteral("bench-%1").arg(i);
    e.pupil = QStringLiteral("Uczeń %1 Żółkiewski").arg(i % Pupils);
    e.testKey = t.keyText();
    e.title = t.titleText();
    // About three school years of lessons.
    e.takenAt = QDateTime(QDate(2024, 9, 1), QTime(8, 0), Qt::UTC).addSecs(qint64(i) * 90);
    // From 60 to 659 seconds; 125, for instance, becomes "2 min 5 sek" in the text below.
    e.seconds = 60 + random.bounded(600);
    e.time = QStringLiteral("%1 min %2 sek").arg(e.seconds / 60).arg(e.seconds % 60);
    e.tasks = 10;
    e.good = random.bounded(11);
    e.bad = 10 - e.good;
    static const char *grades[] = {"Niedostateczny (1)", "Mierny (2)", "Dostateczny (3)", "Dobry (4)",
                                   "Bardzo dobry (5)", "Celujący (6)"};
    // Spreads 0 to 10 right answers over the six grades by whole-number division: 0 gives index 0,
    // 7 gives 42 / 11 = 3 ("Dobry (4)"), 10 gives 60 / 11 = 5. The limit of 5 keeps the index
    // inside the array should the number of tasks grow.
    e.grade = QString::fromUtf8(grades[qMin(5, e.good * 6 / 11)]);
    e.mode = JournalEntry::Mode::Classroom;
    e.server = QStringLiteral("Sala %1").arg((i / Pupils) % Classes);
    // The first e.good places are right and the rest wrong, so later places are missed more often:
    // place 1 fails only when nothing is right, place 10 unless everything is. This gives the
    // query for missed markers a clear ranking to find.
    for (int k = 1; k <= 10; ++k)
        e.answers.append({0, k, e.testKey, QStringLiteral("Miejsce %1").arg(k), QString(), k <= e.good});
    return e;
}

// Runs f once, in place, and returns its wall time in milliseconds. Each call has its own timer,
// so calls can be nested: a whole run outside, its single steps inside. Results of f come out
// through captured references.
template <typename F>
double timed(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// Sends 2000 results one at a time through a JournalWriter to the given target and prints the
// total, the median and the slowest write. The folder holds the results path from which the
// writer's queue file is derived, so each backend needs a folder of its own to keep the queues
// apart.
void lesson(const char *backend, const JournalTarget &target, const QString &folder)
{
    ServerOptions options;
    options.resultsPath = folder + QStringLiteral("/Wyniki.ovw");
    ServerJournal journal(options);
    QString error;
    // The server's own start-up opens the journal given to it; here the target is set directly.
    JournalWriter writer(target, ServerJournal::queuePathFor(options.resultsPath));
    QRandomGenerator random(7);
    QList<double> each;
    int written = 0;
    // The total also covers building the entries; the inner timer below measures the write alone.
    const double total = timed([&] {
        for (int i = 0; i < 2000; ++i) {
            JournalEntry e = make(i, random);
            e.uid = QStringLiteral("lesson-%1-%2").arg(QLatin1String(backend)).arg(i);
            e.takenAt = QDateTime::currentDateTimeUtc();
            e.answers.clear(); // what the classroom protocol carries: the seven fields
            JournalWriter::Report r;
            each << timed([&] { r = writer.record(e); });
            // Only results reported as Written are counted. The figure is printed beside the
            // length of the queue, which shows whether the backend kept up.
            written += r.status == JournalWriter::Status::Written;
        }
    });
    // Sorting puts the median at index 1000 and the slowest write last.
    std::sort(each.begin(), each.end());
    std::printf("  %-10s 2000 results one by one: %.0f ms in all, %.2f ms median, %.2f ms slowest; written %d, queued %d\n",
                backend, total, each.at(each.size() / 2), each.last(), written, int(writer.queue().read().size()));
}
} // namespace

// Fills a SQLite journal, times the queries on it, then runs the lesson on SQLite and, where it
// can be had, on PostgreSQL. A missing or failing PostgreSQL still ends with 0, since the SQLite
// figures are already printed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000000;
    QTemporaryDir dir;
    JournalTarget target;
    target.path = dir.filePath(QStringLiteral("Wyniki.db"));
    Journal journal;
    QString error;
    if (!journal.open(target, false, &error)) {
        std::printf("cannot open the journal: %s\n", qPrintable(error));
        return 1;
    }
    QRandomGenerator random(1);
    std::printf("Results journal (SQLite, WAL) with %d results of 10 answers each, batches of %d\n", count, Batch);
    double slowest = 0;
    const double insertMs = timed([&] {
        for (int start = 0; start < count; start += Batch) {
            QList<JournalEntry> batch;
            for (int i = start; i < qMin(count, start + Batch); ++i)
                batch << make(i, random);
            // The batch is built before this timer starts, so the slowest batch is insertion
            // alone, while the overall rate includes making the entries.
            slowest = qMax(slowest, timed([&] {
                if (!journal.insert(batch, &error))
                    std::printf("insert failed: %s\n", qPrintable(error));
            }));
        }
    });
    std::printf("  inserted in %.1f s: %.0f results/s (%.0f answers/s), slowest batch %.0f ms, file %.0f MB\n",
                insertMs / 1000, count / (insertMs / 1000), count * 10 / (insertMs / 1000), slowest,
                QFileInfo(target.path).size() / 1048576.0);

    // The writing journal is closed first, so the queries run on a freshly opened one.
    journal.close();
    Journal reader;
    reader.open(target, true, &error);
    std::printf("  queries of the progress window over %d results (target < 500 ms each):\n", reader.resultCount());
    JournalFilter pupil;
    // Must match the name make() builds, letter for letter, or the history comes back empty. With
    // the default count this pupil has 1667 results.
    pupil.pupil = QStringLiteral("Uczeń 17 Żółkiewski");
    JournalFilter test;
    test.testKey = Catalogue::tests().at(5).keyText();
    // Both narrower filters start as copies of the test's filter, so their times compare with the
    // query over the whole test.
    JournalFilter testClass = test;
    testClass.server = QStringLiteral("Sala 3");
    JournalFilter testTerm = test;
    // Results are 90 seconds apart, 960 a day, so this term holds roughly numbers 350080 to
    // 496960. A run with a smaller count than that leaves the term queries without rows.
    testTerm.from = QDateTime(QDate(2025, 9, 1), QTime(0, 0), Qt::UTC);
    testTerm.to = QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC);
    const auto query = [](const char *what, auto run) {
        int rows = 0;
        const double ms = timed([&] { rows = run(); });
        std::printf("    %-34s %7.1f ms (%d rows)\n", what, ms, rows);
    };
    query("pupil's grade history:", [&] { return int(reader.gradeHistory(pupil).size()); });
    query("test's grade distribution:", [&] { return int(reader.gradeDistribution(test).size()); });
    query("... of one class:", [&] { return int(reader.gradeDistribution(testClass).size()); });
    query("... of one term:", [&] { return int(reader.gradeDistribution(testTerm).size()); });
    query("map's most missed markers:", [&] { return int(reader.misses(test).size()); });
    query("... of one class:", [&] { return int(reader.misses(testClass).size()); });
    query("... of one term:", [&] { return int(reader.misses(testTerm).size()); });
    // The three lists are timed as one step, and the row count is their sum.
    query("filter lists (pupils, classes, tests):",
          [&] { return int(reader.pupils().size() + reader.servers().size() + reader.testKeys().size()); });
    reader.close();

    std::printf("The teacher's server writing 2000 pupils' results during one lesson:\n");
    {
        QTemporaryDir lessonDir;
        JournalTarget sqlite;
        sqlite.path = lessonDir.filePath(QStringLiteral("Wyniki.db"));
        lesson("SQLite", sqlite, lessonDir.path());
    }
    if (TestPostgres::binDir().isEmpty()) {
        std::printf("  PostgreSQL: skipped, %s\n", qPrintable(TestPostgres::skipReason()));
        return 0;
    }
    TestPostgres pg;
    // The database is created only once the server has started; either failure leaves its reason
    // in error.
    if (!pg.start(&error) || !pg.createDatabase(QStringLiteral("lekcja"), &error)) {
        std::printf("  PostgreSQL did not start: %s\n", qPrintable(error));
        return 0;
    }
    JournalTarget postgres;
    JournalTarget::parse(pg.address(QStringLiteral("lekcja")), &postgres, &error);
    // Set after parse(), which fills the target from the address.
    postgres.password = pg.password();
    QTemporaryDir lessonDir;
    lesson("PostgreSQL", postgres, lessonDir.path());
    std::printf("  (PostgreSQL of the benchmark's own on 127.0.0.1, fsync off; each result its own transaction)\n");
    return 0;
}
