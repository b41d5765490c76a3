#include "mainwindow.h"

#include "game/guessplacegame.h"
#include "extras/aboutwindow.h"
#include "extras/helpfile.h"
#include "extras/legenddialog.h"
#include "extras/screenresolutiondialog.h"
#include "extras/writetoauthordialog.h"
#include "common/author.h"
#include "shell/growin.h"
#include "shell/loadingwindow.h"
#include "net/classroomclient.h"
#include "net/clientconfig.h"
#include "net/clientserversettingsdialog.h"
#include "net/logindialog.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "quiz/maptestwindow.h"
#include "quiz/practice.h"
#include "quiz/series.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"
#include "results/resultsfilterdialog.h"
#include "results/resultsviewer.h"
#include "selection/randomdrawwindow.h"
#include "selection/testfilechecker.h"
#include "selection/testwizard.h"
#include "session/session.h"
#include "settings/konffile.h"
#include "settings/settings.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

const QString MainWindow::Caption = QStringLiteral("Orbivo v2.4 [Klient]");
const QString MainWindow::IdlePanelText = QStringLiteral("Test: Oczekiwanie...");

namespace {
const QString ResultsFileName = QStringLiteral("Wyniki.ovw");
const QString Separator = QStringLiteral("-");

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

// The commands of the main window. A command reached both from a menu and from the toolbar is
// one action: its menu item and its toolbar button keep their own designer names, the item
// shows the caption, the button the hint, and both the button's picture.
struct Command
{
    const char *item;   // designer name of the menu item; null: toolbar only
    const char *button; // designer name of the toolbar button; null: menu only
    const char *caption;
    const char *hint;
    void (MainWindow::*run)(); // null: the wizard, asked for by the pupil
};

const Command Commands[] = {
    {"wyniki2", "ToolButton5", "Wyniki testów", "Wyniki testów", &MainWindow::showResults},
    {"Filtrujwyniki1", "f_wyniki2", "Filtruj wyniki testów  [F6]", "Filtruj wyniki testów", &MainWindow::filterResults},
    {"druk_wyniki2", nullptr, "Drukuj wyniki testów  [Ctrl + P]", nullptr, &MainWindow::printResults},
    {"usun_wyniki", nullptr, "Usuń wyniki testów  [Ctrl + U]", nullptr, &MainWindow::deleteResults},
    {"Zamknij_MDI2", "Zamknij_MDI", "Zamknij aktywne okno  [Esc]", "Zamknij aktywne, podrzędne okno",
     &MainWindow::closeActiveChild},
    {"Zamknij1", "zamknij2", "Zamknij program Orbivo  [Alt + F4]", "Zakończ program Orbivo", &MainWindow::quit},
    {"Nowytest1", "n_test", "Kreator testów", "Kreator testów", nullptr},
    {"Wylosuj", "Wylosuj_test", "Wylosuj Test...", "Wylosuj test...", &MainWindow::drawTest},
    {"Jakie_miasto", "wylusuj_miasto", "Co to za miejsce na ziemi", "Odgadnij. Co to za miejsce?",
     &MainWindow::guessPlace},
    {"co_wynik_pokaz", "jaka_r", "W teście Wszystko o... Pokazuj  aktualny wynik: NIE",
     "W teście Wszystko o... Pokazuj  aktualny wynik: TAK", &MainWindow::toggleLiveScore},
    {"komputer_info", "Info2", "Info o Twoim komputerze", "Informacje o Twoim komputerze", &MainWindow::openHardlook},
    {"rozdzielczosc", nullptr, "Zmień rozdzielczość ekranu", nullptr, &MainWindow::screenResolution},
    {"reset2", "reset1", "Zresetuj Orbivo", "Zresetuj Orbivo", &MainWindow::restart},
    {"ustawienia_pr", "ust", "Ustawienia programu  [F7]", "Ustawienia programu", &MainWindow::openSettings},
    {"Architektura_KS", "ToolButton10", "Architektura Klient-Server  [F8]", "Architektura Klient-Server",
     &MainWindow::clientServerSettings},
    {"czy_dobry_test", "ToolButton7", "Sprawdź pliki konfiguracyjne tesów", "Sprawdź pliki testów",
     &MainWindow::checkTestFiles},
    {"usery", "usery2", "Użytkownicy  [F9]", "Użytkownicy programu", &MainWindow::openUsers},
    {"Legenda1", "legenda2", "Legenda  [F2]", "Legenda", &MainWindow::showLegend},
    {"Pomoc3", "pomoc_menu", "Pomoc  [F1]", "Pomoc", &MainWindow::openHelp},
    {"OdwiedstronWWW1", nullptr, "Odwiedź stronę WWW", nullptr, &MainWindow::visitWebPage},
    {"napisz", "ToolButton6", "Napisz do autora", "Napisz do autora", &MainWindow::writeToAuthor},
    {"Licencja1", nullptr, "Licencja", nullptr, &MainWindow::openLicence},
    {"Oprogramie1", "pomoc2", "O programie", "O programie", &MainWindow::about},
};

// The menus in order: designer name, caption, items ("-" a separator). The "Testy" menu is
// built from the catalogue.
struct MenuLayout
{
    const char *name;
    const char *caption;
    QStringList items;
};

const QList<MenuLayout> &menuLayout()
{
    static const QList<MenuLayout> layout = {
        {"Plik1", "Plik", {"wyniki2", "Filtrujwyniki1", "druk_wyniki2", "usun_wyniki", "-", "Zamknij_MDI2", "Zamknij1"}},
        {"esty1", "Testy", {"Nowytest1", "Wylosuj"}},
        {"Sprawdz_sie", "Sprawdź", {"Jakie_miasto"}},
        {"Opcje1", "Opcje", {"co_wynik_pokaz", "komputer_info", "rozdzielczosc", "-", "reset2"}},
        {"Ustawienia1", "Ustawienia", {"ustawienia_pr", "Architektura_KS", "czy_dobry_test", "usery"}},
        {"Pomoc1", "Pomoc", {"Legenda1", "Pomoc3", "-", "OdwiedstronWWW1", "napisz", "Licencja1", "-", "Oprogramie1"}},
    };
    return layout;
}

const QStringList ToolbarLayout = {
    "n_test", "Wylosuj_test", "-", "wylusuj_miasto", "-", "ToolButton5", "f_wyniki2", "-", "ToolButton7",
    "ToolButton10", "ust", "-", "usery2", "legenda2", "-", "jaka_r", "-", "reset1", "-", "ToolButton6", "Info2",
    "pomoc_menu", "pomoc2", "-", "Zamknij_MDI", "-", "zamknij2"};

// What each command state switches off and on, by designer names.
const QStringList TestModeOff = {"Zamknij1", "zamknij2", "esty1", "n_test", "Nowytest1", "ToolButton5", "wyniki2",
                                 "Filtrujwyniki1", "f_wyniki2"};
const QStringList CloseChildCommands = {"Zamknij_MDI", "Zamknij_MDI2"};
const QStringList ClientLockOff = {"Plik1", "esty1", "Opcje1", "Ustawienia1", "Pomoc1", "Sprawdz_sie", "reset2",
                                   "Jakie_miasto", "n_test", "Wylosuj_test", "wylusuj_miasto", "ToolButton5",
                                   "f_wyniki2", "ToolButton7", "ToolButton10", "ust", "usery2", "jaka_r", "reset1",
                                   "ToolButton6", "Zamknij_MDI", "zamknij2"};
} // namespace

MainWindow::MainWindow(Session &session, Settings &settings, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_settings(settings), m_launcher(session, *this)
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
    if (QFile::exists(QStringLiteral(":/img/tlo.png")))
        m_background = new QPixmap(QStringLiteral(":/img/tlo.png"));
    updateBackground();

    buildCommands();
    buildMenus();
    buildToolbar();
    buildStatusBar();

    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("Timer1"));
    pollTimer->setInterval(1000);
    connect(pollTimer, &QTimer::timeout, this, &MainWindow::pollTick);

    connect(&m_session, &Session::lockChanged, this, [this](Session::Lock lock) { applyLock(int(lock)); });
    connect(&m_session, &Session::testTitleChanged, titleLabel, &QLabel::setText);

    m_toolbarTransparent = ProgramDir::exists(QStringLiteral("Skins.dat"));
    if (m_toolbarTransparent) {
        m_toolBar1->setAutoFillBackground(false);
        m_toolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { background: transparent; border: 0; }"));
    } else {
        m_toolBar1->setAutoFillBackground(true);
    }
    m_session.stopSeries();
    m_session.setDisconnectReason(Session::DisconnectReason::NotConnected);
    const bool maximised = KonfFile::readAtStartup(&m_settings);
    setWindowState(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    m_systemKind = System::systemKind(System::platform());
}

MainWindow::~MainWindow()
{
    delete m_background;
}

// ---------------------------------------------------------------- building the window

void MainWindow::buildCommands()
{
    for (const Command &c : Commands) {
        const QString item = QString::fromUtf8(c.item ? c.item : c.button);
        const QString button = QString::fromUtf8(c.button ? c.button : c.item);
        auto *a = new QAction(commandIcon(button), QString::fromUtf8(c.caption ? c.caption : c.hint), this);
        a->setObjectName(item);
        a->setToolTip(QString::fromUtf8(c.hint ? c.hint : c.caption));
        if (c.run)
            connect(a, &QAction::triggered, this, c.run);
        else
            connect(a, &QAction::triggered, this, [this] { openWizard(); });
        addAction(a);
    }
    command(QStringLiteral("co_wynik_pokaz"))->setCheckable(true);
    command(QStringLiteral("druk_wyniki2"))->setEnabled(false);
    command(QStringLiteral("Zamknij_MDI2"))->setEnabled(false);
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    for (const MenuLayout &layout : menuLayout()) {
        QMenu *m = bar->addMenu(QString::fromUtf8(layout.caption));
        m->setObjectName(QString::fromUtf8(layout.name));
        m->menuAction()->setObjectName(m->objectName());
        for (const QString &item : layout.items) {
            if (item == Separator)
                m->addSeparator();
            else
                m->addAction(command(item));
        }
        if (m->objectName() != QLatin1String("esty1"))
            continue;
        // The tests of the catalogue by region, then the all-about series.
        m->addSeparator();
        for (const Catalogue::Region &region : Catalogue::regions()) {
            QMenu *sub = m->addMenu(commandIcon(QStringLiteral("testy")), QString::fromUtf8(region.caption));
            for (const QString &key : region.keys) {
                auto *a = sub->addAction(QString::fromUtf8(Catalogue::byKey(key)->item));
                a->setObjectName(key);
                connect(a, &QAction::triggered, this, [this, key] { m_launcher.launchByKey(key); });
            }
            // The same tests in the study mode: the map with its answers, nothing graded.
            sub->addSeparator();
            QMenu *study = sub->addMenu(QStringLiteral("Nauka (mapa z odpowiedziami)"));
            study->setObjectName(QStringLiteral("nauka_") + region.keys.value(0));
            study->menuAction()->setObjectName(study->objectName());
            for (const QString &key : region.keys) {
                auto *a = study->addAction(QString::fromUtf8(Catalogue::byKey(key)->item).trimmed());
                a->setObjectName(key + QStringLiteral("_nauka"));
                connect(a, &QAction::triggered, this, [this, key] { openStudy(key); });
            }
            connect(sub, &QMenu::aboutToShow, this, [this, study] { study->menuAction()->setVisible(!m_session.isClient()); });
        }
        m->addSeparator();
        QMenu *all = m->addMenu(commandIcon(QStringLiteral("wszystko_o")), QStringLiteral("Wszystko o..."));
        all->setObjectName(QStringLiteral("Wszystkoo1"));
        for (const SeriesMenuEntry &s : Catalogue::series()) {
            auto *a = all->addAction(QString::fromUtf8(s.caption));
            a->setObjectName(QString::fromUtf8(s.key));
            const int number = s.code - 58;
            connect(a, &QAction::triggered, this, [this, number] { m_launcher.launchSeries(number); });
        }
        // The remembered mistakes of the registered pupils, by map.
        m->addSeparator();
        QMenu *review = m->addMenu(QStringLiteral("Do powtórki"));
        review->setObjectName(QStringLiteral("do_powtorki"));
        review->menuAction()->setObjectName(review->objectName());
        connect(review, &QMenu::aboutToShow, this, [this, review] { fillReviewMenu(review); });
        connect(m, &QMenu::aboutToShow, this, [this, review] { review->menuAction()->setVisible(!m_session.isClient()); });
    }
}

void MainWindow::buildToolbar()
{
    m_toolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    m_toolBar1->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar1->setMovable(false);
    m_toolBar1->setIconSize(QSize(24, 24));
    m_toolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString &name : ToolbarLayout) {
        if (name == Separator) {
            m_toolBar1->addSeparator();
            continue;
        }
        for (const Command &c : Commands) {
            if (c.button && name == QLatin1String(c.button)) {
                QAction *a = command(QString::fromUtf8(c.item ? c.item : c.button));
                m_toolBar1->addAction(a);
                m_toolBar1->widgetForAction(a)->setObjectName(name);
            }
        }
    }

    addToolBarBreak();
    m_toolBar2 = addToolBar(QStringLiteral("ToolBar2"));
    m_toolBar2->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar2->setMovable(false);
    titleLabel = new QLabel(m_toolBar2);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont f = titleLabel->font();
    f.setBold(true);
    f.setPointSize(10);
    titleLabel->setFont(f);
    titleLabel->setStyleSheet(QStringLiteral("color: blue;"));
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Tall enough for the font's descenders and the Polish hooks ("ę", "ą").
    const int height = QFontMetrics(f).height() + 4;
    titleLabel->setMinimumHeight(height);
    m_toolBar2->setFixedHeight(height + 2);
    m_toolBar2->addWidget(titleLabel);
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setStyleSheet(QStringLiteral("QStatusBar { background: white; }"));
    bar->setSizeGripEnabled(false);
    const int widths[4] = {130, 350, 130, 90};
    const QString texts[4] = {Caption, IdlePanelText, QStringLiteral("Tryb: Lokalny"), QStringLiteral("Data: ")};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(texts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        m_panels[i]->setTextFormat(Qt::PlainText);
        m_panels[i]->setMinimumWidth(widths[i]);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(m_panels[i], i == 1 ? 1 : 0);
    }
}

// ---------------------------------------------------------------- state

QAction *MainWindow::command(const QString &name) const
{
    if (QMenu *m = menu(name))
        return m->menuAction();
    for (QAction *a : actions()) {
        if (a->objectName() == name)
            return a;
    }
    if (auto *button = m_toolBar1->findChild<QToolButton *>(name, Qt::FindDirectChildrenOnly))
        return button->defaultAction();
    return findChild<QAction *>(name);
}

QMenu *MainWindow::menu(const QString &name) const
{
    return menuBar()->findChild<QMenu *>(name);
}

void MainWindow::setEnabled(const QStringList &names, bool enabled)
{
    for (const QString &n : names) {
        if (QAction *a = command(n))
            a->setEnabled(enabled);
    }
}

void MainWindow::setPanel(int index, const QString &text)
{
    if (index >= 0 && index < 4)
        m_panels[index]->setText(text);
}

QString MainWindow::panelText(int index) const
{
    return index >= 0 && index < 4 ? m_panels[index]->text() : QString();
}

void MainWindow::updateBackground()
{
    if (m_backgroundShown && m_background && !m_background->isNull())
        mdi->setBackground(QBrush(m_background->scaled(mdi->size(), Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation)));
    else
        mdi->setBackground(QBrush(QColor(128, 128, 128)));
}

void MainWindow::showBackground(bool shown)
{
    m_backgroundShown = shown;
    updateBackground();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    updateBackground();
}

QString MainWindow::caption() const
{
    QString title = windowTitle();
    if (const QMdiSubWindow *child = activeChild()) {
        const QString suffix = QStringLiteral(" - [") + child->windowTitle() + QLatin1Char(']');
        if (title.endsWith(suffix))
            title.chop(suffix.size());
    }
    return title;
}

QMdiSubWindow *MainWindow::activeChild() const
{
    if (QMdiSubWindow *w = mdi->activeSubWindow())
        return w;
    return mdi->currentSubWindow();
}

bool MainWindow::hasChildWindow() const
{
    return !mdi->subWindowList().isEmpty();
}

QMdiSubWindow *MainWindow::addChild(QWidget *child)
{
    QMdiSubWindow *sub = mdi->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    mdi->setActiveSubWindow(sub);
    return sub;
}

MapTestWindow *MainWindow::testWindow() const
{
    for (QMdiSubWindow *sub : mdi->subWindowList()) {
        if (auto *w = qobject_cast<MapTestWindow *>(sub->widget()); w && !w->isClosed())
            return w;
    }
    return nullptr;
}

// The command states: each switches its own commands off and on, as the session's lock says.
void MainWindow::applyLock(int lock)
{
    switch (Session::Lock(lock)) {
    case Session::Lock::Test:
        setEnabled(TestModeOff, false);
        setEnabled(CloseChildCommands, true);
        showBackground(false);
        break;
    case Session::Lock::ClientLock:
        setEnabled(ClientLockOff, false);
        setPanel(2, QStringLiteral("Tryb: Klient-Server"));
        break;
    case Session::Lock::Idle:
        setEnabled(CloseChildCommands, false);
        setEnabled(TestModeOff, true);
        m_session.setTestTitle(QString());
        setPanel(1, IdlePanelText);
        setWindowTitle(Caption);
        showBackground(true);
        break;
    }
}

// ---------------------------------------------------------------- start-up

bool MainWindow::prepareFirstShow()
{
    TestWizard *wizard = m_windows.wizard;
    if (ClientConfig::isClient()) {
        // A classroom client: the login comes first; the main window shows once it has closed.
        if (wizard)
            wizard->close();
        if (!m_windows.login)
            return true;
        const int result = m_windows.login->exec();
        return result == QDialog::Accepted && !(m_windows.client && m_windows.client->endingProgram());
    }
    if (m_settings.opensWizardAtStart() && wizard) {
        wizard->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        wizard->show();
    } else if (wizard) {
        wizard->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        wizard->close();
    }
    return true;
}

void MainWindow::refreshDate()
{
    setPanel(3, QStringLiteral("Data: [") + System::shortDate() + QLatin1Char(']'));
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refreshDate();
}

// ---------------------------------------------------------------- closing

bool MainWindow::canClose()
{
    if (m_session.isClient())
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

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (canClose())
        event->accept();
    else
        event->ignore();
}

void MainWindow::quit()
{
    if (canClose())
        Shell::get().endApplication();
}

void MainWindow::closeActiveChild()
{
    if (QMdiSubWindow *w = activeChild())
        w->close();
    setWindowTitle(Caption);
}

// ---------------------------------------------------------------- commands

namespace {
ResultsViewer *openViewer(MainWindow *main)
{
    return main->findChild<ResultsViewer *>();
}

// Opens the results viewer as a maximised child window (or shows the open one again): test
// mode, "Wyniki testów" and "Usuń wyniki testów" off and "Drukuj wyniki testów" on until the
// viewer closes.
void showResultsViewer(MainWindow *main)
{
    if (ResultsViewer *open = openViewer(main)) {
        open->activate();
        return;
    }
    System::busyCursor();
    main->showBackground(false);
    main->session().setLock(Session::Lock::Test);
    for (const char *name : {"wyniki2", "ToolButton5", "usun_wyniki"})
        main->command(QString::fromLatin1(name))->setEnabled(false);
    main->command(QStringLiteral("druk_wyniki2"))->setEnabled(true);
    auto *viewer = new ResultsViewer;
    QObject::connect(viewer, &ResultsViewer::filterRequested, main, &MainWindow::filterResults, Qt::QueuedConnection);
    QObject::connect(viewer, &ResultsViewer::closed, main, [main] {
        // A test window still open (the filter was asked for from a test) keeps test mode.
        if (!main->testWindow())
            main->session().setLock(Session::Lock::Idle);
        for (const char *name : {"wyniki2", "ToolButton5", "usun_wyniki"})
            main->command(QString::fromLatin1(name))->setEnabled(true);
        main->command(QStringLiteral("druk_wyniki2"))->setEnabled(false);
    });
    main->addChild(viewer);
    viewer->activate();
    System::defaultCursor();
}
} // namespace

void MainWindow::showResults()
{
    if (!ProgramDir::exists(ResultsFileName)) {
        Msg::info(QStringLiteral("Orbivo"),
                  QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku"));
        return;
    }
    showResultsViewer(this);
}

void MainWindow::filterResults()
{
    ResultsFilterDialog *filter = m_windows.resultsFilter;
    if (!filter) {
        notYetAvailable();
        return;
    }
    System::busyCursor();
    if (filter->exec() == QDialog::Accepted)
        showResultsViewer(this);
    System::defaultCursor();
}

void MainWindow::printResults()
{
    if (ResultsViewer *viewer = openViewer(this))
        viewer->print();
}

void MainWindow::deleteResults()
{
    const QString caption = QStringLiteral("Orbivo");
    if (!ProgramDir::exists(ResultsFileName)) {
        Msg::info(caption, QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku"));
        return;
    }
    if (!Msg::yesNo(caption, QStringLiteral("Czy napewno chcesz usunąć wszystkie wyniki testów?")))
        return;
    if (ResultsFile::removeAll())
        Msg::info(caption, QStringLiteral("Plik z wynikami został usunięty z powodzeniem"));
    else
        Msg::error(caption, QStringLiteral("Nie udało się usunąć pliku z wynikami testów: ") + ResultsFileName);
}

void MainWindow::openWizard()
{
    TestWizard *wizard = m_windows.wizard;
    if (!wizard)
        return;
    GrowIn::run(wizard, QSize(TestWizard::DesignedWidth, TestWizard::DesignedHeight), 40);
    setEnabled({QStringLiteral("esty1"), QStringLiteral("n_test"), QStringLiteral("Nowytest1")}, false);
}

void MainWindow::drawTest()
{
    RandomDrawWindow dialog(this);
    connect(&dialog, &RandomDrawWindow::testRequested, this, [this](const QString &key) { m_launcher.launchByKey(key); });
    connect(&dialog, &RandomDrawWindow::seriesRequested, this, [this](int number) { m_launcher.launchSeries(number); });
    dialog.exec();
}

void MainWindow::guessPlace()
{
    m_session.setLock(Session::Lock::Test);
    m_session.setTestTitle(QStringLiteral("Test: Odgadnij jakie to miejsce"));
    // The game returns the main window to its idle state itself when it closes.
    auto *game = new GuessPlaceGame(m_session, m_settings);
    connect(game, &GuessPlaceGame::wizardRequested, this, [this] { openWizard(); });
    addChild(game);
}

void MainWindow::toggleLiveScore()
{
    const bool on = !m_session.liveScore();
    m_session.setLiveScore(on);
    const QString text = on ? QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: TAK")
                            : QStringLiteral("W teście Wszystko o... Pokazuj  aktualny wynik: NIE");
    QAction *a = command(QStringLiteral("co_wynik_pokaz"));
    a->setChecked(on);
    a->setText(text);
    a->setToolTip(text);
}

void MainWindow::openCompanion(const QString &file, const QString &missingText, bool program)
{
    const QString path = program ? ProgramDir::program(file) : ProgramDir::file(file);
    if (!QFileInfo(path).isFile()) {
        Msg::plain(missingText);
        return;
    }
    if (program)
        Shell::get().startProgram(path);
    else
        Shell::get().open(path);
}

void MainWindow::openHardlook()
{
    openCompanion(QStringLiteral("Hardlook"),
                  QStringLiteral("BŁĄD: Nie mogę odszukać programu Hardlook.exe na Twoin dysku"), true);
}

void MainWindow::openHelp()
{
    HelpFile::open(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku"));
}

void MainWindow::openLicence()
{
    openCompanion(QStringLiteral("CZYTAJTO.txt"), QStringLiteral("Brak pliku Licencji na Twoim dysku"), false);
}

void MainWindow::visitWebPage()
{
    Shell::get().open(Author::WebPage.toString());
}

void MainWindow::screenResolution()
{
    ScreenResolutionDialog dialog(this);
    dialog.exec();
}

void MainWindow::restart()
{
    if (!Msg::yesNo(QStringLiteral("Orbivo: Reset..."), QStringLiteral("Czy napewno chcesz zresetować serwer Orbivo?")))
        return;
    Shell::restartOrbivo();
}

void MainWindow::openSettings()
{
    if (m_windows.settings)
        m_windows.settings->exec();
}

void MainWindow::clientServerSettings()
{
    if (m_windows.clientSettings)
        m_windows.clientSettings->exec();
}

void MainWindow::checkTestFiles()
{
    TestFileChecker dialog(this);
    connect(&dialog, &TestFileChecker::writeToAuthorRequested, this, &MainWindow::writeToAuthorAbout);
    dialog.exec();
}

void MainWindow::openUsers()
{
    UsersDialog users(m_settings, this);
    users.exec();
}

void MainWindow::showLegend()
{
    LegendDialog legend(this);
    legend.exec();
}

void MainWindow::writeToAuthor()
{
    if (m_windows.mail)
        m_windows.mail->exec();
}

void MainWindow::writeToAuthorAbout(const QString &subject, const QString &body)
{
    // The write-to-author window, opened with this subject and the body as the start of its
    // message.
    if (!m_windows.mail)
        return;
    m_windows.mail->prefillProblemReport(body);
    m_windows.mail->subjectEdit->setText(subject);
    m_windows.mail->exec();
}

void MainWindow::about()
{
    if (!m_windows.about)
        return;
    GrowIn::run(m_windows.about, QSize(AboutWindow::DesignedWidth, AboutWindow::DesignedHeight), 30);
    m_windows.about->raise();
    m_windows.about->activateWindow();
}

void MainWindow::pollTick()
{
    // At most one server line per tick; a command that shows a box holds the poll meanwhile.
    pollTimer->stop();
    if (m_windows.client && m_windows.client->poll())
        pollTimer->start();
}

QString MainWindow::localAddress() const
{
    return System::localIPv4();
}

// ---------------------------------------------------------------- tests

void MainWindow::beginLaunch(const QString &panelText, const QString &caption)
{
    System::busyCursor();
    setPanel(1, panelText);
    if (!caption.isEmpty())
        setWindowTitle(caption);
    m_session.setLock(Session::Lock::Test);
    if (m_windows.loading)
        m_windows.loading->showCentred();
}

void MainWindow::abandonLaunch(bool toIdle)
{
    if (m_windows.loading)
        m_windows.loading->close();
    if (toIdle)
        m_session.setLock(Session::Lock::Idle);
}

void MainWindow::resumeServerPoll()
{
    pollTimer->start();
}

void MainWindow::openTestWindow(const TestFileSet &files)
{
    auto *w = new MapTestWindow(files, m_session, m_settings, this);
    if (m_prepareTest)
        std::exchange(m_prepareTest, nullptr)(w);
    connect(w, &MapTestWindow::practiceJudged, this, [this, w](const QList<JudgedAnswer> &answers) {
        if (!w->practicePupil().isEmpty())
            rememberAnswers(w->practicePupil(), answers);
    });
    // The result window opens once the test window's own handler has returned.
    connect(w, &MapTestWindow::finished, w, [this, w](const Outcome &outcome) { showOutcome(w, outcome); },
            Qt::QueuedConnection);
    connect(w, &MapTestWindow::loadingShown, this, [this](const QString &action) {
        if (!m_windows.loading)
            return;
        m_windows.loading->showCentred();
        if (!action.isEmpty())
            m_windows.loading->setAction(action);
    });
    connect(w, &MapTestWindow::loadingHidden, this, [this] {
        if (m_windows.loading)
            m_windows.loading->close();
    });
    connect(w, &MapTestWindow::seriesStepShown, this, [this](int series, int step) {
        if (const Series::Step *s = Series::step(series, step)) {
            setPanel(1, QString::fromUtf8(s->status));
            setWindowTitle(QString::fromUtf8(s->caption));
        }
    });
    connect(w, &MapTestWindow::activated, this, [this] {
        if (m_session.isClient())
            command(QStringLiteral("Zamknij_MDI"))->setEnabled(false);
    });
    connect(w, &MapTestWindow::closed, this, [this, w](bool clientFashion) { testWindowClosed(w, clientFashion); });
    connect(w, &MapTestWindow::helpRequested, this, &MainWindow::openHelp);
    connect(w, &MapTestWindow::legendRequested, this, &MainWindow::showLegend);
    connect(w, &MapTestWindow::filterRequested, this, &MainWindow::filterResults);
    connect(w, &MapTestWindow::otherTestRequested, this, [this] { openWizard(); });
    addChild(w);
}

void MainWindow::testWindowClosed(MapTestWindow *window, bool clientFashion)
{
    if (!clientFashion) {
        setWindowTitle(Caption);
        if (m_settings.opensWizardAtStart())
            openWizard();
        m_session.setLock(Session::Lock::Idle);
        return;
    }
    m_session.setLock(Session::Lock::ClientLock);
    bool otherChild = false;
    for (QMdiSubWindow *sub : mdi->subWindowList())
        otherChild = otherChild || (sub->widget() != window && sub->isVisible());
    if (!otherChild)
        showBackground(true);
    System::defaultCursor();
    m_session.setTestTitle(QString());
}

void MainWindow::showOutcome(MapTestWindow *window, const Outcome &outcome)
{
    ResultDialog *dialog = m_windows.result;
    if (!dialog)
        return;
    QPointer<MapTestWindow> test(window);
    const ResultDialog::Ending ending = dialog->showOutcome(outcome);
    if (!test || test->isClosed())
        return;
    // A registered pupil's mistakes are remembered for practice (not a series: its steps are gone).
    const QString pupil = dialog->record().user;
    if ((ending == ResultDialog::Ending::Saved || ending == ResultDialog::Ending::ShowAnswers)
        && m_settings.users.contains(pupil) && !test->seriesRun().active()) {
        test->setPracticePupil(pupil);
        rememberAnswers(pupil, test->judgedAnswers());
        if (!test || test->isClosed())
            return;
    }
    if (ending == ResultDialog::Ending::ShowAnswers) {
        // Nothing saved; the test window stays with the right names on the map.
        test->setCloseRule(MapTestWindow::CloseRule::Normal);
        test->activate();
        test->showRightAnswers();
        return;
    }
    if (ending == ResultDialog::Ending::SentToServer) {
        // A classroom client's test window closes once its result went to the server.
        test->setCloseRule(MapTestWindow::CloseRule::AfterResultSent);
        if (QWidget *sub = test->parentWidget())
            sub->close();
        setWindowTitle(Caption);
        showBackground(true);
    } else {
        test->setCloseRule(MapTestWindow::CloseRule::Normal);
        if (ending != ResultDialog::Ending::Closed && dialog->closesTest())
            closeActiveChild();
    }
    // Closing the result window makes the test window the active one again.
    if (test && !test->isClosed())
        test->activate();
}

// ---------------------------------------------------------------- learning

void MainWindow::openStudy(const QString &key)
{
    const TestEntry *entry = Catalogue::byKey(key);
    if (!entry || m_session.isClient())
        return;
    m_prepareTest = [](MapTestWindow *w) { w->setStudyMode(); };
    m_launcher.launch(*entry);
    m_prepareTest = nullptr;
    if (testWindow() && testWindow()->mode() == MapTestWindow::Mode::Study) {
        QString title = entry->titleText();
        if (title.startsWith(QStringLiteral("Test: ")))
            title = title.mid(6);
        m_session.setTestTitle(QStringLiteral("Nauka: ") + title);
        setPanel(1, QStringLiteral("Nauka: ") + title);
    }
}

void MainWindow::rememberAnswers(const QString &pupil, const QList<JudgedAnswer> &answers)
{
    QStringList messages;
    MissedItems::remember(ProgramDir::writablePath(), pupil, answers, QDateTime::currentDateTime(), &messages);
    for (const QString &m : messages)
        Msg::warning(QStringLiteral("Orbivo: Powtórki"), m);
}

void MainWindow::fillReviewMenu(QMenu *menu)
{
    menu->clear();
    if (m_settings.users.isEmpty()) {
        menu->addAction(QStringLiteral("Brak zarejestrowanych uczniów (Ustawienia, Użytkownicy)"))->setEnabled(false);
        return;
    }
    for (const QString &pupil : std::as_const(m_settings.users)) {
        QMenu *sub = menu->addMenu(pupil);
        connect(sub, &QMenu::aboutToShow, this, [this, sub, pupil] {
            sub->clear();
            MissedItems items(pupil);
            MissedItems::LoadReport report;
            items.load(ProgramDir::writablePath(), &report);
            if (report.damaged) {
                sub->addAction(report.message)->setEnabled(false);
                // Told in a box as well, once the menu has closed.
                const QString text = report.message;
                QTimer::singleShot(0, this, [text] { Msg::warning(QStringLiteral("Orbivo: Powtórki"), text); });
            }
            const QStringList maps = items.maps();
            if (maps.isEmpty() && !report.damaged)
                sub->addAction(QStringLiteral("Nic do powtórki"))->setEnabled(false);
            for (const QString &map : maps) {
                const QList<MissedItem> round = items.forReview(map);
                const TestEntry *entry = Catalogue::byKey(round.value(0).test);
                QString caption = entry ? QString::fromUtf8(entry->item).trimmed() : map;
                caption += QStringLiteral("  (%1 do powtórki)").arg(round.size());
                sub->addAction(caption, this, [this, pupil, map] { startReview(pupil, map); });
            }
        });
    }
}

void MainWindow::startReview(const QString &pupil, const QString &map)
{
    if (m_session.isClient() || testWindow())
        return;
    MissedItems items(pupil);
    MissedItems::LoadReport report;
    if (!items.load(ProgramDir::writablePath(), &report)) {
        Msg::warning(QStringLiteral("Orbivo: Powtórki"), report.message);
        return;
    }
    TestData data;
    QList<Practice::Origin> origins;
    TestFileSet files;
    QString problem;
    if (!Practice::fromMissed(items.forReview(map), &data, &origins, &files, &problem)) {
        Msg::info(QStringLiteral("Orbivo: Powtórki"), problem);
        return;
    }
    m_session.stopSeries();
    m_session.setTestTitle(QStringLiteral("Powtórka: ") + pupil);
    beginLaunch(QStringLiteral("Powtórka błędnych odpowiedzi"), QString());
    m_prepareTest = [data, origins, map, pupil](MapTestWindow *w) {
        w->setPracticeRound(data, origins, map);
        w->setPracticePupil(pupil);
    };
    openTestWindow(files);
    m_prepareTest = nullptr;
}
