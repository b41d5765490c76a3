#include "testrun.h"

#include "quiz/catalogue.h"
#include "quiz/grades.h"
#include "quiz/series.h"
#include "platform/programdir.h"
#include "session/session.h"
#include "settings/settings.h"

#include <QDateTime>

TestRun::TestRun(const TestFileSet &files, Session &session, const Settings &settings,
                 std::unique_ptr<TestMode> mode, QObject *parent)
    : QObject(parent), m_session(session), m_settings(settings), m_mode(std::move(mode)), m_files(files),
      m_series(session)
{
    // The teacher decides what a classroom client does: always the graded test.
    if (!m_mode || (m_session.isClient() && m_mode->kind() != TestMode::Kind::Test))
        m_mode = TestModes::test();
    if (const TestData *data = m_mode->presetData())
        m_loaded = *data;
    // Whether a placed name leaves the list follows the settings and the mode during the test.
    const auto followNameRemoval = [this] { m_round.setRemoveNames(m_settings.removesPlacedNames() || m_session.isClient()); };
    connect(&m_settings, &Settings::removesPlacedNamesChanged, this, followNameRemoval);
    connect(&m_session, &Session::modeChanged, this, followNameRemoval);
    for (const TestEntry &e : Catalogue::tests()) {
        if (e.files().config == files.config)
            m_testKey = e.keyText();
    }
    m_map = m_mode->mapName(files.picture);
    m_pupil = m_mode->pupil();
}

TestRun::~TestRun() = default;

void TestRun::setRandomSource(QuizRound::Random random)
{
    m_round = QuizRound(std::move(random));
}

void TestRun::tick()
{
    ++m_elapsed;
    ++m_seriesElapsed;
}

// ---------------------------------------------------------------- loading

bool TestRun::readTexts(const TestFileSet &files, bool seriesStep, TestLoad::Problem *problem,
                        const std::function<void()> &started)
{
    m_files = files;
    return TestLoad::readTexts(files, seriesStep, &m_loaded, problem, started);
}

bool TestRun::readPicture(QImage *picture, TestLoad::Problem *problem) const
{
    return TestLoad::readPicture(m_loaded.picturePath, picture, problem);
}

void TestRun::startRound()
{
    m_round.start(m_loaded, m_settings.removesPlacedNames() || m_session.isClient());
    m_resultShown = false;
    m_missed.clear();
    m_verdicts.clear();
}

void TestRun::activate()
{
    m_round.forgetUndo();
    // A judged practice round stays judged (it is counted once); "Powtórz błędne" goes on.
    m_round.setFinished(!m_mode->graded() && m_mode->takesAnswers() && m_resultShown);
    m_closeRule = m_session.isClient() && m_mode->graded() ? CloseRule::Refuse : CloseRule::Normal;
}

// ---------------------------------------------------------------- answering

QuizRound::Drop TestRun::place(int marker, int slot)
{
    if (!takesAnswers())
        return QuizRound::Drop::Invalid;
    return m_round.place(marker, slot);
}

bool TestRun::undo(int *marker)
{
    return m_round.undo(marker);
}

int TestRun::markerForNumber(int typed) const
{
    const QList<int> printed = m_mode->numbers();
    if (printed.isEmpty())
        return typed;
    // A round of markers from elsewhere keeps the numbers printed on the map (of two markers of
    // one number from two tests, the later one).
    const int at = printed.lastIndexOf(typed);
    return at < 0 ? 0 : at + 1;
}

// ---------------------------------------------------------------- the study mode

void TestRun::startStudy()
{
    m_round.setFinished(true); // nothing to drop, nothing to judge
    m_studyMarker = 0;
    m_studyTyped.clear();
}

bool TestRun::pointAt(int marker)
{
    if (!studying() || marker < 1 || marker > m_round.markerCount())
        return false;
    m_studyMarker = marker;
    return true;
}

bool TestRun::studyKey(int key, Qt::KeyboardModifiers modifiers)
{
    modifiers &= ~Qt::KeypadModifier;
    const int n = m_round.markerCount();
    if (!studying() || modifiers != Qt::NoModifier || n < 1)
        return false;
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        const QChar digit('0' + (key - Qt::Key_0));
        QString typed = m_studyTyped + digit;
        if (typed.size() > 2 || typed.toInt() > n || typed.toInt() < 1)
            typed = digit;
        m_studyTyped = typed;
        pointAt(typed.toInt());
        return true;
    }
    int step = 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Backtab || key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    if (step == 0)
        return false;
    m_studyTyped.clear();
    pointAt((m_studyMarker - 1 + step + n) % n + 1);
    return true;
}

// ---------------------------------------------------------------- judging

TestRun::Judgement TestRun::judge()
{
    Judgement j;
    if (m_closed || m_round.markerCount() < 1 || !m_mode->takesAnswers())
        return j; // nothing to judge before the test is loaded, nor in the study mode
    j.series = m_series.active();
    j.round = m_round.judge(m_session.testTitle(), j.series ? m_seriesElapsed : m_elapsed);
    m_verdicts = j.round.verdicts;
    m_missed = Practice::missed(j.round);

    if (!m_mode->graded()) {
        m_round.setFinished(true);
        m_resultShown = true;
        m_closeRule = CloseRule::Normal;
        j.kind = Judgement::Kind::Practice;
        j.hint = m_mode->judgedHint(j.round.good, j.round.bad, j.round.tasks);
        if (!m_pupil.isEmpty()) {
            const QList<JudgedAnswer> answers = judgedAnswers();
            j.problems = remember(answers);
            if (m_practiceSink)
                m_practiceSink(m_pupil, answers);
        }
        return j;
    }
    if (!j.series) {
        j.kind = Judgement::Kind::Result;
        j.result = j.round;
        presentResult();
        return j;
    }
    if (m_series.finished()) {
        // Asked again after the end: the series result as it stands.
        j.kind = Judgement::Kind::Result;
        j.result = finishSeries();
        return j;
    }
    m_series.add(j.round);
    j.kind = Judgement::Kind::SeriesStep;
    if (m_session.liveScore())
        j.summary = Series::summary(m_session.testTitle(), j.round.good, j.round.bad, Grades::timeText(m_seriesElapsed));
    return j;
}

// The result is shown now: no more drops, and the window stays until it is dealt with.
void TestRun::presentResult()
{
    m_round.setFinished(true);
    m_closeRule = CloseRule::Refuse;
    m_resultShown = true;
}

bool TestRun::canShowAnswers() const
{
    return m_resultShown && !m_session.isClient();
}

bool TestRun::canPractise() const
{
    return m_resultShown && !m_missed.isEmpty() && !m_session.isClient() && !m_series.active();
}

bool TestRun::practiseMissed()
{
    if (m_missed.isEmpty() || m_session.isClient() || m_series.active() || m_closed || !m_mode->takesAnswers())
        return false;
    QList<Practice::Origin> origins;
    for (int k : std::as_const(m_missed))
        origins.append(m_mode->origin(k, m_testKey, m_round.rightName(k)));
    m_loaded = Practice::subset(m_loaded, m_missed);
    // A review stays a review of its own data (reloading it starts this round again).
    if (m_mode->kind() == TestMode::Kind::Review)
        m_mode = TestModes::review(m_loaded, origins, m_map, m_pupil);
    else
        m_mode = TestModes::practice(origins);
    m_closeRule = CloseRule::Normal;
    m_elapsed = 0;
    return true;
}

QList<JudgedAnswer> TestRun::judgedAnswers() const
{
    QList<JudgedAnswer> out;
    if (!m_mode->takesAnswers())
        return out;
    for (int k = 1; k <= m_verdicts.size(); ++k) {
        const Practice::Origin o = m_mode->origin(k, m_testKey, m_round.rightName(k));
        JudgedAnswer a;
        a.test = o.test;
        a.marker = o.marker;
        a.name = o.name;
        a.map = m_map;
        a.right = m_verdicts.at(k - 1);
        if (!a.test.isEmpty())
            out.append(a);
    }
    return out;
}

QStringList TestRun::remember(const QList<JudgedAnswer> &answers) const
{
    QStringList messages;
    MissedItems::remember(ProgramDir::writablePath(), m_pupil, answers, QDateTime::currentDateTime(), &messages);
    return messages;
}

// ---------------------------------------------------------------- an all-about series

const Series::Step *TestRun::beginStep()
{
    const Series::Step *step = seriesGoesOn() ? m_series.currentStep() : nullptr;
    if (step)
        m_session.setTestTitle(QString::fromUtf8(step->title));
    return step;
}

Outcome TestRun::finishSeries()
{
    m_series.finish();
    const Outcome outcome = m_series.result(m_seriesElapsed);
    m_session.setTestTitle(outcome.title);
    presentResult();
    return outcome;
}

// ---------------------------------------------------------------- reloading, closing, what follows

void TestRun::reload()
{
    m_round.setFinished(false);
    // A practice round after a test goes back to the test; a review starts again.
    if (m_mode->kind() == TestMode::Kind::Practice)
        m_mode = TestModes::test();
}

TestRun::Closing TestRun::requestClose()
{
    if (m_closed)
        return Closing::Local;
    const bool client = m_session.isClient();
    if (client)
        m_session.setLock(Session::Lock::ClientLock);
    const bool local = !client && (m_closeRule == CloseRule::Normal || m_loadFailed);
    const bool clientFashion = !local && (m_closeRule == CloseRule::AfterResultSent || m_loadFailed);
    if (!local && !clientFashion)
        return Closing::Refused;
    m_closed = true;
    return local ? Closing::Local : Closing::ClientFashion;
}

TestRun::FollowUp TestRun::resultClosed(ResultEnding ending, const QString &pupil, bool closesTest)
{
    FollowUp f;
    if (m_closed)
        return f;
    // A registered pupil's mistakes are remembered for practice (not a series: its steps are gone).
    if ((ending == ResultEnding::Saved || ending == ResultEnding::ShowAnswers) && m_settings.users().contains(pupil)
        && !m_series.active()) {
        m_pupil = pupil;
        f.problems = remember(judgedAnswers());
    }
    switch (ending) {
    case ResultEnding::ShowAnswers:
        // Nothing saved; the window stays with the right names on the map.
        m_closeRule = CloseRule::Normal;
        f.action = FollowUp::Action::ShowAnswers;
        break;
    case ResultEnding::SentToServer:
        // A classroom client's window closes once its result went to the server.
        m_closeRule = CloseRule::AfterResultSent;
        f.action = FollowUp::Action::CloseSent;
        break;
    default:
        m_closeRule = CloseRule::Normal;
        if (ending != ResultEnding::Closed && closesTest)
            f.action = FollowUp::Action::Close;
        break;
    }
    return f;
}

TestRun::Sequel TestRun::sequel(Closing closing) const
{
    if (closing == Closing::ClientFashion)
        return Sequel::ClientWait;
    return m_settings.opensWizardAtStart() ? Sequel::Wizard : Sequel::Idle;
}
