// The results as the viewer and the filter read them: the store over the file's bytes, its
// sorting, the filter's choices and its copy tmp.ovw, and the record reader. Input = a results file.
#include "fuzzsupport.h"

#include "platform/textfile.h"
#include "results/resultsfile.h"
#include "results/resultsfilter.h"
#include "results/resultstore.h"

namespace {

void checkSameRecords(const ResultStore &a, const std::vector<int> &rows, const ResultStore &b)
{
    FUZZ_CHECK(b.count() == int(rows.size()));
    for (int i = 0; i < b.count(); ++i) {
        for (int c = 0; c < ResultStore::ColumnCount; ++c)
            FUZZ_CHECK(a.field(rows[size_t(i)], c) == b.field(i, c));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ResultStore store;
    store.setBytes(bytes);
    const int n = store.count();
    FUZZ_CHECK(n >= 0 && n <= int(size / ResultStore::ColumnCount) + 1);
    qsizetype previousEnd = 0;
    for (int r = 0; r < n; ++r) {
        FUZZ_CHECK(store.recordStart(r) == previousEnd);
        FUZZ_CHECK(store.recordEnd(r) > store.recordStart(r) && store.recordEnd(r) <= bytes.size());
        previousEnd = store.recordEnd(r);
        for (int c = 0; c < ResultStore::ColumnCount; ++c) {
            const QByteArrayView f = store.field(r, c);
            FUZZ_CHECK(!f.contains('\n'));
            store.text(r, c);
        }
    }
    FUZZ_CHECK(previousEnd == bytes.size());
    FUZZ_CHECK(store.field(n, 0).isEmpty() && store.field(-1, 0).isEmpty() && store.field(0, ResultStore::ColumnCount).isEmpty());

    // Every column sorts into an ordering of all rows, ascending, equal keys in file order.
    for (int c = 0; c < ResultStore::ColumnCount; ++c) {
        const std::vector<int> rows = store.sortedBy(c);
        FUZZ_CHECK(int(rows.size()) == n);
        std::vector<bool> seen(size_t(n), false);
        for (size_t i = 0; i < rows.size(); ++i) {
            FUZZ_CHECK(rows[i] >= 0 && rows[i] < n && !seen[size_t(rows[i])]);
            seen[size_t(rows[i])] = true;
            if (i > 0) {
                const int order = ResultStore::compare(store.field(rows[i - 1], c), store.field(rows[i], c));
                FUZZ_CHECK(order < 0 || (order == 0 && rows[i - 1] < rows[i]));
            }
        }
    }

    // The records written out in a results file's layout read back the same.
    std::vector<int> all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        all[size_t(i)] = i;
    ResultStore copy;
    copy.setBytes(store.recordsAsFile(all));
    checkSameRecords(store, all, copy);
    store.report();

    // The filter: by the first user, by a grade and a test chosen by the input, the search.
    const unsigned pick = size > 0 ? data[0] : 0u;
    std::vector<int> found = ResultsFilter::matching(store, ResultsFilter::Kind::User, store.text(0, ResultStore::User));
    const QStringList &grades = ResultsFilter::gradeChoices();
    const QStringList &tests = ResultsFilter::testChoices();
    ResultsFilter::matching(store, ResultsFilter::Kind::Grade, grades.at(int(pick % unsigned(grades.size()))));
    ResultsFilter::matching(store, ResultsFilter::Kind::Test, tests.at(int(pick % unsigned(tests.size()))));
    ResultsFilter::matching(store, ResultsFilter::Kind::None, QString());
    for (const int r : found)
        FUZZ_CHECK(r >= 0 && r < n);
    const int hit = ResultsFilter::searchTest(store.text(0, ResultStore::Title));
    FUZZ_CHECK(hit >= -1 && hit < tests.size());
    ResultsFilter::otherTitles(store.text(0, ResultStore::Title));

    // The filtered copy tmp.ovw: what the viewer opens is what was found.
    if (ResultsFilter::writeTmp(store, found)) {
        ResultStore filtered;
        FUZZ_CHECK(filtered.load(ResultsFilter::tmpPath()));
        checkSameRecords(store, found, filtered);
        QList<ResultRecord> records;
        FUZZ_CHECK(ResultsFile::read(ResultsFilter::tmpPath(), &records));
        FUZZ_CHECK(records.size() == int(found.size()));
    }

    // The reader of the append path and the tail check.
    const qint64 whole = ResultsFile::wholeRecordsLength(bytes);
    FUZZ_CHECK(whole >= 0 && whole <= bytes.size());
    FUZZ_CHECK(whole == 0 || bytes.at(whole - 1) == '\n');
    FUZZ_CHECK(ResultsFile::wholeRecordsLength(bytes.left(whole)) == whole);
    const QList<ResultRecord> records = ResultsFile::split(TextFile::splitLines(bytes));
    FUZZ_CHECK(records.size() == n);
    return 0;
}
