#pragma once
// The test window: one map test with its numbered markers on the map and the names to place.
// A launcher creates it as a child window of the main window after storing the current test
// files; one second after it is shown it loads them, lays the markers out, shuffles the names
// into the name slots and starts its clock. The pupil drags names onto markers; the result
// command judges the markers, grades the test and shows the result window.

#include "test/testfiles.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QScrollArea;
class QTimer;
class QToolBar;
class QToolButton;
namespace Series {
struct Row;
struct Step;
}

class TTest_kontynety : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Slots = TestData::Capacity;

    explicit TTest_kontynety(QWidget *parent = nullptr);
    ~TTest_kontynety() override;

    // --- controls by their designer names ---
    QWidget *Panel1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *wynik_button = nullptr;
    QAction *inny_T_button = nullptr;
    QAction *ten_sam_test_button = nullptr;
    QAction *ToolButton6 = nullptr; // undo
    QAction *Zamknij_button = nullptr;
    QScrollArea *box = nullptr;
    QLabel *Image1 = nullptr;
    std::array<QLabel *, Slots + 1> p{};     // marker boxes p1..p17 (index 0 unused)
    QWidget *Panel2 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QLineEdit *, Slots + 1> e{};  // name slots e1..e17
    QToolButton *SpeedButton1 = nullptr;
    QLabel *podpowiedz = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Wyniktestu1 = nullptr;
    QAction *zaladuj_inny2 = nullptr;
    QAction *nowy = nullptr;
    QAction *cofnij = nullptr;
    QAction *Legenda1 = nullptr;
    QAction *Przerwijtest1 = nullptr;
    QTimer *Timer1 = nullptr; // one-shot load, one second after the window is shown
    QTimer *Timer2 = nullptr; // the clock

    // --- state ---
    TestData data;
    QStringList ListBox1; // the names in file order
    QStringList ListBox2; // the shuffled names
    int elapsed = 0;       // seconds of the current test
    int seriesElapsed = 0; // seconds since the window was created
    int good = 0;
    int bad = 0;
    int seriesGood = 0;
    int seriesBad = 0;
    struct LastDrop
    {
        int slot = 0;   // name slot of the last drop, 0: nothing to undo
        int marker = 0; // marker of the last drop
        QString name;     // the text dropped
        QString previous; // the marker's caption before the drop
    } last;

    // --- window events ---
    void FormShow();
    void FormActivate();
    void FormCloseQuery();
    bool FormClose(); // false: the window refuses to close
    bool FormKeyDown(int key); // true when the key is one of the window's and was consumed
    void Timer1Timer();
    void Timer2Timer();

    // --- loading and layout ---
    void Ten_test();
    bool Panele();
    void Sprawdz(int start);
    bool Czy_jest(const QString &name) const;
    void Zaladuj_zmienione();
    void czysc_panele();
    void czysc_edity();

    // --- answering ---
    void e1MouseDown(int slot);
    void p1DragDrop(int marker, int slot);
    void p1DblClick(int marker);
    void cofnijClick();
    void podpowiedzMouseDown();

    // --- scoring ---
    void SpeedButton1Click();
    QString Ile_min() const;

    // --- commands ---
    void Przerwijtest1Click();
    void Zaladujinnytest1Click();
    void Zaladujtensamtest1Click();
    void Legenda1Click();

    // --- all-about series: the step transition and the readers of a step's files ---
    void Dalsze_testy(int seriesNumber, int step);
    bool teksty_Edity(const QString &descriptionFile);
    bool wszystkie_testy(const QString &configFile);
    // The pause between two steps when no summary is shown (milliseconds): the windows stay
    // painted and take no input. Replaceable, so that a series can run without waiting.
    std::function<void(int)> stepPause;
    static constexpr int StepPauseMs = 1500;
    // True once the result of the whole series has been shown.
    bool seriesFinished() const { return m_seriesFinished; }

    // The files this window loads (the main window's current test files when it was created).
    QString configFile() const { return m_config; }
    QString descriptionFile() const { return m_description; }
    QString pictureFile() const { return m_picture; }
    // True once the window has been closed (its deletion may wait until its handlers return).
    bool isClosed() const { return m_closed; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class BusyScope;
    void buildPanel1();
    void buildPanel2();
    void buildMenu();
    void layOutPanels();
    void setPanelWidth();
    void placeHint();
    void setScrollRanges(const QSize &size);
    void setMarker(int k, const QColor &background, bool lowered);
    void setHint(const QString &text);
    void setUndoEnabled(bool enabled);
    bool readNames(const QString &descriptionFile);
    bool readPositions(const QString &configFile, bool single);
    void startLoading();
    void finishLoading();
    void failLoading(const QString &caption, const QString &text, bool missing);
    bool fileExists(const QString &name);
    void closeWindow();
    QMdiSubWindow *subWindow() const;
    void leaveBusy();
    bool loadStep(const Series::Step &step);
    void showSeriesResult(const Series::Row &row);

    QString m_config;
    QString m_description;
    QString m_picture;
    QSize m_pictureSize;
    int m_panel1Width = 0;
    bool m_shown = false;
    bool m_hintMoved = false; // dragged by the pupil since the last activation
    bool m_active = false;
    bool m_closed = false;
    bool m_loadFailed = false;
    bool m_deferredDelete = false;
    bool m_seriesFinished = false;
    int m_busy = 0;
};
