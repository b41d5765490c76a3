/*
 * Builds the main window with its menus, toolbars and status bar, and decides which commands are
 * usable at a given moment. Actions are stored by name in a hash, so the command states can switch
 * whole groups of them on or off from lists of names. A test starts from a menu item, a server
 * code or a title; the launch fills the current file names, locks the commands with testMode and
 * puts a test window into the MDI area. When a file of a single test is missing, launchFailed
 * either returns the window to idleState or, for some client-mode cases, reports to the server and
 * keeps polling. Closing is refused in client mode and while a child window is open.
 */
#include "tform1.h"

#include "app.h"
#include "catalogue.h"
#include "growin.h"
#include "tladuj.h"
#include "net/serverlink.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "results/konf.h"
#include "results/tuzytkownicy_programu.h"
#include "test/series.h"
#include "test/ttest_kontynety.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

const QString TForm1::Caption = QStringLiteral("Orbivo v2.4 [Klient]");
const QString TForm1::IdlePanelText = QStringLiteral("Test: Oczekiwanie...");

namespace {
const QString WebPage = QStringLiteral("https://orbivo.pl/");

// The name becomes a resource path, so n_test gives :/img/n_test.png. If there is no such picture
// the result is a null icon, and a menu item then shows its text alone.
QIcon commandIcon(const QString &name)
{
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

void notYetAvailable()
{
    Msg::info(QStringLiteral("Orbivo"),
              QStringLiteral("Ta funkcja nie jest jeszcze dostępna w tej wersji programu."));
}

// A bare file name: ProgramDir turns it into a full path when the file has to be removed.
const QString ResultsFile = QStringLiteral("Wyniki.ovw");
} // namespace

// The order matters: updateBackground paints on mdi, addButton appends to the toolbar, and
// FormCreate styles that toolbar, so the widgets must exist before these calls. FormCreate comes
// last because it also reads the settings and sets the window state.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    QIcon icon(QStringLiteral(":/img/orbivo.png"));
    icon.addFile(QStringLiteral(":/img/orbivo_32.png"));
    setWindowIcon(icon);
    resize(734, 545);

    mdi = new QMdiArea(this);
    mdi->setObjectName(QStringLiteral("Panel1"));
    mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi);
    // Without the picture m_background stays null, which updateBackground accepts by painting
    // plain grey.
    if (QFile::exists(QStringLiteral(":/img/tlo.png")))
        m_background = new QPixmap(QStringLiteral(":/img/tlo.png"));
    updateBackground();

    buildMenus();
    buildToolbar();
    buildStatusBar();

    // The timer is prepared but not started here. In client mode launchFailed starts it, and
    // Timer1Timer decides after each tick whether it goes on.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    FormCreate();
}

TForm1::~TForm1()
{
    // The pixmap is not a QObject and has no parent to delete it, unlike the widgets, actions and
    // timer. Deleting a null pointer does nothing.
    delete m_background;
}

// ---------------------------------------------------------------- building the window

QAction *TForm1::addCommand(QMenu *menu, const QString &name, const QString &caption,
                            void (TForm1::*handler)())
{
    // A menu item shows the picture of the toolbar button it shares its command with.
    static const QHash<QString, QString> buttonOf = {
        {"Nowytest1", "n_test"}, {"Wylosuj", "Wylosuj_test"}, {"wyniki2", "ToolButton5"},
        {"Filtrujwyniki1", "f_wyniki2"}, {"Zamknij_MDI2", "Zamknij_MDI"}, {"Zamknij1", "zamknij2"},
        {"Jakie_miasto", "wylusuj_miasto"}, {"co_wynik_pokaz", "jaka_r"}, {"komputer_info", "Info2"},
        {"reset2", "reset1"}, {"ustawienia_pr", "ust"}, {"Architektura_KS", "ToolButton10"},
        {"czy_dobry_test", "ToolButton7"}, {"usery", "usery2"}, {"Legenda1", "legenda2"},
        {"Pomoc3", "pomoc_menu"}, {"napisz", "ToolButton6"}, {"Oprogramie1", "pomoc2"}};
    // A name without an entry in the table stands for its own picture: Nowytest1 looks for
    // n_test.png, while Licencja1 looks for Licencja1.png.
    auto *a = new QAction(commandIcon(buttonOf.value(name, name)), caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, handler);
    menu->addAction(a);
    // The hash key is the name used in the lists of testMode, clientLock and idleState, so
    // renaming a command means changing those lists too. Names must be unique, because a second
    // insert under the same name replaces the first action.
    m_actions.insert(name, a);
    return a;
}

// Each button gets a QAction of its own, even where a menu item runs the same handler. Disabling
// one does not disable the other, which is why the state lists name both, such as n_test and
// Nowytest1.
QAction *TForm1::addButton(const QString &name, const QString &hint, void (TForm1::*handler)())
{
    auto *a = new QAction(commandIcon(name), hint, this);
    a->setObjectName(name);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, handler);
    m_toolBar1->addAction(a);
    m_actions.insert(name, a);
    return a;
}

void TForm1::buildMenus()
{
    // Registers the menu under its name, so that action() can return its menuAction and setEnabled
    // can lock the whole menu through one name.
    auto addMenu = [this](QMenuBar *bar, const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name);
        m_menus.insert(name, m);
        return m;
    };
    QMenuBar *bar = menuBar();

    QMenu *plik = addMenu(bar, QStringLiteral("Plik1"), QStringLiteral("Plik"));
    addCommand(plik, QStringLiteral("wyniki2"), QStringLiteral("Wyniki testów"), &TForm1::wyniki2Click);
    addCommand(plik, QStringLiteral("Filtrujwyniki1"), QStringLiteral("Filtruj wyniki testów  [F6]"),
               &TForm1::Filtrujwyniki1Click);
    // Printing starts disabled, and none of the three command states switches it on.
    addCommand(plik, QStringLiteral("druk_wyniki2"), QStringLiteral("Drukuj wyniki testów  [Ctrl + P]"),
               &TForm1::druk_wyniki2Click)->setEnabled(false);
    addCommand(plik, QStringLiteral("usun_wyniki"), QStringLiteral("Usuń wyniki testów  [Ctrl + U]"),
               &TForm1::usun_wynikiClick);
    plik->addSeparator();
    // Closing a child starts disabled because there is no child yet; testMode enables it and
    // idleState disables it again.
    addCommand(plik, QStringLiteral("Zamknij_MDI2"), QStringLiteral("Zamknij aktywne okno  [Esc]"),
               &TForm1::Zamknij_MDIClick)->setEnabled(false);
    addCommand(plik, QStringLiteral("Zamknij1"), QStringLiteral("Zamknij program Orbivo  [Alt + F4]"),
               &TForm1::Zamknij1Click);

    QMenu *testy = addMenu(bar, QStringLiteral("esty1"), QStringLiteral("Testy"));
    addCommand(testy, QStringLiteral("Nowytest1"), QStringLiteral("Kreator testów"), &TForm1::Nowytest1Click);
    addCommand(testy, QStringLiteral("Wylosuj"), QStringLiteral("Wylosuj Test..."), &TForm1::WylosujClick);
    testy->addSeparator();
    for (const Catalogue::Region &region : Catalogue::regions()) {
        QMenu *sub = testy->addMenu(commandIcon(QStringLiteral("testy")), QString::fromUtf8(region.caption));
        for (const QString &key : region.keys) {
            // The entry is used directly for the caption, so every key listed in a region must
            // also exist in the catalogue.
            const TestEntry *e = Catalogue::byKey(key);
            auto *a = new QAction(QString::fromUtf8(e->item), this);
            a->setObjectName(key);
            // The key is captured by value because the loop variable is gone by the time the item
            // is clicked. The entry is looked up again at that moment.
            connect(a, &QAction::triggered, this, [this, key] { launchByKey(key); });
            sub->addAction(a);
            m_actions.insert(key, a);
        }
    }
    testy->addSeparator();
    QMenu *all = testy->addMenu(commandIcon(QStringLiteral("wszystko_o")), QStringLiteral("Wszystko o..."));
    all->setObjectName(QStringLiteral("Wszystkoo1"));
    for (const SeriesMenuEntry &s : Catalogue::series()) {
        auto *a = new QAction(QString::fromUtf8(s.caption), this);
        a->setObjectName(QString::fromUtf8(s.key));
        // Series codes follow the codes of the single tests, and subtracting 58 gives the series
        // number: code 59 is series 1 and code 65 is series 7. launchByCode uses the same offset,
        // so the two must change together.
        const int number = s.code - 58;
        connect(a, &QAction::triggered, this, [this, number] { launchSeries(number); });
        all->addAction(a);
        m_actions.insert(a->objectName(), a);
    }

    QMenu *sprawdz = addMenu(bar, QStringLiteral("Sprawdz_sie"), QStringLiteral("Sprawdź"));
    addCommand(sprawdz, QStringLiteral("Jakie_miasto"), QStringLiteral("Co to za miejsce na ziemi"),
               &TForm1::Jakie_miastoClick);

    QMenu *opcje = addMenu(bar, QStringLiteral("Opcje1"), QStringLiteral("Opcje"));
    // The caption says NIE to match m_liveScore, which starts as false. jaka_rClick rewrites the
    // text on each switch.
    addCommand(opcje, QStringLiteral("co_wynik_pokaz"),
               QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: NIE"), &TForm1::jaka_rClick)
        ->setCheckable(true);
    addCommand(opcje, QStringLiteral("komputer_info"), QStringLiteral("Info o Twoim komputerze"),
               &TForm1::komputer_infoClick);
    addCommand(opcje, QStringLiteral("rozdzielczosc"), QStringLiteral("Zmień rozdzielczość ekranu"),
               &TForm1::rozdzielczoscClick);
    opcje->addSeparator();
    addCommand(opcje, QStringLiteral("reset2"), QStringLiteral("Zresetuj Orbivo"), &TForm1::reset1Click);

    QMenu *ustaw = addMenu(bar, QStringLiteral("Ustawienia1"), QStringLiteral("Ustawienia"));
    addCommand(ustaw, QStringLiteral("ustawienia_pr"), QStringLiteral("Ustawienia programu  [F7]"),
               &TForm1::ustawienia_prClick);
    addCommand(ustaw, QStringLiteral("Architektura_KS"), QStringLiteral("Architektura Klient-Server  [F8]"),
               &TForm1::Architektura_KSClick);
    addCommand(ustaw, QStringLiteral("czy_dobry_test"), QStringLiteral("Sprawdź pliki konfiguracyjne tesów"),
               &TForm1::czy_dobry_testClick);
    addCommand(ustaw, QStringLiteral("usery"), QStringLiteral("Użytkownicy  [F9]"), &TForm1::useryClick);

    QMenu *pomoc = addMenu(bar, QStringLiteral("Pomoc1"), QStringLiteral("Pomoc"));
    addCommand(pomoc, QStringLiteral("Legenda1"), QStringLiteral("Legenda  [F2]"), &TForm1::Legenda1Click);
    addCommand(pomoc, QStringLiteral("Pomoc3"), QStringLiteral("Pomoc  [F1]"), &TForm1::Pomoc3Click);
    pomoc->addSeparator();
    addCommand(pomoc, QStringLiteral("OdwiedstronWWW1"), QStringLiteral("Odwiedź stronę WWW"),
               &TForm1::OdwiedstronWWW1Click);
    addCommand(pomoc, QStringLiteral("napisz"), QStringLiteral("Napisz do autora"), &TForm1::napiszClick);
    addCommand(pomoc, QStringLiteral("Licencja1"), QStringLiteral("Licencja"), &TForm1::Licencja1Click);
    pomoc->addSeparator();
    addCommand(pomoc, QStringLiteral("Oprogramie1"), QStringLiteral("O programie"), &TForm1::Oprogramie1Click);
}

// The first toolbar has to be created before any addButton call, since addButton appends to
// m_toolBar1. The second one holds just the title label.
void TForm1::buildToolbar()
{
    m_toolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setMovable(false);
    m_toolBar1->setIconSize(QSize(24, 24));
    m_toolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);

    addButton(QStringLiteral("n_test"), QStringLiteral("Kreator testów"), &TForm1::Nowytest1Click);
    addButton(QStringLiteral("Wylosuj_test"), QStringLiteral("Wylosuj test..."), &TForm1::WylosujClick);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("wylusuj_miasto"), QStringLiteral("Odgadnij. Co to za miejsce?"),
              &TForm1::Jakie_miastoClick);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("ToolButton5"), QStringLiteral("Wyniki testów"), &TForm1::wyniki2Click);
    addButton(QStringLiteral("f_wyniki2"), QStringLiteral("Filtruj wyniki testów"), &TForm1::Filtrujwyniki1Click);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("ToolButton7"), QStringLiteral("Sprawdź pliki testów"), &TForm1::czy_dobry_testClick);
    addButton(QStringLiteral("ToolButton10"), QStringLiteral("Architektura Klient-Server"),
              &TForm1::Architektura_KSClick);
    addButton(QStringLiteral("ust"), QStringLiteral("Ustawienia programu"), &TForm1::ustawienia_prClick);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("usery2"), QStringLiteral("Użytkownicy programu"), &TForm1::useryClick);
    addButton(QStringLiteral("legenda2"), QStringLiteral("Legenda"), &TForm1::Legenda1Click);
    m_toolBar1->addSeparator();
    QAction *live = addButton(QStringLiteral("jaka_r"),
                              QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: TAK"),
                              &TForm1::jaka_rClick);
    live->setCheckable(true);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("reset1"), QStringLiteral("Zresetuj Orbivo"), &TForm1::reset1Click);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("ToolButton6"), QStringLiteral("Napisz do autora"), &TForm1::napiszClick);
    addButton(QStringLiteral("Info2"), QStringLiteral("Informacje o Twoim komputerze"),
              &TForm1::komputer_infoClick);
    addButton(QStringLiteral("pomoc_menu"), QStringLiteral("Pomoc"), &TForm1::Pomoc3Click);
    addButton(QStringLiteral("pomoc2"), QStringLiteral("O programie"), &TForm1::Oprogramie1Click);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("Zamknij_MDI"), QStringLiteral("Zamknij aktywne, podrzędne okno"),
              &TForm1::Zamknij_MDIClick)->setEnabled(false);
    m_toolBar1->addSeparator();
    addButton(QStringLiteral("zamknij2"), QStringLiteral("Zakończ program Orbivo"), &TForm1::Zamknij1Click);

    // The break moves the next toolbar to a row of its own, so the test title gets the full window
    // width.
    addToolBarBreak();
    m_toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar2->setMovable(false);
    m_toolBar2->setFixedHeight(20);
    Label1 = new QLabel(m_toolBar2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    // Plain text keeps Qt from treating a title that contains markup characters as rich text.
    Label1->setTextFormat(Qt::PlainText);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSize(10);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    Label1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolBar2->addWidget(Label1);
}

void TForm1::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setStyleSheet(QStringLiteral("QStatusBar { background: white; }"));
    bar->setSizeGripEnabled(false);
    // The panels are, in order, the program caption, the test status, the working mode and the
    // date. setPanel and panelText address them by these indexes, 0 to 3.
    const int widths[4] = {130, 350, 130, 90};
    const QString texts[4] = {Caption, IdlePanelText, QStringLiteral("Tryb: Lokalny"), QStringLiteral("Data: ")};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(texts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Panel 1 has stretch 1 and takes up the spare width; the others have stretch 0. The
        // widths above are minimums, so a longer text can still widen a panel.
        bar->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
}

// ---------------------------------------------------------------- state

QAction *TForm1::action(const QString &name) const
{
    // Menus are tried first, so a name such as Plik1 gives the action that stands for the whole
    // menu. A name found in neither hash gives null.
    if (QMenu *m = m_menus.value(name))
        return m->menuAction();
    return m_actions.value(name);
}

// Knows the menus added directly to the menu bar. The region submenus and Wszystkoo1 are not in
// m_menus, so asking for them returns null.
QMenu *TForm1::menu(const QString &name) const
{
    return m_menus.value(name);
}

// Names may be menus, menu items or buttons in one list. An unknown name is skipped without a
// message, so a misspelt one simply leaves its control unchanged.
void TForm1::setEnabled(const QStringList &names, bool enabled)
{
    for (const QString &n : names) {
        if (QAction *a = action(n))
            a->setEnabled(enabled);
    }
}

// An index outside 0 to 3 is ignored, and panelText answers it with an empty string.
void TForm1::setPanel(int index, const QString &text)
{
    if (index >= 0 && index < 4)
        m_panels[index]->setText(text);
}

QString TForm1::panelText(int index) const
{
    return index >= 0 && index < 4 ? m_panels[index]->text() : QString();
}

// The picture is stretched to the current size of the MDI area without keeping its proportions, so
// it has to be scaled again after each resize. Grey is used when the background is hidden, missing
// or could not be loaded.
void TForm1::updateBackground()
{
    if (m_backgroundShown && m_background && !m_background->isNull())
        mdi->setBackground(QBrush(m_background->scaled(mdi->size(), Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation)));
    else
        mdi->setBackground(QBrush(QColor(128, 128, 128)));
}

// The choice is remembered in m_backgroundShown; otherwise the next resize would bring the picture
// back during a test.
void TForm1::showBackground(bool shown)
{
    m_backgroundShown = shown;
    updateBackground();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    updateBackground();
}

// Qt appends the title of a maximised child to the main window title. With a child called Rzeki,
// "Orbivo v2.4 [Klient] - [Rzeki]" comes back as "Orbivo v2.4 [Klient]". A title without that
// ending is returned unchanged.
QString TForm1::caption() const
{
    QString title = windowTitle();
    if (const QMdiSubWindow *child = activeChild()) {
        const QString suffix = QStringLiteral(" - [") + child->windowTitle() + QLatin1Char(']');
        if (title.endsWith(suffix))
            title.chop(suffix.size());
    }
    return title;
}

// Qt reports no active subwindow while the focus is outside the MDI area, for example in another
// program. The current subwindow is still known then, so it serves as the fallback.
QMdiSubWindow *TForm1::activeChild() const
{
    if (QMdiSubWindow *w = mdi->activeSubWindow())
        return w;
    return mdi->currentSubWindow();
}

bool TForm1::hasChildWindow() const
{
    return !mdi->subWindowList().isEmpty();
}

QMdiSubWindow *TForm1::addChild(QWidget *child)
{
    QMdiSubWindow *sub = mdi->addSubWindow(child);
    // Closing the child also deletes it together with the widget inside, and takes it off the list
    // that hasChildWindow reads. The returned pointer must therefore not be kept beyond the close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    mdi->setActiveSubWindow(sub);
    return sub;
}

// Locks quitting, the tests menu, the wizard and the results while a test is open, and leaves
// closing the child as the way out. idleState holds the same names with the opposite values, so a
// name added here belongs there as well.
void TForm1::testMode()
{
    setEnabled({QStringLiteral("Zamknij1"), QStringLiteral("zamknij2"), QStringLiteral("esty1"),
                QStringLiteral("n_test"), QStringLiteral("Nowytest1"), QStringLiteral("ToolButton5"),
                QStringLiteral("wyniki2"), QStringLiteral("Filtrujwyniki1"), QStringLiteral("f_wyniki2")},
               false);
    setEnabled({QStringLiteral("Zamknij_MDI"), QStringLiteral("Zamknij_MDI2")}, true);
    showBackground(false);
}

// Locks the top menus and most of the toolbar, and shows the client mode in panel 2. It does not
// set clientMode, which canClose and launchFailed test separately. A later idleState undoes this
// in part: esty1, n_test, ToolButton5, f_wyniki2 and zamknij2 come back, while Plik1, Opcje1 and
// the mode text stay as set here.
void TForm1::clientLock()
{
    setEnabled({QStringLiteral("Plik1"), QStringLiteral("esty1"), QStringLiteral("Opcje1"),
                QStringLiteral("Ustawienia1"), QStringLiteral("Pomoc1"), QStringLiteral("Sprawdz_sie"),
                QStringLiteral("reset2"), QStringLiteral("Jakie_miasto"), QStringLiteral("n_test"),
                QStringLiteral("Wylosuj_test"), QStringLiteral("wylusuj_miasto"), QStringLiteral("ToolButton5"),
                QStringLiteral("f_wyniki2"), QStringLiteral("ToolButton7"), QStringLiteral("ToolButton10"),
                QStringLiteral("ust"), QStringLiteral("usery2"), QStringLiteral("jaka_r"), QStringLiteral("reset1"),
                QStringLiteral("ToolButton6"), QStringLiteral("Zamknij_MDI"), QStringLiteral("zamknij2")},
               false);
    setPanel(2, QStringLiteral("Tryb: Klient-Server"));
}

// Besides reversing testMode it clears the test title and restores the idle status text, the
// caption and the background. It closes no child window and leaves the series fields and current
// file names as they were.
void TForm1::idleState()
{
    setEnabled({QStringLiteral("Zamknij_MDI"), QStringLiteral("Zamknij_MDI2")}, false);
    setEnabled({QStringLiteral("Zamknij1"), QStringLiteral("zamknij2"), QStringLiteral("esty1"),
                QStringLiteral("n_test"), QStringLiteral("Nowytest1"), QStringLiteral("ToolButton5"),
                QStringLiteral("wyniki2"), QStringLiteral("Filtrujwyniki1"), QStringLiteral("f_wyniki2")},
               true);
    Label1->clear();
    setPanel(1, IdlePanelText);
    setWindowTitle(Caption);
    showBackground(true);
}

// ---------------------------------------------------------------- start-up

void TForm1::FormCreate()
{
    // Only the presence of Skins.dat counts here, not its contents.
    m_toolbarTransparent = ProgramDir::exists(QStringLiteral("Skins.dat"));
    if (m_toolbarTransparent) {
        m_toolBar1->setAutoFillBackground(false);
        m_toolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: transparent; border: 0; }"));
    } else {
        m_toolBar1->setAutoFillBackground(true);
        m_toolBar1->setStyleSheet(QString());
    }
    System::pump();
    seriesRunning = 0;
    // This is the starting value; launchFailed changes it to 8 in some cases where a test file is
    // missing.
    disconnectReason = 11;
    Odczyt_danych();
    System::pump();
    System_op();
}

void TForm1::Odczyt_danych()
{
    // One call fills settings and also tells whether to start maximised. The state is set before
    // the window is shown, so it opens in the right size at once.
    const bool maximised = Konf::readAtStartup(&settings);
    setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void TForm1::System_op()
{
    systemKind = System::systemKind(System::platform());
}

// Net_konf.dat in the program folder selects the network start: the wizard is closed and the login
// decides the result. In a local start the result is true whether or not the wizard opens.
bool TForm1::FormShow()
{
    if (ProgramDir::exists(QStringLiteral("Net_konf.dat"))) {
        if (Kreator)
            Kreator->close();
        return Link_Server ? Link_Server->runLogin() : true;
    }
    if (settings.wizardAtStart == 1 && Kreator && Kreator->isAvailable()) {
        // Changing a window flag hides the widget in Qt, so show() has to come after it.
        Kreator->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        System::pump();
        Kreator->show();
    } else if (Kreator) {
        Kreator->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        Kreator->close();
    }
    return true;
}

// The date is written again at each activation, so a program left open overnight shows the new day
// once the user returns to it.
void TForm1::FormActivate()
{
    setPanel(3, QStringLiteral("Data: [") + System::shortDate() + QLatin1Char(']'));
    System::pump();
}

void TForm1::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; the second test
    // keeps the gains.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// ---------------------------------------------------------------- closing

bool TForm1::canClose()
{
    if (clientMode == 1)
        return false;
    if (hasChildWindow()) {
        Msg::warning(QStringLiteral("Orbivo"),
                     QStringLiteral("Nie można zamknąć teraz programu, ponieważ jesteś obecnie w trybie "
                                    "rozwiązywania testu lub masz otwarte okno podrzędne.\r\nJeżeli chcesz "
                                    "zakończyć program: Skończ lub przerwij test i wówczas będzie można wyjść"));
        showBackground(false);
        return false;
    }
    return true;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (canClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::Zamknij1Click()
{
    if (canClose())
        Shell::get().endApplication();
}

// The child may be gone after close(), so it is not touched again. The caption is reset even if
// there was no child to close.
void TForm1::Zamknij_MDIClick()
{
    if (QMdiSubWindow *w = activeChild())
        w->close();
    setWindowTitle(Caption);
}

// ---------------------------------------------------------------- commands

void TForm1::wyniki2Click()
{
    if (!ProgramDir::exists(ResultsFile)) {
        Msg::info(QStringLiteral("Orbivo"),
                  QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku"));
        return;
    }
    notYetAvailable();
}

void TForm1::Filtrujwyniki1Click()
{
    notYetAvailable();
}

void TForm1::druk_wyniki2Click()
{
}

// The file is checked before the question, so the user is not asked to confirm deleting something
// that does not exist. The removal is permanent, and its success or failure is reported from the
// result of QFile::remove.
void TForm1::usun_wynikiClick()
{
    const QString caption = QStringLiteral("Orbivo");
    if (!ProgramDir::exists(ResultsFile)) {
        Msg::info(caption, QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku"));
        return;
    }
    if (!Msg::yesNo(caption, QStringLiteral("Czy napewno chcesz usunąć wszystkie wyniki testów?")))
        return;
    if (QFile::remove(ProgramDir::file(ResultsFile)))
        Msg::info(caption, QStringLiteral("Plik z wynikami został usunięty z powodzeniem"));
    else
        Msg::error(caption, QStringLiteral("Nie udało się usunąć pliku z wynikami testów: ") + ResultsFile);
}

void TForm1::Nowytest1Click()
{
    if (!Kreator || !Kreator->isAvailable()) {
        // Only the pupil's own command says so; the automatic opening after a test stays silent.
        if (qobject_cast<QAction *>(sender()))
            notYetAvailable();
        return;
    }
    GrowIn::run(Kreator, QSize(TKreator::DesignedWidth, TKreator::DesignedHeight), 40);
    // With these three disabled the wizard cannot be started again while it is open; idleState
    // enables them again.
    setEnabled({QStringLiteral("esty1"), QStringLiteral("n_test"), QStringLiteral("Nowytest1")}, false);
}

void TForm1::WylosujClick()
{
    notYetAvailable();
}

void TForm1::Jakie_miastoClick()
{
    notYetAvailable();
}

// The new value comes from m_liveScore, not from the checked state of the action. Qt has already
// flipped the clicked action but not its twin, so both are set explicitly. setChecked does not
// emit triggered, so this handler does not call itself. The first click goes from false to true
// and shows TAK.
void TForm1::jaka_rClick()
{
    const bool on = !m_liveScore;
    m_liveScore = on;
    const QString text = on ? QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: TAK")
                            : QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: NIE");
    QAction *item = action(QStringLiteral("co_wynik_pokaz"));
    QAction *button = action(QStringLiteral("jaka_r"));
    item->setChecked(on);
    button->setChecked(on);
    item->setText(text);
    button->setToolTip(text);
}

bool TForm1::liveScore() const
{
    return m_liveScore;
}

// Opens a file that lies beside the program. With program set it is started as an executable,
// otherwise it is passed to the shell to open, as for the help and licence files. A missing file
// gives the message supplied by the caller.
void TForm1::openCompanion(const QString &file, const QString &missingText, bool program)
{
    if (!ProgramDir::exists(file)) {
        Msg::plain(missingText);
        return;
    }
    if (program)
        Shell::get().startProgram(ProgramDir::file(file));
    else
        Shell::get().open(ProgramDir::file(file));
}

void TForm1::komputer_infoClick()
{
    openCompanion(Shell::executableName(QStringLiteral("Hardlook")),
                  QStringLiteral("BŁĄD: Nie mogę odszukać programu Hardlook.exe na Twoin dysku"), true);
}

void TForm1::Pomoc3Click()
{
    openCompanion(QStringLiteral("Pocz.chm"),
                  QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku"), false);
}

void TForm1::Licencja1Click()
{
    openCompanion(QStringLiteral("CZYTAJTO.txt"), QStringLiteral("Brak pliku Licencji na Twoim dysku"), false);
}

void TForm1::OdwiedstronWWW1Click()
{
    Shell::get().open(WebPage);
}

void TForm1::rozdzielczoscClick()
{
    notYetAvailable();
}

void TForm1::reset1Click()
{
    if (!Msg::yesNo(QStringLiteral("Orbivo: Reset..."), QStringLiteral("Czy napewno chcesz zresetować serwer Orbivo?")))
        return;
    const QString exe = Shell::executableName(QStringLiteral("Orbivo"));
    // The executable is checked before anything is ended, so when it cannot be found the running
    // program stays open. The new copy is started first, because nothing could start it after this
    // one has ended.
    if (!ProgramDir::exists(exe)) {
        Msg::plain(QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]"));
        return;
    }
    Shell::get().startProgram(ProgramDir::file(exe));
    Shell::get().endApplication();
}

void TForm1::ustawienia_prClick()
{
    if (Ustawienia)
        Ustawienia->exec();
}

void TForm1::Architektura_KSClick()
{
    notYetAvailable();
}

void TForm1::czy_dobry_testClick()
{
    notYetAvailable();
}

void TForm1::useryClick()
{
    // The dialog lives on the stack and exec() blocks until it is closed, so it is built afresh on
    // every call and destroyed on return.
    TUzytkownicy_programu users(this);
    users.exec();
}

void TForm1::Legenda1Click()
{
    notYetAvailable();
}

void TForm1::napiszClick()
{
    notYetAvailable();
}

void TForm1::Oprogramie1Click()
{
    notYetAvailable();
}

void TForm1::Timer1Timer()
{
    // Stopping first makes each tick a single shot, and the next 1000 ms are counted from the
    // restart. Without an open link the timer stays stopped until something else starts it.
    Timer1->stop();
    // The server poll reads at most one line per tick; nothing to read without a connection.
    if (link && link->isOpen())
        Timer1->start();
}

QString TForm1::GetIP() const
{
    return System::localIPv4();
}

// ---------------------------------------------------------------- test launch

bool TForm1::launchByKey(const QString &key)
{
    const TestEntry *e = Catalogue::byKey(key);
    if (!e)
        return false;
    launch(*e);
    return true;
}

bool TForm1::launchByCode(int code)
{
    if (const TestEntry *e = Catalogue::byCode(code)) {
        launch(*e);
        return true;
    }
    // Single tests are tried first, then the series. Code 60, for example, passes 2 to
    // launchSeries.
    if (Catalogue::seriesByCode(code)) {
        launchSeries(code - 58);
        return true;
    }
    return false;
}

bool TForm1::launchByTitle(const QString &title)
{
    const TestEntry *e = Catalogue::byTitle(title);
    if (!e)
        return false;
    launch(*e);
    return true;
}

bool TForm1::Sprawdzenie(int series) const
{
    return Series::missingFiles(series).isEmpty();
}

void TForm1::launchSeries(int series)
{
    const Series::Row *row = Series::row(series);
    if (!row)
        return;
    // All the files of the series are checked before any state changes, so a refusal leaves the
    // title, commands and series fields untouched. launch() works the other way round and has to
    // undo its changes in launchFailed.
    if (!Sprawdzenie(series)) {
        Msg::warning(QStringLiteral("Orbivo-Brak plików..."),
                     QStringLiteral("Nie możesz rozwiązać tego tesu ponieważ brakuje plków "
                                    "konfiguracyjnych tego tesu na Twoim dysku"));
        return;
    }
    seriesRunning = 1;
    seriesNumber = series;
    seriesTotal = row->total;
    // Steps are counted from 1, matching the Series::step call below that fetches the first one.
    seriesStep = 1;
    const Series::Step *first = Series::step(series, 1);
    System::busyCursor();
    Label1->setText(QString::fromUtf8(first->title));
    setPanel(1, QString::fromUtf8(first->status));
    setWindowTitle(QString::fromUtf8(first->caption));
    testMode();
    if (laduj)
        laduj->showCentred();
    // The three file names are set before the test window is constructed, because it receives this
    // window and can read them from it.
    currentConfig = QString::fromUtf8(first->config);
    currentDescription = QString::fromUtf8(first->description);
    currentPicture = QString::fromUtf8(first->picture);
    addChild(new TTest_kontynety(this));
}

// The name follows the prefix without a space: pupil Ala and title Rzeki give "9UzytkownikAla
// Rzeki brakuje pliku konfiguracyjnego". The title is taken from Label1, so the report must go out
// before idleState clears it. Without an open connection nothing is sent.
void TForm1::reportMissingFile()
{
    if (link && link->isOpen())
        link->sendLine(QStringLiteral("9Uzytkownik") + pupilName + QLatin1Char(' ') + Label1->text()
                       + QStringLiteral(" brakuje pliku konfiguracyjnego"));
}

void TForm1::launch(const TestEntry &entry)
{
    System::busyCursor();
    // Zero marks a single test and ends the effect of a series started earlier.
    seriesRunning = 0;
    Label1->setText(QString::fromUtf8(entry.title));
    setPanel(1, QString::fromUtf8(entry.panelText));
    testMode();
    if (laduj) {
        laduj->showCentred();
    }
    currentConfig = QString::fromUtf8(entry.config);
    currentDescription = QString::fromUtf8(entry.description);
    currentPicture = QString::fromUtf8(entry.picture);

    // The order is configuration, description, picture, and the index is handed to launchFailed,
    // whose texts follow the same order. The search stops at the first missing file, so with two
    // missing just the earlier one is reported.
    const QString files[3] = {currentConfig, currentDescription, currentPicture};
    for (int i = 0; i < 3; ++i) {
        if (!ProgramDir::exists(files[i])) {
            launchFailed(entry, i);
            return;
        }
    }
    auto *test = new TTest_kontynety(this);
    addChild(test);
}

// The outcome depends on clientMode, the group of the entry and which file is missing. The two
// client branches report to the server, restart the poll and return without idleState, so the
// commands stay locked as testMode left them. Every other case shows the message and goes back to
// idle.
void TForm1::launchFailed(const TestEntry &entry, int missingFile)
{
    static const char *const texts[3] = {
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego",
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia opisu",
        "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia tego testu",
    };
    // The array is static, so the lambda can use it without capturing it; just the index is
    // captured.
    const auto showMessage = [missingFile] {
        Msg::info(QStringLiteral("Orbivo: Brak pliku"), QString::fromUtf8(texts[missingFile]));
    };
    const auto closeLoading = [] {
        if (laduj)
            laduj->close();
    };

    const bool client = clientMode == 1;
    // In this case the pupil sees no message: the server alone is told, and the disconnect reason
    // changes to 8 if the connection is open.
    if (client && entry.group == 'S') {
        System::defaultCursor();
        if (link && link->isOpen())
            disconnectReason = 8;
        reportMissingFile();
        closeLoading();
        Timer1->start();
        return;
    }
    // This branch needs a missing configuration file. For group C with a missing picture, index 2,
    // the code runs on to the end: the pupil sees the third text, nothing is sent and the window
    // becomes idle.
    if (client && entry.group == 'C' && missingFile == 0) {
        System::defaultCursor();
        showMessage();
        reportMissingFile();
        closeLoading();
        Timer1->start();
        return;
    }
    // This applies to group R with or without client mode, since neither branch above handles that
    // group.
    if (entry.group == 'R')
        disconnectReason = 8;
    // The busy cursor set by launch is removed before the message, so the pupil does not face a
    // waiting cursor while the box is open.
    System::defaultCursor();
    showMessage();
    closeLoading();
    idleState();
}
