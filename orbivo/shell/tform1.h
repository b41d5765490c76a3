#pragma once
// The main window of Orbivo and the state it owns for the whole run: the settings, the current
// test files, the title label of the test in progress, the series state, the client-mode flag,
// the pupil name and the disconnect reason. Its three command states (test mode, client lock,
// idle state) are how the rest of the program locks and unlocks its menus and toolbar.

#include <QHash>
#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class ServerLink;
struct TestEntry;

// Preferences from konf.dat (the settings file).
struct Settings
{
    int startMaximised = 1;
    int wizardAtStart = 1;
    QString dropSound;
    QString topGradeSound;
    int nameRemoval = 1;
    QStringList users;
};

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    static const QString Caption; // "Orbivo v2.4 [Klient]"
    static const QString IdlePanelText; // "Test: Oczekiwanie..."

    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- state read and written by the rest of the program ---
    Settings settings;
    QString currentConfig;      // configuration file of the test being launched
    QString currentDescription; // description file
    QString currentPicture;     // map picture
    int seriesRunning = 0;
    int seriesNumber = 0;
    int seriesTotal = 0;
    int seriesStep = 0;
    int clientMode = 0;
    QString pupilName;
    int disconnectReason = 11;
    int systemKind = 2;
    ServerLink *link = nullptr; // main connection to the teacher's server, when there is one

    QLabel *Label1 = nullptr;  // title of the test in progress
    QTimer *Timer1 = nullptr;  // server poll, 1000 ms
    QMdiArea *mdi = nullptr;   // the area the child windows open in

    // --- command states ---
    virtual void testMode();
    virtual void clientLock();
    virtual void idleState();

    // --- status bar ---
    void setPanel(int index, const QString &text);
    QString panelText(int index) const;

    // The caption as set, without the " - [child]" a maximised child window adds to it.
    QString caption() const;

    // --- controls by their designer names (menu items, toolbar buttons, menus) ---
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;
    bool backgroundShown() const { return m_backgroundShown; }
    void showBackground(bool shown);
    bool toolbarTransparent() const { return m_toolbarTransparent; }
    // The child window that is current in the MDI area, if any.
    QMdiSubWindow *activeChild() const;
    bool hasChildWindow() const;
    // Adds a window as a child of the main window and shows it maximised.
    QMdiSubWindow *addChild(QWidget *child);

    // --- start-up ---
    void FormCreate();
    void Odczyt_danych();
    void System_op();
    // Runs before the window is first shown; false when the program must end (login cancelled).
    bool FormShow();
    void FormActivate();

    // --- commands ---
    void Zamknij_MDIClick();
    void Zamknij1Click();
    bool canClose(); // the close rules
    void wyniki2Click();
    void Filtrujwyniki1Click();
    void druk_wyniki2Click();
    void usun_wynikiClick();
    void Nowytest1Click();
    void WylosujClick();
    void Jakie_miastoClick();
    void jaka_rClick();
    void komputer_infoClick();
    void rozdzielczoscClick();
    void reset1Click();
    void ustawienia_prClick();
    void Architektura_KSClick();
    void czy_dobry_testClick();
    void useryClick();
    void Legenda1Click();
    void Pomoc3Click();
    void OdwiedstronWWW1Click();
    void napiszClick();
    void Licencja1Click();
    void Oprogramie1Click();
    void Timer1Timer();
    QString GetIP() const;

    // --- test launch ---
    // The launch operation of one catalogue entry (what each "<key>Click" does).
    void launch(const TestEntry &entry);
    bool launchByKey(const QString &key);
    bool launchByCode(int code);   // server test code 10..65 (series included)
    bool launchByTitle(const QString &title);
    void launchSeries(int seriesNumber); // 1..7
    // The series file check: true when every file of the series is in the program folder.
    bool Sprawdzenie(int seriesNumber) const;
    // The live-score option of the all-about series (show a summary after each step).
    bool liveScore() const;
    // The report of a missing file to the server, when the connection is open.
    void reportMissingFile();

#define ORBIVO_LAUNCH(key) void key##Click() { launchByKey(QStringLiteral(#key)); }
    ORBIVO_LAUNCH(miasta_polski) ORBIVO_LAUNCH(rzeki_polska) ORBIVO_LAUNCH(Gowy_polska)
    ORBIVO_LAUNCH(sasiedzi_polska) ORBIVO_LAUNCH(Polska_granice) ORBIVO_LAUNCH(polska_wojewodztwa)
    ORBIVO_LAUNCH(polska_parki) ORBIVO_LAUNCH(Polska_krainy) ORBIVO_LAUNCH(Stolice_europa)
    ORBIVO_LAUNCH(Europa_panstwa) ORBIVO_LAUNCH(GryEuropy1) ORBIVO_LAUNCH(Wyspy_Europy)
    ORBIVO_LAUNCH(polwyspy_europy) ORBIVO_LAUNCH(E_morza) ORBIVO_LAUNCH(Europa_rzeki)
    ORBIVO_LAUNCH(Azja_panstwa) ORBIVO_LAUNCH(Azja_gory) ORBIVO_LAUNCH(Azja_rzeki)
    ORBIVO_LAUNCH(gory_ameryki) ORBIVO_LAUNCH(Am_pn_wyspy) ORBIVO_LAUNCH(Ameryka_pn_kraje)
    ORBIVO_LAUNCH(Ameryka_pn_rzeki) ORBIVO_LAUNCH(Am_pd_stolice) ORBIVO_LAUNCH(Ameryka_pd_panstwa)
    ORBIVO_LAUNCH(Ameryka_pd_rzeki) ORBIVO_LAUNCH(Afryka_gory) ORBIVO_LAUNCH(afryka_rzeki)
    ORBIVO_LAUNCH(Afryka_panstwa) ORBIVO_LAUNCH(lodowce_antarktyda) ORBIVO_LAUNCH(stacje_antarktyda)
    ORBIVO_LAUNCH(miasta_australia) ORBIVO_LAUNCH(Australia_gory) ORBIVO_LAUNCH(Australia_pustynie)
    ORBIVO_LAUNCH(Australia_rzeki) ORBIVO_LAUNCH(Flagi) ORBIVO_LAUNCH(Flagi_panstw2)
    ORBIVO_LAUNCH(Flagi_panstw3) ORBIVO_LAUNCH(Flagi_panstw4) ORBIVO_LAUNCH(wysokosci_gor)
    ORBIVO_LAUNCH(Panstwa_i_stolice) ORBIVO_LAUNCH(pojecia_geograficzne)
    ORBIVO_LAUNCH(Pojecia_geograficzne_cz_2) ORBIVO_LAUNCH(Rozpoznajkontynenty1) ORBIVO_LAUNCH(oceany)
    ORBIVO_LAUNCH(Wyspynawiecie1) ORBIVO_LAUNCH(wiatry_swiat) ORBIVO_LAUNCH(Gry1)
    ORBIVO_LAUNCH(szczyty_swiat) ORBIVO_LAUNCH(prady_swiat)
#undef ORBIVO_LAUNCH

    void O_PolsceClick() { launchSeries(1); }
    void o_europieClick() { launchSeries(2); }
    void o_amerykachClick() { launchSeries(3); }
    void o_AzjiClick() { launchSeries(4); }
    void o_australiiClick() { launchSeries(5); }
    void o_swiecieClick() { launchSeries(6); }
    void O_pojeciachClick() { launchSeries(7); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        void (TForm1::*handler)());
    QAction *addButton(const QString &name, const QString &hint, void (TForm1::*handler)());
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void setEnabled(const QStringList &names, bool enabled);
    void launchFailed(const TestEntry &entry, int missingFile);
    void openCompanion(const QString &file, const QString &missingText, bool program);
    void updateBackground();

    QHash<QString, QAction *> m_actions;
    QHash<QString, QMenu *> m_menus;
    QToolBar *m_toolBar1 = nullptr;
    QToolBar *m_toolBar2 = nullptr;
    QLabel *m_panels[4] = {};
    bool m_backgroundShown = true;
    bool m_toolbarTransparent = false;
    bool m_liveScore = false;
    QPixmap *m_background = nullptr;
};
