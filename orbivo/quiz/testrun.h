#pragma once
// A running activity of the test window, without any widget: the test on the map (its files,
// the data read from them, the QuizRound), its mode (test, study, practice, review), the series
// step of an all-about series, the clock's seconds, when the window may close, and what follows
// the result. The window shows a run and forwards the pupil's gestures to it; the run reports
// through return values and signals, never opens a box and never processes events. Its clock is
// driven by tick() (the window's timer, or a test).

#include "quiz/misseditems.h"
#include "quiz/outcome.h"
#include "quiz/quizround.h"
#include "quiz/seriesrun.h"
#include "quiz/testload.h"
#include "quiz/testmode.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;
class Session;
class Settings;

class TestRun : public QObject
{
    Q_OBJECT
public:
    // When the window may close.
    enum class CloseRule {
        Normal,          // closes, back to the idle state
        AfterResultSent, // a classroom client's result went to the server: closes in client fashion
        Refuse,          // the result is being shown, or a client's result is not sent yet
    };
    // What a request to close the window comes to.
    enum class Closing {
        Refused,
        Local,         // closes, back to the idle state
        ClientFashion, // closes as a classroom client's window closes
    };

    // A judgement asked for by the pupil (or by the last drop).
    struct Judgement
    {
        enum class Kind {
            None,       // nothing to judge (not loaded, the study mode, closed)
            Practice,   // a practice or review round: judged, no grade, nothing stored
            SeriesStep, // a step of a series: the next step follows
            Result,     // the result of a test or a whole series: the result window follows
        };
        Kind kind = Kind::None;
        Outcome round;       // the round on the map, marker by marker
        Outcome result;      // what the result window shows (Result)
        bool series = false; // a series was judged (its step or its result)
        QString summary;     // a series step: the live score to show before the next step (empty: none)
        QString hint;        // a practice round: the hint's text
        QStringList problems; // remembering the pupil's answers went wrong: messages for the user
    };

    // How the pupil dealt with the result window.
    enum class ResultEnding { Saved, Cancelled, SentToServer, Closed, ShowAnswers };
    // What follows the result window's closing.
    struct FollowUp
    {
        enum class Action {
            GoOn,         // the window stays, active again
            ShowAnswers,  // the window stays with the right names on the wrong markers
            Close,        // the window closes
            CloseSent,    // the classroom client's window closes, its result sent
        };
        Action action = Action::GoOn;
        QStringList problems; // remembering the pupil's answers went wrong: messages for the user
    };
    // What follows the window's closing.
    enum class Sequel {
        Idle,       // back to the idle state
        Wizard,     // back to the idle state, the test creator opens
        ClientWait, // a classroom client waits for the server's next order
    };

    // A run of the test in `files` in the given mode (a graded test when none is given). A
    // classroom client always runs the graded test: the teacher decides what it does.
    TestRun(const TestFileSet &files, Session &session, const Settings &settings,
            std::unique_ptr<TestMode> mode = nullptr, QObject *parent = nullptr);
    ~TestRun() override;

    Session &session() const { return m_session; }
    const Settings &settings() const { return m_settings; }
    const TestMode &mode() const { return *m_mode; }
    TestMode::Kind kind() const { return m_mode->kind(); }
    const QuizRound &round() const { return m_round; }
    QuizRound &round() { return m_round; }
    const SeriesRun &series() const { return m_series; }
    TestFileSet files() const { return m_files; }
    QString testKey() const { return m_testKey; }
    QString map() const { return m_map; }
    // Another random source for the name shuffle (tests fix the order with it).
    void setRandomSource(QuizRound::Random random);

    // --- the clock ---
    int elapsed() const { return m_elapsed; }             // seconds of the current test
    int seriesElapsed() const { return m_seriesElapsed; } // seconds since the run began
    void tick();
    void resetClock() { m_elapsed = 0; }
    // The clock runs while the pupil answers (the graded test and a series).
    bool timed() const { return m_mode->graded(); }

    // --- loading ---
    // The round needs its files read first (a review round brings its data).
    bool readsFiles() const { return !m_mode->preset(); }
    // Reads the text files into the run's data (see TestLoad::readTexts); they become the run's files.
    bool readTexts(const TestFileSet &files, bool seriesStep, TestLoad::Problem *problem,
                   const std::function<void()> &started);
    bool readPicture(QImage *picture, TestLoad::Problem *problem) const;
    const TestData &loaded() const { return m_loaded; }
    // Starts the round on the data read: nothing placed, nothing judged.
    void startRound();
    // A file could not be read: the window closes whatever the close rule says.
    void setLoadFailed() { m_loadFailed = true; }
    // The window became the active one (after loading, after the result window).
    void activate();

    // --- answering ---
    bool takesAnswers() const { return m_mode->takesAnswers() && !m_closed; }
    QuizRound::Drop place(int marker, int slot);
    bool undo(int *marker);
    // The marker of the round that carries the number typed on the map (0: none).
    int markerForNumber(int typed) const;
    QList<int> numbers() const { return m_mode->numbers(); }

    // --- the study mode ---
    bool studying() const { return m_mode->showsAnswers(); }
    void startStudy();
    int studyMarker() const { return m_studyMarker; }
    // Points at marker k and its name; false outside the study mode or the round.
    bool pointAt(int marker);
    // The study mode's keys: a marker's number points at it (two digits in a test of ten or
    // more markers), the arrows and Tab go from marker to marker. True when the key was one.
    bool studyKey(int key, Qt::KeyboardModifiers modifiers);

    // --- judging ---
    Judgement judge();
    bool resultShown() const { return m_resultShown; }
    // The right names can be shown on the wrong markers.
    bool canShowAnswers() const;
    // "Powtórz błędne" can start a round of the missed markers.
    bool canPractise() const;
    // Turns the run into a practice round of the markers judged wrong (the same map); false
    // when there is none.
    bool practiseMissed();
    // Every marker of the judged round: where it comes from, its right name and the verdict.
    QList<JudgedAnswer> judgedAnswers() const;
    // The pupil whose remembered mistakes practice rounds update (empty: none).
    QString pupil() const { return m_pupil; }
    // Where the judged answers of an ungraded round of a known pupil go besides the remembered
    // mistakes (the results journal keeps them as practice); unset: nowhere.
    using PracticeSink = std::function<void(const QString &pupil, const QList<JudgedAnswer> &answers)>;
    void setPracticeSink(PracticeSink sink) { m_practiceSink = std::move(sink); }

    // --- an all-about series ---
    // The series goes on to its next step or its result.
    bool seriesGoesOn() const { return m_series.active() && !m_closed; }
    // The step to show now (the session's title follows it); nullptr when the series result is next.
    const Series::Step *beginStep();
    // The result of the whole series, shown now.
    Outcome finishSeries();

    // --- reloading, closing, what follows ---
    // "Załaduj ten sam test": a practice round after a test goes back to the test.
    void reload();
    CloseRule closeRule() const { return m_closeRule; }
    void setCloseRule(CloseRule rule) { m_closeRule = rule; }
    bool isClosed() const { return m_closed; }
    // The window is asked to close: refused, or closed (for good).
    Closing requestClose();
    // The result window closed as `ending` says, for the pupil named in it; closesTest: the
    // result window's own choice of closing the test too.
    FollowUp resultClosed(ResultEnding ending, const QString &pupil, bool closesTest);
    // What follows once the window has closed.
    Sequel sequel(Closing closing) const;

private:
    void presentResult();
    QStringList remember(const QList<JudgedAnswer> &answers) const;

    Session &m_session;
    const Settings &m_settings;
    std::unique_ptr<TestMode> m_mode;
    TestFileSet m_files;
    TestData m_loaded; // the data read from the files (a series step keeps the positions it lacks)
    QuizRound m_round;
    SeriesRun m_series;
    QString m_testKey; // the catalogue key of the test on the map
    QString m_map;     // the map picture's file name
    QString m_pupil;
    PracticeSink m_practiceSink;
    CloseRule m_closeRule = CloseRule::Normal;
    bool m_resultShown = false;
    bool m_closed = false;
    bool m_loadFailed = false;
    int m_elapsed = 0;
    int m_seriesElapsed = 0;
    QList<int> m_missed;    // markers judged wrong in the last judging
    QList<bool> m_verdicts; // the last judging, marker by marker
    int m_studyMarker = 0;
    QString m_studyTyped;
};
