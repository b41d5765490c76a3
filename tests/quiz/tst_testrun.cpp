// The running activity of the test window without any window: the graded test, the study mode,
// practice of the missed markers, a review of a pupil's remembered mistakes, a series step, the
// close rule and what follows the result window.
#include "doubles.h"

#include "platform/programdir.h"
#include "quiz/catalogue.h"
#include "quiz/misseditems.h"
#include "quiz/series.h"
#include "quiz/testrun.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QImage>
#include <QtTest>

namespace {

const QStringList FiveConfig = {"5", "x", "10", "20", "200", "20", "10", "120", "200", "120", "100", "170"};
const QStringList FiveNames = {"Warszawa11", "Łódź13", "Kraków12", "Wrocław14", "Poznań 15"};
const QString Pupil = QStringLiteral("Ala");

void writeTest(const TestEnvironment &env, const TestFileSet &files, const QStringList &config,
               const QStringList &names)
{
    env.writeLines(files.config, config);
    env.writeLines(files.description, names);
    QImage map(400, 300, QImage::Format_RGB32);
    map.fill(QColor(90, 160, 90));
    map.save(env.path(files.picture), "JPEG");
}

// The program folder holding "Polska - Największe miasta", a session and the settings.
struct Fixture
{
    TestEnvironment env;
    Session session;
    Settings settings;

    Fixture()
    {
        writeTest(env, files(), FiveConfig, FiveNames);
        settings.setRemovesPlacedNames(true);
        settings.setOpensWizardAtStart(false);
        settings.setUsers({Pupil});
        session.setTestTitle(QStringLiteral("Test: Polska - Największe miasta"));
    }
    static TestFileSet files() { return Catalogue::byKey(QStringLiteral("miasta_polski"))->files(); }

    std::unique_ptr<TestRun> run(std::unique_ptr<TestMode> mode = nullptr, const TestFileSet &set = files())
    {
        return std::make_unique<TestRun>(set, session, settings, std::move(mode));
    }
    QList<MissedItem> remembered() const
    {
        MissedItems items(Pupil);
        items.load(ProgramDir::writablePath());
        return items.items();
    }
};

// What the window does once shown: the files read (unless the run brings its data), the round
// started, the window active.
bool load(TestRun &run, bool seriesStep = false)
{
    TestLoad::Problem problem;
    if (run.readsFiles() && !run.readTexts(run.files(), seriesStep, &problem, [] {}))
        return false;
    QImage picture;
    if (!run.readPicture(&picture, &problem))
        return false;
    run.startRound();
    if (run.studying())
        run.startStudy();
    run.activate();
    return true;
}

// What the window does when a practice round of the missed markers starts: the round laid out
// on the run's data (nothing read again).
bool layOut(TestRun &run)
{
    TestLoad::Problem problem;
    QImage picture;
    if (!run.readPicture(&picture, &problem))
        return false;
    run.startRound();
    return true;
}

// Drops the name `name` from the slot holding it onto marker k.
QuizRound::Drop answer(TestRun &run, int marker, const QString &name)
{
    for (int slot = 1; slot <= QuizRound::Slots; ++slot) {
        if (!name.isEmpty() && run.round().slotText(slot) == name)
            return run.place(marker, slot);
    }
    return QuizRound::Drop::Invalid;
}

// Answers every marker rightly but the ones in `wrong`, which swap names in pairs.
QuizRound::Drop answerAll(TestRun &run, const QList<int> &wrong = {})
{
    QuizRound::Drop last = QuizRound::Drop::Invalid;
    const int n = run.round().markerCount();
    QStringList names;
    for (int k = 1; k <= n; ++k)
        names << run.round().rightName(k);
    for (int i = 0; i + 1 < wrong.size(); i += 2)
        names.swapItemsAt(wrong.at(i) - 1, wrong.at(i + 1) - 1);
    for (int k = 1; k <= n; ++k)
        last = answer(run, k, names.at(k - 1));
    return last;
}

using Kind = TestRun::Judgement::Kind;
using Action = TestRun::FollowUp::Action;

} // namespace

class TestTestRun : public QObject
{
    Q_OBJECT
private slots:
    void gradedTestToItsResult();
    void resultWindowClosing_data();
    void resultWindowClosing();
    void mistakesRememberedOnlyForARegisteredPupil();
    void practiceOfTheMissedMarkers();
    void reviewOfRememberedMistakes();
    void studyMode();
    void classroomClientAlwaysRunsTheTest();
    void closeRule();
    void seriesStepsMoveOnToTheSeriesResult();
};

void TestTestRun::gradedTestToItsResult()
{
    Fixture f;
    auto run = f.run();
    QCOMPARE(run->kind(), TestMode::Kind::Test);
    QVERIFY(run->timed());
    QVERIFY(run->readsFiles());
    QVERIFY(load(*run));
    QCOMPARE(run->round().markerCount(), 5);
    QCOMPARE(run->judgedAnswers().size(), 0); // nothing judged yet
    for (int i = 0; i < 65; ++i)
        run->tick();
    QCOMPARE(run->elapsed(), 65);

    QCOMPARE(answerAll(*run), QuizRound::Drop::Last);
    const TestRun::Judgement j = run->judge();
    QCOMPARE(j.kind, Kind::Result);
    QVERIFY(!j.series);
    QCOMPARE(j.result.good, 5);
    QCOMPARE(j.result.bad, 0);
    QCOMPARE(j.result.seconds, 65);
    QCOMPARE(j.result.grade, QStringLiteral("Bardzo dobry (5)")); // the best grade of a test of five
    QVERIFY(run->resultShown());
    QVERIFY(run->canShowAnswers());
    QVERIFY(!run->canPractise()); // nothing was missed
    QVERIFY(!run->practiseMissed());
    QCOMPARE(run->closeRule(), TestRun::CloseRule::Refuse);
    QCOMPARE(run->place(1, 1), QuizRound::Drop::Refused);

    const QList<JudgedAnswer> answers = run->judgedAnswers();
    QCOMPARE(answers.size(), 5);
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(answers.at(k - 1).test, QStringLiteral("miasta_polski"));
        QCOMPARE(answers.at(k - 1).marker, k);
        QCOMPARE(answers.at(k - 1).map, Fixture::files().picture);
        QVERIFY(answers.at(k - 1).right);
    }
    // The result is shown: the window stays until the result window is dealt with.
    QCOMPARE(run->requestClose(), TestRun::Closing::Refused);
    QVERIFY(!run->isClosed());
}

void TestTestRun::resultWindowClosing_data()
{
    QTest::addColumn<bool>("client");
    QTest::addColumn<int>("ending");
    QTest::addColumn<bool>("closesTest");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("closing");
    QTest::addColumn<bool>("wizard");

    using E = TestRun::ResultEnding;
    using R = TestRun::CloseRule;
    using C = TestRun::Closing;
    QTest::newRow("saved, the test closes") << false << int(E::Saved) << true << int(Action::Close) << int(R::Normal) << int(C::Local) << false;
    QTest::newRow("saved, the test stays") << false << int(E::Saved) << false << int(Action::GoOn) << int(R::Normal) << int(C::Local) << false;
    QTest::newRow("cancelled, the wizard comes back") << false << int(E::Cancelled) << true << int(Action::Close) << int(R::Normal) << int(C::Local) << true;
    QTest::newRow("closed by the program") << false << int(E::Closed) << true << int(Action::GoOn) << int(R::Normal) << int(C::Local) << false;
    QTest::newRow("right answers shown") << false << int(E::ShowAnswers) << true << int(Action::ShowAnswers) << int(R::Normal) << int(C::Local) << false;
    QTest::newRow("client: sent to the server") << true << int(E::SentToServer) << false << int(Action::CloseSent) << int(R::AfterResultSent) << int(C::ClientFashion) << false;
    QTest::newRow("client: closed unsent") << true << int(E::Closed) << false << int(Action::GoOn) << int(R::Normal) << int(C::Refused) << false;
}

void TestTestRun::resultWindowClosing()
{
    QFETCH(bool, client);
    QFETCH(int, ending);
    QFETCH(bool, closesTest);
    QFETCH(int, action);
    QFETCH(int, rule);
    QFETCH(int, closing);
    QFETCH(bool, wizard);
    Fixture f;
    f.settings.setOpensWizardAtStart(wizard);
    f.session.setMode(client ? Session::Mode::Client : Session::Mode::Local);
    auto run = f.run();
    QVERIFY(load(*run));
    answerAll(*run);
    QCOMPARE(run->judge().kind, Kind::Result);

    const TestRun::FollowUp followUp = run->resultClosed(TestRun::ResultEnding(ending), QString(), closesTest);
    QCOMPARE(int(followUp.action), action);
    QVERIFY(followUp.problems.isEmpty());
    QCOMPARE(int(run->closeRule()), rule);
    const TestRun::Closing c = run->requestClose();
    QCOMPARE(int(c), closing);
    if (client)
        QCOMPARE(f.session.lock(), Session::Lock::ClientLock);
    if (c == TestRun::Closing::Refused)
        return;
    QVERIFY(run->isClosed());
    const TestRun::Sequel expected = client ? TestRun::Sequel::ClientWait
                                            : wizard ? TestRun::Sequel::Wizard : TestRun::Sequel::Idle;
    QCOMPARE(run->sequel(c), expected);
    // A closed run takes no answers and judges nothing.
    QVERIFY(!run->takesAnswers());
    QCOMPARE(run->judge().kind, Kind::None);
}

void TestTestRun::mistakesRememberedOnlyForARegisteredPupil()
{
    Fixture f;
    {
        auto run = f.run();
        QVERIFY(load(*run));
        answerAll(*run, {2, 4});
        run->judge();
        run->resultClosed(TestRun::ResultEnding::Saved, QStringLiteral("Nieznany"), false);
        QVERIFY(run->pupil().isEmpty());
        QVERIFY(f.remembered().isEmpty());
        // Cancelled: nothing saved, nothing remembered.
        run->resultClosed(TestRun::ResultEnding::Cancelled, Pupil, false);
        QVERIFY(f.remembered().isEmpty());
    }
    auto run = f.run();
    QVERIFY(load(*run));
    answerAll(*run, {2, 4});
    run->judge();
    const TestRun::FollowUp followUp = run->resultClosed(TestRun::ResultEnding::Saved, Pupil, false);
    QVERIFY(followUp.problems.isEmpty());
    QCOMPARE(run->pupil(), Pupil);
    const QList<MissedItem> items = f.remembered();
    QCOMPARE(items.size(), 2);
    QList<int> markers;
    for (const MissedItem &i : items)
        markers << i.marker;
    std::sort(markers.begin(), markers.end());
    QCOMPARE(markers, (QList<int>{2, 4}));
}

void TestTestRun::practiceOfTheMissedMarkers()
{
    Fixture f;
    auto run = f.run();
    QVERIFY(load(*run));
    QCOMPARE(answerAll(*run, {2, 4}), QuizRound::Drop::Last);
    QCOMPARE(run->judge().result.bad, 2);
    QVERIFY(run->canPractise());
    const QString second = run->round().rightName(2), fourth = run->round().rightName(4);

    QVERIFY(run->practiseMissed());
    QCOMPARE(run->kind(), TestMode::Kind::Practice);
    QVERIFY(!run->timed());
    QCOMPARE(run->closeRule(), TestRun::CloseRule::Normal);
    QVERIFY(layOut(*run));
    QCOMPARE(run->round().markerCount(), 2);
    // The markers keep the numbers printed on the map; the keyboard types those.
    QCOMPARE(run->numbers(), (QList<int>{2, 4}));
    QCOMPARE(run->markerForNumber(4), 2);
    QCOMPARE(run->markerForNumber(2), 1);
    QCOMPARE(run->markerForNumber(1), 0);
    QCOMPARE(run->round().rightName(1), second);
    QCOMPARE(run->round().rightName(2), fourth);

    QCOMPARE(answer(*run, 1, second), QuizRound::Drop::Placed);
    const TestRun::Judgement j = run->judge();
    QCOMPARE(j.kind, Kind::Practice);
    QCOMPARE(j.hint, QStringLiteral("Powtórka: dobrze 1 z 2"));
    QVERIFY(j.problems.isEmpty()); // no pupil: nothing remembered
    QCOMPARE(run->closeRule(), TestRun::CloseRule::Normal);
    // Judged once: it stays judged when the window becomes active again.
    run->activate();
    QCOMPARE(run->place(2, 1), QuizRound::Drop::Refused);
    const QList<JudgedAnswer> answers = run->judgedAnswers();
    QCOMPARE(answers.size(), 2);
    QCOMPARE(answers.at(0).marker, 2);
    QVERIFY(answers.at(0).right);
    QCOMPARE(answers.at(1).marker, 4);
    QCOMPARE(answers.at(1).name, fourth);
    QCOMPARE(answers.at(1).test, QStringLiteral("miasta_polski"));
    QVERIFY(!answers.at(1).right);

    // Again the missed one: a round of one marker, still numbered 4.
    QVERIFY(run->practiseMissed());
    QVERIFY(layOut(*run));
    QCOMPARE(run->numbers(), (QList<int>{4}));
    QCOMPARE(answer(*run, 1, fourth), QuizRound::Drop::Last);
    QCOMPARE(run->judge().hint, QStringLiteral("Powtórka: wszystko dobrze!"));

    // "Załaduj ten sam test" goes back to the whole test.
    run->reload();
    QCOMPARE(run->kind(), TestMode::Kind::Test);
    QVERIFY(load(*run));
    QCOMPARE(run->round().markerCount(), 5);
    QVERIFY(run->numbers().isEmpty());
    QCOMPARE(run->markerForNumber(4), 4);
}

void TestTestRun::reviewOfRememberedMistakes()
{
    Fixture f;
    TestData whole;
    {
        auto test = f.run();
        QVERIFY(load(*test));
        whole = test->loaded();
        answerAll(*test, {3, 5});
        test->judge();
        test->resultClosed(TestRun::ResultEnding::Saved, Pupil, false);
        QCOMPARE(f.remembered().size(), 2);
    }
    MissedItems items(Pupil);
    items.load(ProgramDir::writablePath());
    TestData data;
    QList<Practice::Origin> origins;
    TestFileSet files;
    QString problem;
    QVERIFY2(Practice::fromMissed(items.forReview(Fixture::files().picture), &data, &origins, &files, &problem),
             qPrintable(problem));

    auto run = f.run(TestModes::review(data, origins, Fixture::files().picture, Pupil), files);
    QCOMPARE(run->kind(), TestMode::Kind::Review);
    QCOMPARE(run->pupil(), Pupil);
    QVERIFY(!run->readsFiles()); // the review brings its data
    QVERIFY(load(*run));
    QCOMPARE(run->round().markerCount(), 2);
    QCOMPARE(run->numbers().size(), 2);

    // One right, one wrong: the right one leaves the pupil's list, the wrong one stays.
    const int rightMarker = 1;
    QCOMPARE(answer(*run, rightMarker, run->round().rightName(rightMarker)), QuizRound::Drop::Placed);
    const TestRun::Judgement j = run->judge();
    QCOMPARE(j.kind, Kind::Practice);
    QVERIFY(j.problems.isEmpty());
    const QList<MissedItem> left = f.remembered();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().marker, origins.at(1).marker);
    QCOMPARE(left.first().misses, 2);

    // Practising the missed one keeps it a review of the pupil's; reloading starts that round again.
    QVERIFY(run->practiseMissed());
    QCOMPARE(run->kind(), TestMode::Kind::Review);
    run->reload();
    QCOMPARE(run->kind(), TestMode::Kind::Review);
    QVERIFY(load(*run));
    QCOMPARE(run->round().markerCount(), 1);
    QCOMPARE(run->numbers(), (QList<int>{origins.at(1).marker}));
}

void TestTestRun::studyMode()
{
    Fixture f;
    auto run = f.run(TestModes::study());
    QVERIFY(run->studying());
    QVERIFY(!run->timed());
    QVERIFY(load(*run));
    QVERIFY(!run->takesAnswers());
    QCOMPARE(run->place(1, 1), QuizRound::Drop::Invalid);
    QCOMPARE(run->judge().kind, Kind::None);
    QVERIFY(!run->practiseMissed());
    QVERIFY(run->judgedAnswers().isEmpty());
    QCOMPARE(run->studyMarker(), 0);

    const auto key = [&run](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { return run->studyKey(k, m); };
    QVERIFY(key(Qt::Key_3));
    QCOMPARE(run->studyMarker(), 3);
    QVERIFY(key(Qt::Key_1));
    QVERIFY(key(Qt::Key_2)); // "12" is no marker of five: the 2 starts again
    QCOMPARE(run->studyMarker(), 2);
    QVERIFY(key(Qt::Key_Up));
    QVERIFY(key(Qt::Key_Up)); // round from the first to the last
    QCOMPARE(run->studyMarker(), 5);
    QVERIFY(key(Qt::Key_Tab));
    QCOMPARE(run->studyMarker(), 1);
    QVERIFY(key(Qt::Key_4, Qt::KeypadModifier));
    QCOMPARE(run->studyMarker(), 4);
    QVERIFY(!key(Qt::Key_4, Qt::ControlModifier));
    QVERIFY(!key(Qt::Key_F4));
    QVERIFY(!run->pointAt(6));
    QVERIFY(run->pointAt(5));
    QCOMPARE(run->studyMarker(), 5);
    QCOMPARE(run->requestClose(), TestRun::Closing::Local);

    // The graded test points at nothing.
    auto test = f.run();
    QVERIFY(load(*test));
    QVERIFY(!test->studyKey(Qt::Key_3, Qt::NoModifier));
    QVERIFY(!test->pointAt(3));
}

void TestTestRun::classroomClientAlwaysRunsTheTest()
{
    Fixture f;
    f.session.setMode(Session::Mode::Client);
    QCOMPARE(f.run(TestModes::study())->kind(), TestMode::Kind::Test);
    QCOMPARE(f.run(TestModes::practice({}))->kind(), TestMode::Kind::Test);
    auto run = f.run();
    QVERIFY(load(*run));
    answerAll(*run, {1, 2});
    QCOMPARE(run->judge().kind, Kind::Result);
    QVERIFY(!run->canShowAnswers());
    QVERIFY(!run->canPractise());
    QVERIFY(!run->practiseMissed());
}

void TestTestRun::closeRule()
{
    Fixture f;
    {
        // A client's window stays until its result is sent, unless its files could not be read.
        f.session.setMode(Session::Mode::Client);
        auto run = f.run();
        QVERIFY(load(*run));
        QCOMPARE(run->closeRule(), TestRun::CloseRule::Refuse);
        QCOMPARE(run->requestClose(), TestRun::Closing::Refused);
        run->setLoadFailed();
        QCOMPARE(run->requestClose(), TestRun::Closing::ClientFashion);
        QCOMPARE(run->sequel(TestRun::Closing::ClientFashion), TestRun::Sequel::ClientWait);
    }
    {
        // The teacher stops the test: it closes as after a result sent.
        auto run = f.run();
        QVERIFY(load(*run));
        run->setCloseRule(TestRun::CloseRule::AfterResultSent);
        QCOMPARE(run->requestClose(), TestRun::Closing::ClientFashion);
    }
    f.session.setMode(Session::Mode::Local);
    {
        auto run = f.run();
        QVERIFY(load(*run));
        QCOMPARE(run->closeRule(), TestRun::CloseRule::Normal);
        answerAll(*run);
        run->judge();
        QCOMPARE(run->requestClose(), TestRun::Closing::Refused);
        // Becoming active again (the result window gone) lets it close.
        run->activate();
        QCOMPARE(run->requestClose(), TestRun::Closing::Local);
        QVERIFY(run->isClosed());
    }
}

void TestTestRun::seriesStepsMoveOnToTheSeriesResult()
{
    Fixture f;
    const Series::Row &row = Series::rows().constFirst();
    const QList<const Series::Step *> steps = Series::steps(row.number);
    QVERIFY(steps.size() >= 2);
    for (const Series::Step *st : steps) {
        QStringList config = {"2", "x", "10", "10", "150", "60"};
        QStringList names = {QStringLiteral("Krok %1 B12").arg(st->step), QStringLiteral("Krok %1 A11").arg(st->step)};
        writeTest(f.env, st->test().files(), config, names);
    }
    f.session.startSeries(row.number, row.total);
    f.session.setLiveScore(true);
    auto run = f.run(nullptr, steps.first()->test().files());
    QVERIFY(run->series().active());
    const Series::Step *step = run->beginStep();
    QVERIFY(step);
    QCOMPARE(step->step, 1);
    QCOMPARE(f.session.testTitle(), QString::fromUtf8(step->title));

    int good = 0;
    while (step) {
        TestLoad::Problem problem;
        QVERIFY2(run->readTexts(step->test().files(), true, &problem, [] {}), qPrintable(problem.text));
        run->startRound();
        run->activate();
        for (int i = 0; i < 10; ++i)
            run->tick();
        answerAll(*run, step->step == 2 ? QList<int>{1, 2} : QList<int>{});
        good += step->step == 2 ? 0 : 2;
        const TestRun::Judgement j = run->judge();
        QCOMPARE(j.kind, Kind::SeriesStep);
        QVERIFY(j.series);
        QCOMPARE(j.round.seconds, run->seriesElapsed()); // a step is timed by the series clock
        QVERIFY(j.summary.contains(QString::fromUtf8(step->title)));
        QCOMPARE(run->series().good(), good);
        QCOMPARE(run->series().step(), step->step + 1);
        QVERIFY(!run->canPractise()); // no practice inside a series
        QVERIFY(!run->practiseMissed());
        step = run->beginStep();
    }
    QCOMPARE(run->seriesElapsed(), 10 * int(steps.size()));
    const Outcome result = run->finishSeries();
    QCOMPARE(result.series, row.number);
    QCOMPARE(result.tasks, row.total);
    QCOMPARE(result.good, good);
    QCOMPARE(result.bad, 2);
    QCOMPARE(result.answers.size(), 2 * int(steps.size()));
    QCOMPARE(f.session.testTitle(), QString::fromUtf8(row.finishedTitle));
    QCOMPARE(run->closeRule(), TestRun::CloseRule::Refuse);
    QVERIFY(run->series().finished());

    // Asked again after the end: the same series result, nothing counted twice.
    const TestRun::Judgement again = run->judge();
    QCOMPARE(again.kind, Kind::Result);
    QCOMPARE(again.result.good, good);
    QCOMPARE(again.result.answers.size(), result.answers.size());
    // The series' steps are gone: nothing is remembered for the pupil.
    run->resultClosed(TestRun::ResultEnding::Saved, Pupil, false);
    QVERIFY(run->pupil().isEmpty());
    QVERIFY(f.remembered().isEmpty());
}

QTEST_GUILESS_MAIN(TestTestRun)
#include "tst_testrun.moc"
