// The quiz round without any widget: shuffling, placing, undoing, judging.
#include "quiz/grades.h"
#include "quiz/quizround.h"

#include <QtTest>

namespace {

// A test of n markers whose name k belongs to marker k ("Miasto k").
TestData testOf(int n)
{
    TestData d;
    d.markerCount = n;
    d.remainingDrops = n;
    for (int k = 1; k <= n; ++k)
        d.names[k] = QStringLiteral("Miasto %1%2").arg(QChar('A' + k - 1)).arg(10 + k);
    return d;
}

QString nameOf(int k)
{
    return QStringLiteral("Miasto %1").arg(QChar('A' + k - 1));
}

// Index of the slot holding a name (0: none).
int slotOf(const QuizRound &r, const QString &name)
{
    for (int k = 1; k <= QuizRound::Slots; ++k)
        if (r.slotText(k) == name)
            return k;
    return 0;
}

} // namespace

class TestQuizRound : public QObject
{
    Q_OBJECT
private slots:
    void shuffleFollowsTheRandomSource();
    void namesAreReallyShuffled();
    void placingUndoAndTheLastDrop_data();
    void placingUndoAndTheLastDrop();
    void undoRestoresWhatStoodBefore();
    void judgingGradesAndTimes();
    void finishedRoundRefusesDrops();
};

void TestQuizRound::shuffleFollowsTheRandomSource()
{
    // A source that always draws the last name not drawn yet gives the reverse order.
    QStringList drawn;
    QuizRound *self = nullptr;
    QuizRound round([&](int bound) {
        for (int i = bound - 1; i >= 0; --i)
            if (!self->shuffled().contains(self->names().at(i)))
                return i;
        return 0;
    });
    self = &round;
    round.start(testOf(4), true);
    QCOMPARE(round.names(), (QStringList{nameOf(1), nameOf(2), nameOf(3), nameOf(4)}));
    QCOMPARE(round.shuffled(), (QStringList{nameOf(4), nameOf(3), nameOf(2), nameOf(1)}));
    for (int k = 1; k <= 4; ++k)
        QCOMPARE(round.slotText(k), nameOf(5 - k));
    QCOMPARE(round.slotText(5), QString());
}

void TestQuizRound::namesAreReallyShuffled()
{
    // With the system's source, 20 rounds of 10 names do not all come out in file order, and
    // every round holds each name exactly once.
    int inFileOrder = 0;
    QSet<QString> firsts;
    for (int i = 0; i < 20; ++i) {
        QuizRound round;
        round.start(testOf(10), true);
        QStringList sorted = round.shuffled();
        sorted.sort();
        QCOMPARE(sorted, round.names());
        inFileOrder += round.shuffled() == round.names();
        firsts << round.shuffled().first();
    }
    QVERIFY(inFileOrder < 2);
    QVERIFY(firsts.size() > 2);
}

void TestQuizRound::placingUndoAndTheLastDrop_data()
{
    QTest::addColumn<bool>("removeNames");
    QTest::newRow("names removed") << true;
    QTest::newRow("names kept") << false;
}

void TestQuizRound::placingUndoAndTheLastDrop()
{
    QFETCH(bool, removeNames);
    QuizRound round;
    round.start(testOf(3), removeNames);
    const int a = slotOf(round, nameOf(1));
    QCOMPARE(round.place(1, a), QuizRound::Drop::Placed);
    QCOMPARE(round.markerText(1), nameOf(1));
    QVERIFY(round.markerAnswered(1));
    QCOMPARE(round.slotText(a), removeNames ? QString() : nameOf(1));
    QCOMPARE(round.remainingDrops(), 2);
    QVERIFY(round.canUndo());

    int marker = 0;
    QVERIFY(round.undo(&marker));
    QCOMPARE(marker, 1);
    QVERIFY(!round.markerAnswered(1));
    QCOMPARE(round.slotText(a), nameOf(1));
    QCOMPARE(round.remainingDrops(), 3);
    QVERIFY(!round.undo()); // one step only

    QCOMPARE(round.place(0, a), QuizRound::Drop::Invalid);
    QCOMPARE(round.place(1, 18), QuizRound::Drop::Invalid);
    QCOMPARE(round.place(1, slotOf(round, nameOf(1))), QuizRound::Drop::Placed);
    QCOMPARE(round.place(2, slotOf(round, nameOf(2))), QuizRound::Drop::Placed);
    // With name removal the drop that empties the list ends the test; without it the pupil
    // asks for the result.
    QCOMPARE(round.place(3, slotOf(round, nameOf(3))),
             removeNames ? QuizRound::Drop::Last : QuizRound::Drop::Placed);
}

void TestQuizRound::undoRestoresWhatStoodBefore()
{
    QuizRound round;
    round.start(testOf(3), false);
    round.place(1, slotOf(round, nameOf(2)));
    round.place(1, slotOf(round, nameOf(3))); // dropped over the first one
    QVERIFY(round.undo());
    QCOMPARE(round.markerText(1), nameOf(2));
    QVERIFY(round.markerAnswered(1));
    round.forgetUndo();
    QVERIFY(!round.canUndo());
}

void TestQuizRound::judgingGradesAndTimes()
{
    QuizRound round;
    round.start(testOf(5), true);
    round.place(1, slotOf(round, nameOf(1)));
    round.place(2, slotOf(round, nameOf(3))); // wrong
    round.place(3, slotOf(round, nameOf(2))); // wrong
    round.place(4, slotOf(round, nameOf(4)));
    const Outcome o = round.judge(QStringLiteral("Test: X"), 135);
    QCOMPARE(o.title, QStringLiteral("Test: X"));
    QCOMPARE(o.tasks, 5);
    QCOMPARE(o.good, 2);
    QCOMPARE(o.bad, 3); // an empty marker is wrong
    QCOMPARE(o.verdicts, (QList<bool>{true, false, false, true, false}));
    QCOMPARE(o.time, QStringLiteral("2 min 15 sek"));
    QCOMPARE(o.grade, Grades::forTest(5, 2).text);
    QCOMPARE(o.gradeIcon, Grades::forTest(5, 2).iconFile);
    QVERIFY(!o.topGrade());
}

void TestQuizRound::finishedRoundRefusesDrops()
{
    QuizRound round;
    round.start(testOf(2), true);
    round.setFinished(true);
    QCOMPARE(round.place(1, 1), QuizRound::Drop::Refused);
    QVERIFY(!round.markerAnswered(1));
    QCOMPARE(round.remainingDrops(), 2);
    round.start(testOf(2), true); // a new round is open again
    QVERIFY(!round.finished());
    QCOMPARE(round.place(1, 1), QuizRound::Drop::Placed);
}

QTEST_GUILESS_MAIN(TestQuizRound)
#include "tst_quizround.moc"
