// The journal's queue file (Wyniki.db.kolejka): whatever another program or a crash left in it,
// a take-up reads it, keeps the entries it is told are still waiting in their order and moves
// every unreadable line aside; nothing readable is lost and nothing is read twice. Input = the
// queue file; the first byte chooses which entries the journal takes.
#include "fuzzsupport.h"

#include "results/journalqueue.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::setUp();
    Fuzz::clearFolder();
    if (size == 0)
        return 0;
    const quint8 choice = data[0];
    const QString path = Fuzz::writeFile(QStringLiteral("Wyniki.db.kolejka"),
                                         QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1),
                                                                 qsizetype(size - 1)));
    JournalQueue queue(path);
    int damagedBefore = 0;
    const QList<JournalEntry> before = queue.read(&damagedBefore);

    QList<QString> waiting;
    int seen = -1;
    int damagedSeen = -1;
    QString error;
    const bool taken = queue.takeUp(
        [&](const QList<JournalEntry> &entries, int damaged) {
            seen = int(entries.size());
            damagedSeen = damaged;
            QList<JournalQueue::Outcome> outcomes;
            for (int i = 0; i < entries.size(); ++i) {
                const int pick = (choice >> (i % 8)) & 1 ? 1 : ((choice >> ((i + 3) % 8)) & 1 ? 2 : 0);
                const auto outcome = pick == 0   ? JournalQueue::Outcome::Inserted
                                     : pick == 1 ? JournalQueue::Outcome::Waiting
                                                 : JournalQueue::Outcome::Refused;
                if (outcome == JournalQueue::Outcome::Waiting)
                    waiting << entries.at(i).uid;
                outcomes << outcome;
            }
            return outcomes;
        },
        &error);
    FUZZ_CHECK(taken);
    FUZZ_CHECK(seen == before.size());
    FUZZ_CHECK(damagedSeen == damagedBefore);
    // The queue keeps exactly the waiting entries, in order, and reads clean.
    int damagedAfter = 0;
    const QList<JournalEntry> after = queue.read(&damagedAfter);
    FUZZ_CHECK(damagedAfter == 0);
    FUZZ_CHECK(after.size() == waiting.size());
    for (int i = 0; i < after.size(); ++i)
        FUZZ_CHECK(after.at(i).uid == waiting.at(i));
    // An append after it is read back last.
    JournalEntry e;
    e.uid = QStringLiteral("fuzz-append");
    e.pupil = QStringLiteral("Ola");
    e.title = QStringLiteral("Test: A");
    FUZZ_CHECK(queue.append(e, &error));
    const QList<JournalEntry> last = queue.read();
    FUZZ_CHECK(!last.isEmpty() && last.last().uid == e.uid);
    return 0;
}
