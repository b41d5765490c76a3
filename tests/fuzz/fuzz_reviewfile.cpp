// A pupil's review file (Powtorki_<name>_<digest>.dat, or the old name): read whatever it holds,
// a damaged one set aside under a new name and never overwritten, a sound one written back and
// read again the same. Input = the file.
#include "fuzzsupport.h"

#include "quiz/misseditems.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = Fuzz::setUp();
    Fuzz::clearFolder();
    const QString pupil = QStringLiteral("Ola Nowak");
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const bool oldName = size > 0 && (data[0] & 1);
    Fuzz::writeFile(oldName ? MissedItems::oldFileNameFor(pupil) : MissedItems::fileNameFor(pupil), bytes);

    MissedItems items(pupil);
    MissedItems::LoadReport report;
    const bool loaded = items.load(folder, &report);
    if (!loaded) {
        // Set aside whole, under a name of its own, and told.
        FUZZ_CHECK(report.damaged && !report.message.isEmpty());
        FUZZ_CHECK(items.isEmpty());
        if (!report.setAsideAs.isEmpty()) {
            bool exists = false;
            FUZZ_CHECK(Fuzz::readFile(report.setAsideAs, &exists) == bytes && exists);
        }
        return 0;
    }
    // What was read is written and read back the same.
    QString problem;
    FUZZ_CHECK(items.save(folder, &problem));
    MissedItems again(pupil);
    FUZZ_CHECK(again.load(folder));
    FUZZ_CHECK(again.items().size() == items.items().size());
    for (qsizetype i = 0; i < items.items().size(); ++i) {
        const MissedItem &a = items.items().at(i), &b = again.items().at(i);
        FUZZ_CHECK(a.marker == b.marker && a.misses == b.misses && a.lastMissed == b.lastMissed);
    }
    return 0;
}
