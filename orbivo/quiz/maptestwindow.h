#pragma once
// The test window: one map test with its numbered markers on the map and the names to place.
// It shows a TestRun (the test, study, practice or review it runs, see quiz/testrun.h) and
// forwards the pupil's gestures to it; one second after it is shown it loads the run's files,
// lays the markers out, shuffles the names into the name slots and starts its clock. When the
// pupil asks for the result the run judges the round; a result ends with finished() and the
// Outcome. An all-about series runs all of its steps in one window and ends with the series
// result.

#include "quiz/answerkeys.h"
#include "quiz/mappanel.h"
#include "quiz/misseditems.h"
#include "quiz/namespanel.h"
#include "quiz/practice.h"
#include "quiz/quizround.h"
#include "quiz/seriesrun.h"
#include "quiz/testfiles.h"
#include "quiz/testload.h"
#include "quiz/testrun.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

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

    // A window showing `run` (it takes the run over).
    explicit MapTestWindow(std::unique_ptr<TestRun> run, QWidget *parent = nullptr);
    // A window running the graded test of `files`.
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
    // The activity the window shows.
    TestRun &run() { return *m_run; }
    const TestRun &run() const { return *m_run; }
    const QuizRound &round() const { return m_run->round(); }
    const SeriesRun &seriesRun() const { return m_run->series(); }
    int elapsed() const { return m_run->elapsed(); }             // seconds of the current test
    int seriesElapsed() const { return m_run->seriesElapsed(); } // seconds since the window was created
    TestFileSet files() const { return m_run->files(); }
    bool isClosed() const { return m_run->isClosed(); }
    bool isPausing() const { return m_pausing; }
    // The scale the map is drawn at: 1 at natural size, down to MinimumScale when fitted.
    double mapScale() const { return mapPanel->scale(); }
    static constexpr double MinimumScale = MapPanel::MinimumScale;
    // The name slot the keyboard is on, the slot picked by the keyboard.
    int focusedSlot() const { return m_keys.focusedSlot(); }
    int pickedSlot() const { return m_keys.pickedSlot(); }

    // Marks the round finished while its result is shown (drops are refused).
    void setFinished(bool finished) { m_run->round().setFinished(finished); }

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
    // Has the run judge the markers: a single test ends with finished(); a series step goes on
    // to the next step, the last one ends with the series result.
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
    // Remembering the pupil's answers went wrong: messages for the user.
    void rememberProblems(const QStringList &messages);
    // The window closed; what follows says the run.
    void closed(TestRun::Sequel sequel);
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
    void judgeSeriesStep(const TestRun::Judgement &judgement);
    bool loadStep(const Series::Step &step);
    bool ownsInput(QObject *watched) const;
    void showStudy();
    void showPointed();
    void judgePractice(const TestRun::Judgement &judgement);
    void updatePracticeCommand();

    std::unique_ptr<TestRun> m_run;
    Session &m_session;
    const Settings &m_settings;
    AnswerKeys m_keys{m_run->round()};
    int m_panel1Width = 0;
    int m_stepPauseMs = StepPauseMs;
    bool m_shown = false;
    bool m_hintMoved = false; // dragged by the pupil since the last activation
    bool m_active = false;
    bool m_pausing = false;
};
