#pragma once
// The guess-the-place game: a photograph of a famous place under 36 dark windows. The pupil
// opens windows one at a time and names the place from the list of names; a right answer, or
// opening the last window, ends the game with a grade that may be saved in the results file.
// The window draws a GuessRound and forwards the pupil's clicks to it.

#include "game/guessround.h"

#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTableWidget;
class QTimer;
class QToolBar;
class Session;
class Settings;

class GuessPlaceGame : public QWidget
{
    Q_OBJECT
public:
    static const QString Caption; // "Jakie to miejsce"

    GuessPlaceGame(Session &session, const Settings &settings, GuessRound::Random random = {},
                   QWidget *parent = nullptr);

    // --- controls (the object names are the window's designer names) ---
    QWidget *photoPanel = nullptr;     // Panel1: the black panel on the left
    QScrollArea *photoScroll = nullptr; // ScrollBox1
    QLabel *photo = nullptr;           // Image1
    std::array<QWidget *, GuessRound::Windows> covers{}; // the windows okno1..okno36
    QToolBar *toolBar = nullptr;       // ToolBar1
    QAction *drawAction = nullptr;     // zaladuj2 (with its menu item)
    QAction *answerAction = nullptr;   // wynik2
    QAction *searchAction = nullptr;   // szukaj2
    QAction *stopAction = nullptr;     // stop
    QTableWidget *nameList = nullptr;  // ListBox1
    QMenu *popupMenu = nullptr;        // PopupMenu1
    QTimer *clock = nullptr;           // Timer1: one second

    const GuessRound &round() const { return m_round; }
    // The names in the list, top to bottom.
    QStringList names() const;
    int coversShown() const;

    // --- the window's work ---
    void startGame();         // draws a place and starts a game
    void openCover(int index); // a window clicked (0..35)
    void clockTick();
    void chooseRow(int row);  // a name picked in the list
    void checkAnswer();       // "Wynik testu", or a double click on a name
    void searchName();        // "Szukaj nazwy..."
    void stop();              // "Zamknij okno"

signals:
    // The game was stopped by its own command while the settings ask for the test wizard.
    void wizardRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPhotoPanel();
    void buildNamesSide();
    void fillNames();
    void showLandmark(int index);
    void setPhoto(const QPixmap &pixmap);
    void showCovers(bool shown);
    void endGame();
    void betweenGames();
    // Asks for the pupil's name and stores the result; `done` runs once that is over, saved or not.
    void saveResult(const std::function<void()> &done);
    void storeResult(const ResultRecord &record, const std::function<void()> &done);

    Session &m_session;
    const Settings &m_settings;
    GuessRound m_round;
    bool m_shown = false;
    bool m_stopped = false;
    bool m_closed = false;
};
