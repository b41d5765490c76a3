// The one append path of the results file, in the scratch folder. Input = the results file as
// found "@@" the record's seven lines "@@" the damaged-tails file as found "@@" one byte: which
// disk operation fails (0: none).
//
// After a successful append the file is its sound part (up to its last whole record) followed by
// the record, and whatever was after the sound part has gone to the end of the damaged-tails
// file. After a failed one the results file is as it was, or its sound part when the tail was
// moved; nothing already in the damaged-tails file is lost.
#include "fuzzsupport.h"

#include "platform/textfile.h"
#include "results/resultsfile.h"

#include <QFileDevice>
#include <QFileInfo>

namespace {

// The disk operations of the append, the n-th of them failing (0: none fails).
class FailingDisk : public DiskWrites
{
public:
    int failAt = 0;
    int done = 0;
    qint64 write(QFileDevice &file, const QByteArray &bytes) override
    {
        if (fails())
            return bytes.size() > 1 ? DiskWrites::write(file, bytes.left(bytes.size() / 2)) : -1;
        return DiskWrites::write(file, bytes);
    }
    bool sync(QFileDevice &file) override { return !fails() && DiskWrites::sync(file); }
    bool resize(QFileDevice &file, qint64 size) override { return !fails() && DiskWrites::resize(file, size); }

private:
    bool fails() { return ++done == failAt; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    Fuzz::clearFolder();
    const QList<QByteArray> in = Fuzz::parts(data, size, 4);
    const QByteArray &old = in.at(0);
    const QByteArray &oldAside = in.at(2);
    const QString file = Fuzz::writeFile(ResultsFile::fileName(), old);
    if (!oldAside.isEmpty())
        Fuzz::writeFile(ResultsFile::damagedFileName(), oldAside);
    const ResultRecord record = ResultRecord::fromLines(TextFile::splitLines(in.at(1)));
    static FailingDisk disk;
    disk.failAt = in.at(3).isEmpty() ? 0 : static_cast<unsigned char>(in.at(3).at(0)) % 8;
    disk.done = 0;

    DiskWrites *real = DiskWrites::install(&disk);
    ResultsFile::AppendReport report;
    const bool ok = ResultsFile::append(record, &report);
    DiskWrites::install(real);

    const qint64 whole = ResultsFile::wholeRecordsLength(old);
    FUZZ_CHECK(whole >= 0 && whole <= old.size());
    const QByteArray sound = old.left(whole);
    const QByteArray tail = old.mid(whole);
    bool asideExists = false;
    const QByteArray now = Fuzz::readFile(ResultsFile::fileName());
    const QByteArray aside = Fuzz::readFile(ResultsFile::damagedFileName(), &asideExists);
    FUZZ_CHECK(aside.startsWith(oldAside));

    if (!ok) {
        FUZZ_CHECK(disk.failAt != 0);
        FUZZ_CHECK(!report.error.isEmpty());
        FUZZ_CHECK(now == old || now == sound);
        if (now == sound && !tail.isEmpty() && !aside.mid(oldAside.size()).contains(tail)) {
            // Cut off but not yet copied: the move's note holds the tail, and the next append
            // finishes the move.
            FUZZ_CHECK(Fuzz::readFile(QFileInfo(ResultsFile::moveNotePath(file)).fileName()).contains(tail));
            ResultsFile::AppendReport again;
            FUZZ_CHECK(ResultsFile::append(record, &again));
            FUZZ_CHECK(Fuzz::readFile(ResultsFile::damagedFileName()).mid(oldAside.size()).contains(tail));
        }
        return 0;
    }
    const QByteArray stored = TextFile::joinLines(record.storedLines());
    FUZZ_CHECK(now == sound + stored);
    FUZZ_CHECK(report.movedBytes == tail.size());
    if (tail.isEmpty()) {
        FUZZ_CHECK(aside == oldAside);
    } else {
        FUZZ_CHECK(report.movedLines > 0);
        FUZZ_CHECK(aside.mid(oldAside.size()).contains(tail));
    }
    // A record that is whole by itself leaves a sound file, read back with every record.
    if (ResultsFile::wholeRecordsLength(stored) == stored.size()) {
        FUZZ_CHECK(ResultsFile::wholeRecordsLength(now) == now.size());
        QList<ResultRecord> records;
        FUZZ_CHECK(ResultsFile::read(file, &records));
        // Read from its start in records of seven lines, the file gives the new record back last
        // when what was before it is records of seven lines too. (A file whose earlier lines are
        // out of step, edited by hand, keeps them: the end check looks at the end only and moves
        // nothing that is whole there.)
        if (TextFile::splitLines(sound).size() % ResultRecord::LineCount == 0)
            FUZZ_CHECK(!records.isEmpty() && TextFile::joinLines(records.last().lines()) == stored);
    }
    FUZZ_CHECK(ResultsFile::movedTailNotice(report).isEmpty() == (report.movedBytes == 0));
    return 0;
}
