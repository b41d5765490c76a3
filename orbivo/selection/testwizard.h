#pragma once
// The test creator wizard ("Kreator testów"): on its start page the pupil picks a region, the
// all-about series, the random draw or the guess-the-place game; on the region's page a topic,
// then "ZAŁADUJ TEST". One wizard lives for the whole run; it is shown and hidden, and every
// activation brings it back to its start page. It starts nothing itself: it asks for tests,
// series and the game through its signals, and reads the session to see whether a test started.

#include "selection/testdraw.h"

#include <QWidget>

class DrawRangeBox;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTimer;
class Session;

class TestWizard : public QWidget
{
    Q_OBJECT
public:
    explicit TestWizard(Session &session, QWidget *parent = nullptr,
                        TestDraw::SeedSource seeds = &RandomGenerator::counterSeed);
    static constexpr int DesignedWidth = 529;
    static constexpr int DesignedHeight = 464;

    // The pages in the order of the page stack.
    enum Page {
        Start, Poland, Europe, NorthAmerica, Asia, Australia, Africa, Antarctica, World, Various,
        SouthAmerica, AllAbout, Draw, PageCount
    };

    QStackedWidget *pages = nullptr;   // PageControl1
    QListWidget *startList = nullptr;  // cmb_lista2
    QPushButton *nextButton = nullptr; // Dalej
    QPushButton *closeButton = nullptr; // Zamknij
    QLabel *drawnTitle = nullptr;      // l_test
    DrawRangeBox *ranges = nullptr;
    QTimer *shapeTimer = nullptr;      // Timer1: rounds the window 500 ms after activation
    QTimer *titleTimer = nullptr;      // Timer2: the growing drawn title, 100 ms

    Page currentPage() const;
    // The topic (or series) buttons of a page, top to bottom, and its "ZAŁADUJ TEST" button.
    QList<QAbstractButton *> choices(Page page) const;
    QPushButton *loadButton(Page page) const;
    const TestDraw &draw() const { return m_draw; }

    // --- what the pupil does ---
    void activated();     // the wizard became the active window
    void next();          // "Dalej >>" (also double click, Enter and the pop-up item)
    void back();          // "<< Cofnij"
    void load(Page page); // "ZAŁADUJ TEST" of a page
    void drawTest();      // "Losuj"
    void closeWizard();   // "Zamknij Kreator" and Esc
    void shapeTick();
    void titleTick();

signals:
    // A topic test by its catalogue key, with the status panel text the wizard shows for it.
    void topicRequested(const QString &key, const QString &panelText);
    // A title drawn on the draw page: a single test by its catalogue key, or a series.
    void testRequested(const QString &key);
    // An all-about series; from the series page with the wizard's own title label and status
    // texts for its first test (empty: the main menu's).
    void seriesRequested(int number, const QString &label = QString(), const QString &status = QString());
    // The guess-the-place game.
    void gameRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QWidget *buildStartPage();
    QWidget *buildChoicePage(Page page);
    QWidget *buildDrawPage();
    // A page: heading, content, and "<< Cofnij" and the load button (another button before it).
    QWidget *pageFrame(Page page, const QString &name, const QString &heading, QWidget *content,
                       QPushButton *load, QPushButton *beforeLoad = nullptr);
    void showDrawnTitle(const QString &colour);
    // Runs a command that may open a message box or start a test: the activation that follows
    // its message box is no return to the wizard.
    template <typename F> void command(F run);

    Session &m_session;
    TestDraw m_draw;
    GrowingTitle m_growth{8, 18};
    QButtonGroup *m_groups[PageCount] = {};
    QPushButton *m_loadButtons[PageCount] = {};
    int m_inCommand = 0;
    bool m_ownDialogShown = false;
    QPixmap m_background;
};
