#include "journalreviews.h"

#include "quiz/catalogue.h"
#include "results/journal.h"
#include "results/journalentry.h"

namespace Memory {

QString mapOfTest(const QString &testKey)
{
    // The region of the mixed questions (flags, terms, heights) is no map: its tests keep their
    // own items.
    static const QString MixedQuestions = QStringLiteral("Różne pytania");
    if (const TestEntry *test = Catalogue::byKey(testKey)) {
        const QString region = QString::fromUtf8(test->region);
        if (region != MixedQuestions)
            return region;
    }
    return testKey;
}

QList<ReviewEvent> reviewsFromEntries(const QList<JournalEntry> &entries,
                                      const std::function<QString(const QString &)> &mapOf)
{
    const auto map = mapOf ? mapOf : std::function<QString(const QString &)>(mapOfTest);
    QHash<QString, QString> maps; // test key -> map, looked up once each
    QList<ReviewEvent> out;
    for (const JournalEntry &entry : entries) {
        if (!entry.takenAt.isValid())
            continue;
        for (const JournalAnswer &answer : entry.answers) {
            const QString test = answer.testKey.isEmpty() ? entry.testKey : answer.testKey;
            if (test.isEmpty() || answer.asked.trimmed().isEmpty())
                continue;
            auto known = maps.constFind(test);
            if (known == maps.constEnd())
                known = maps.insert(test, map(test));
            ReviewEvent e;
            e.item = ItemKey::of(entry.pupil, *known, answer.asked);
            e.place = {test, answer.marker};
            e.asked = answer.asked;
            e.at = entry.takenAt;
            e.correct = answer.right;
            e.kind = entry.kind == JournalEntry::Kind::Practice ? ReviewEvent::Kind::Practice
                     : entry.kind == JournalEntry::Kind::Study  ? ReviewEvent::Kind::Study
                     : entry.mode == JournalEntry::Mode::Classroom ? ReviewEvent::Kind::Classroom
                                                                   : ReviewEvent::Kind::Test;
            out.append(e);
        }
    }
    return out;
}

QList<ReviewEvent> reviewsFromJournal(const Journal &journal, const QString &pupil, const QString &server,
                                      const std::function<QString(const QString &)> &mapOf)
{
    JournalFilter filter;
    filter.pupil = pupil;
    filter.server = server;
    filter.withPractice = true;
    return reviewsFromEntries(journal.entries(filter, true), mapOf);
}

} // namespace Memory
