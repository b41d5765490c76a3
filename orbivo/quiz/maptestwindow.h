#pragma once
// The test window: one map test with its numbered markers on the map and the names to place.
// It is created with the files of its test; one second after it is shown it loads them, lays
// the markers out, shuffles the names into the name slots and starts its clock. It draws a
// QuizRound and forwards the pupil's gestures to it; when the pupil asks for the result it
// judges the round and emits finished() with the Outcome. An all-about series runs all of its
// steps in one window and ends with the series result.
//
// Besides the test the window has two modes that grade nothing and write nothing: the study
// mode (every marker shows its right name, the names are listed with their numbers, a click on
// a marker or its number typed points it out) and practice (a round of the markers missed
// before, started with "Powtórz błędne" after a result or from the pupil's remembered items).

#include "quiz/answerkeys.h"
#include "quiz/mappanel.h"
#include "quiz/misseditems.h"
#include "quiz/namespanel.h"
#include "quiz/practice.h"
#include "quiz/quizround.h"
#include "quiz/seriesrun.h"
#include "quiz/testfiles.h"
#include "quiz/testload.h"

#include <QPointer>
#include <QWidget>
#include <array>

class HintPanel;
class MarkerBox;
class NameSlot;
class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;
class QToolButton;
class Session;
class Settings;

class MapTestWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Slots = TestData::Capacity;
    // The pause between two steps of a series when no summary is shown (milliseconds).
    static constexpr int StepPauseMs = 1500;

    // When the window may close.
    enum class CloseRule {
        Normal,          // closes, back to the idle state
        AfterResultSent, // a classroom client's result went to the server: closes in client fashion
        Refuse,          // the result is being shown, or a client's result is not sent yet
    };

    enum class Mode {
        Test,     // the graded test
        Study,    // "Nauka": the map with its answers
        Practice, // "Powtórka": a round of missed markers, no grade
    };

    MapTestWindow(const TestFileSet &files, Session &session, const Settings &settings,
                  QWidget *parent = nullptr);
    ~MapTestWindow() override;

    // --- controls (the object names are the window's designer names) ---
    MapPanel *mapPanel = nullptr;        // Panel1: the toolbar and the map
    QToolBar *toolBar = nullptr;         // ToolBar1
    QAction *resultAction = nullptr;     // wynik_button
    QAction *otherTestAction = nullptr;  // inny_T_button
    QAction *sameTestAction = nullptr;   // ten_sam_test_button
    QAction *undoAction = nullptr;       // ToolButton6
    QAction *closeAction = nullptr;      // Zamknij_button
    QAction *naturalSizeAction = nullptr; // rzeczywisty_rozmiar: the map at its natural size (toolbar and menu)
    QAction *answersAction = nullptr;     // poprawne_odpowiedzi: the right names on the wrong markers
    QAction *practiceAction = nullptr;    // powtorz_bledne: a round of the missed markers
    QAction *zoomInAction = nullptr;      // powieksz
    QAction *zoomOutAction = nullptr;     // pomniejsz
    QScrollArea *mapScroll = nullptr;    // box
    QLabel *mapImage = nullptr;          // Image1
    std::array<MarkerBox *, Slots + 1> markers{}; // p1..p17 (index 0 unused)
    NamesPanel *namesPanel = nullptr;    // Panel2: the names column
    QLabel *columnImage = nullptr;       // Image2
    QLabel *namesLabel = nullptr;        // Label1
    std::array<NameSlot *, Slots + 1> nameSlots{}; // e1..e17
    QToolButton *resultButton = nullptr; // SpeedButton1
    HintPanel *hint = nullptr;           // podpowiedz
    QMenu *popupMenu = nullptr;          // PopupMenu1
    QAction *resultItem = nullptr;       // Wyniktestu1
    QAction *otherTestItem = nullptr;    // zaladuj_inny2
    QAction *sameTestItem = nullptr;     // nowy
    QAction *undoItem = nullptr;         // cofnij
    QAction *legendItem = nullptr;       // Legenda1
    QAction *abortItem = nullptr;        // Przerwijtest1
    QTimer *loadTimer = nullptr;         // Timer1: one-shot load, one second after showing
    QTimer *clock = nullptr;             // Timer2: one second

    // --- state ---
    const QuizRound &round() const { return m_round; }
    const SeriesRun &seriesRun() const { return m_series; }
    int elapsed() const { return m_elapsed; }             // seconds of the current test
    int seriesElapsed() const { return m_seriesElapsed; } // seconds since the window was created
    TestFileSet files() const { return m_files; }
    bool isClosed() const { return m_closed; }
    bool isPausing() const { return m_pausing; }
    // The scale the map is drawn at: 1 at natural size, down to MinimumScale when fitted.
    double mapScale() const { return mapPanel->scale(); }
    static constexpr double MinimumScale = MapPanel::MinimumScale;
    // The name slot the keyboard is on, the slot picked by the keyboard.
    int focusedSlot() const { return m_keys.focusedSlot(); }
    int pickedSlot() const { return m_keys.pickedSlot(); }

    Mode mode() const { return m_mode; }
    // Opens the window in the study mode (before it loads; never in client mode).
    void setStudyMode();
    // Opens the window on a practice round of its own data (before it loads): `origins` say
    // where each marker comes from, `map` is the map's file name.
    void setPracticeRound(const TestData &data, const QList<Practice::Origin> &origins, const QString &map);
    // The pupil whose remembered items a practice round updates (empty: none).
    QString practicePupil() const { return m_practicePupil; }
    void setPracticePupil(const QString &pupil) { m_practicePupil = pupil; }
    // Every marker of the judged round: where it comes from, its right name and the verdict.
    QList<JudgedAnswer> judgedAnswers() const;
    // The marker the study mode points at (0: none).
    int studyMarker() const { return m_studyMarker; }

    CloseRule closeRule() const { return m_closeRule; }
    void setCloseRule(CloseRule rule) { m_closeRule = rule; }
    // Marks the round finished while its result is shown (drops are refused).
    void setFinished(bool finished) { m_round.setFinished(finished); }

    // Another random source for the name shuffle (tests fix the order with it).
    void setRandomSource(QuizRound::Random random);
    // The pause between series steps; 0 goes on at once.
    void setStepPause(int milliseconds) { m_stepPauseMs = milliseconds; }

    // --- the window's work ---
    void activate();
    void loadTick();  // the one-shot load timer
    void clockTick(); // the clock
    void loadTest();  // loads the window's test files and lays the markers out
    void pickName(int slot);
    void dropName(int marker, int slot);
    void showMarkerValue(int marker);
    void undo();
    // Judges the markers: a single test ends with finished(); a series step goes on to the
    // next step, the last one ends with the series result.
    void showResult();
    void abort();        // "Przerwij test"
    void loadOtherTest(); // closes the window; when it really closed, the wizard is offered
    void reloadTest();   // "Załaduj ten sam test"
    // The keys of the window (F1..F6, Esc, Ctrl+0 and the keyboard answering: Tab and the arrows
    // through the free names, Enter to pick, the marker's number and Enter to place, Esc to
    // cancel the pick); true when the key was one of them.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // "Rzeczywisty rozmiar mapy": natural size (true) or fitted to the window.
    void setNaturalSize(bool natural);
    // "Pokaż poprawne odpowiedzi": the right name under the answer of every wrong marker.
    void showRightAnswers();
    // Goes on after a judged series step (what the step pause ends with).
    void nextSeriesStep();
    // "Powtórz błędne": a round of the markers judged wrong, on the same map.
    void practiseMissed();
    // The study mode points at marker k and its name.
    void pointAt(int marker);
    // Zooms the map one step in (1) or out (-1).
    void zoom(int steps);

signals:
    void finished(const Outcome &outcome);
    // The loading window: shown with an action line, and hidden again.
    void loadingShown(const QString &action);
    void loadingHidden();
    // A step of the series is on the map now.
    void seriesStepShown(int series, int step);
    void activated();
    // A practice round was judged (nothing is graded or stored in the results file).
    void practiceJudged(const QList<JudgedAnswer> &answers);
    // The window closed; clientFashion: as a classroom client's window closes.
    void closed(bool clientFashion);
    void helpRequested();
    void legendRequested();
    void filterRequested();
    void otherTestRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The toolbar and the popup menu (maptestcommands.cpp).
    void buildToolBar();
    void buildMenu();
    void layOutPanels();
    void setPanelWidth();
    void placeHint();
    void applyScale();
    void moveNameFocus(int step);
    void showSlotFocus();
    void cancelPick();
    void showTyped();
    void showPicked();
    void toggleNaturalSize();
    void zoomIn() { zoom(1); }
    void zoomOut() { zoom(-1); }
    void placeTyped();
    void watchKeys(QWidget *widget);
    void showRound();
    void setHint(const QString &text);
    void setUndoEnabled(bool enabled);
    bool loadFiles(const TestFileSet &files, bool seriesStep);
    bool layOutMarkers();
    void failLoading(const TestLoad::Problem &problem);
    void closeWindow();
    QMdiSubWindow *subWindow() const;
    void presentResult(const Outcome &outcome);
    // The all-about series (maptestseries.cpp).
    void judgeSeriesStep(const Outcome &outcome);
    bool loadStep(const Series::Step &step);
    void showSeriesResult();
    bool ownsInput(QObject *watched) const;
    bool studyKey(int key, Qt::KeyboardModifiers modifiers);
    void showStudy();
    void judgePractice(const Outcome &outcome);
    void updatePracticeCommand();

    Session &m_session;
    const Settings &m_settings;
    TestFileSet m_files;
    TestData m_loaded; // the data read from the files (a series step keeps the positions it lacks)
    QuizRound m_round;
    AnswerKeys m_keys{m_round};
    SeriesRun m_series;
    bool m_resultShown = false;
    int m_elapsed = 0;
    int m_seriesElapsed = 0;
    int m_panel1Width = 0;
    int m_stepPauseMs = StepPauseMs;
    CloseRule m_closeRule = CloseRule::Normal;
    bool m_shown = false;
    bool m_hintMoved = false; // dragged by the pupil since the last activation
    bool m_active = false;
    bool m_closed = false;
    bool m_loadFailed = false;
    bool m_pausing = false;
    Mode m_mode = Mode::Test;
    bool m_preset = false;            // a practice round of given data: no files to read
    QList<Practice::Origin> m_origins; // practice: where each marker comes from
    QString m_testKey;                 // the catalogue key of the test on the map
    QString m_map;                     // the map picture's file name
    QString m_practicePupil;
    QList<int> m_missed;               // markers judged wrong in the last judging
    QList<bool> m_verdicts;            // the last judging, marker by marker
    int m_studyMarker = 0;
    QString m_studyTyped;
};
