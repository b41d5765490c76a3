#pragma once
// The results journal's answers as the memory model's review events: one event for every judged
// marker of every dated result (results imported from the results file carry no date and teach
// the model nothing) and of every practice round and self-check the journal keeps beside them. A
// result taken in the classroom is a classroom review, any other a test.

#include "memory/reviewlog.h"

#include <QList>
#include <QString>

#include <functional>

class Journal;
struct JournalEntry;

namespace Memory {

// The map whose places a test asks: the catalogue's region of a shipped test (Polska, Europa,
// ...: the same name asked by two tests of a region is one place); for the mixed questions
// (flags, terms) and for a test the catalogue does not know (a teacher's own test) the test's
// key, so that its items stay its own.
QString mapOfTest(const QString &testKey);

// The events of journal entries read with their answers. `mapOf` names each test's map
// (mapOfTest when empty).
QList<ReviewEvent> reviewsFromEntries(const QList<JournalEntry> &entries,
                                      const std::function<QString(const QString &)> &mapOf = {});

// The events of one pupil (all pupils when empty) in an open journal, of one class (the teacher's
// server's name) when `server` is given.
QList<ReviewEvent> reviewsFromJournal(const Journal &journal, const QString &pupil = QString(),
                                      const QString &server = QString(),
                                      const std::function<QString(const QString &)> &mapOf = {});

} // namespace Memory
