// The main window's commands: one table of the commands with their designer names, the menus
// and the toolbar built from it, and the command states applied from CommandState.

#include "shell/mainwindow.h"

#include "quiz/catalogue.h"
#include "shell/commandstates.h"
#include "game/guessplacegame.h"
#include "extras/aboutwindow.h"
#include "extras/addresslink.h"
#include "extras/helpfile.h"
#include "extras/legenddialog.h"
#include "extras/screenresolutiondialog.h"
#include "extras/textwindow.h"
#include "extras/writetoauthordialog.h"
#include "common/author.h"
#include "shell/growin.h"
#include "shell/loadingwindow.h"
#include "net/classroomclient.h"
#include "owntests/owntestarchive.h"
#include "owntests/owntesteditor.h"
#include "owntests/owntestlibrary.h"
#include "net/clientconfig.h"
#include "net/clientserversettingsdialog.h"
#include "net/logindialog.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "quiz/maptestwindow.h"
#include "quiz/series.h"
#include "results/progresswindow.h"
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
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QShortcut>

namespace {

const QString ResultsFileName = QStringLiteral("Wyniki.ovw");

void notYetAvailable()
{
    Msg::info(QStringLiteral("Orbivo"),
              QStringLiteral("Ta funkcja nie jest jeszcze dostępna w tej wersji programu."));
}


const QString Separator = QStringLiteral("-");

QIcon commandIcon(const QString &name)
{
    const QString path = QStringLiteral(":/img/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}


// The commands of the main window. A command reached both from a menu and from the toolbar is
// one action: its menu item and its toolbar button keep their own designer names, the item
// shows the caption, the button the hint, and both the button's picture.
struct Command
{
    MainCommand id;
    const char *item;   // designer name of the menu item; null: toolbar only
    const char *button; // designer name of the toolbar button; null: menu only
    const char *caption;
    const char *hint;
    void (MainWindow::*run)(); // null: the wizard, asked for by the pupil
};

const Command Commands[] = {
    {MainCommand::Results, "wyniki2", "ToolButton5", "Wyniki testów", "Wyniki testów", &MainWindow::showResults},
    {MainCommand::Filter, "Filtrujwyniki1", "f_wyniki2", "Filtruj wyniki testów  [F6]", "Filtruj wyniki testów", &MainWindow::filterResults},
    {MainCommand::Print, "druk_wyniki2", nullptr, "Drukuj wyniki testów  [Ctrl + P]", nullptr, &MainWindow::printResults},
    {MainCommand::DeleteResults, "usun_wyniki", nullptr, "Usuń wyniki testów  [Ctrl + U]", nullptr, &MainWindow::deleteResults},
    {MainCommand::CloseChild, "Zamknij_MDI2", "Zamknij_MDI", "Zamknij aktywne okno  [Esc]", "Zamknij aktywne, podrzędne okno",
     &MainWindow::closeActiveChild},
    {MainCommand::Quit, "Zamknij1", "zamknij2", "Zamknij program Orbivo  [Alt + F4]", "Zakończ program Orbivo", &MainWindow::quit},
    {MainCommand::Wizard, "Nowytest1", "n_test", "Kreator testów", "Kreator testów", nullptr},
    {MainCommand::Draw, "Wylosuj", "Wylosuj_test", "Wylosuj Test...", "Wylosuj test...", &MainWindow::drawTest},
    {MainCommand::GuessPlace, "Jakie_miasto", "wylusuj_miasto", "Co to za miejsce na ziemi", "Odgadnij. Co to za miejsce?",
     &MainWindow::guessPlace},
    {MainCommand::LiveScore, "co_wynik_pokaz", "jaka_r", "W teście Wszystko o... Pokazuj  aktualny wynik: NIE",
     "W teście Wszystko o... Pokazuj  aktualny wynik: TAK", &MainWindow::toggleLiveScore},
    {MainCommand::Hardlook, "komputer_info", "Info2", "Info o Twoim komputerze", "Informacje o Twoim komputerze", &MainWindow::openHardlook},
    {MainCommand::Resolution, "rozdzielczosc", nullptr, "Zmień rozdzielczość ekranu", nullptr, &MainWindow::screenResolution},
    {MainCommand::Restart, "reset2", "reset1", "Zresetuj Orbivo", "Zresetuj Orbivo", &MainWindow::restart},
    {MainCommand::OwnTestEditor, "edytor_testow", nullptr, "Edytor własnych testów...", nullptr, &MainWindow::openOwnTestEditor},
    {MainCommand::Settings, "ustawienia_pr", "ust", "Ustawienia programu  [F7]", "Ustawienia programu", &MainWindow::openSettings},
    {MainCommand::ClientServer, "Architektura_KS", "ToolButton10", "Architektura Klient-Server  [F8]", "Architektura Klient-Server",
     &MainWindow::clientServerSettings},
    {MainCommand::CheckFiles, "czy_dobry_test", "ToolButton7", "Sprawdź pliki konfiguracyjne tesów", "Sprawdź pliki testów",
     &MainWindow::checkTestFiles},
    {MainCommand::Users, "usery", "usery2", "Użytkownicy  [F9]", "Użytkownicy programu", &MainWindow::openUsers},
    {MainCommand::Legend, "Legenda1", "legenda2", "Legenda  [F2]", "Legenda", &MainWindow::showLegend},
    {MainCommand::Help, "Pomoc3", "pomoc_menu", "Pomoc  [F1]", "Pomoc", &MainWindow::openHelp},
    {MainCommand::WebPage, "OdwiedstronWWW1", nullptr, "Odwiedź stronę WWW", nullptr, &MainWindow::visitWebPage},
    {MainCommand::WriteToAuthor, "napisz", "ToolButton6", "Napisz do autora", "Napisz do autora", &MainWindow::writeToAuthor},
    {MainCommand::Licence, "Licencja1", nullptr, "Licencja", nullptr, &MainWindow::openLicence},
    {MainCommand::About, "Oprogramie1", "pomoc2", "O programie", "O programie", &MainWindow::about},
    {MainCommand::Progress, "postepy", nullptr, "Postępy uczniów  [F11]", nullptr, &MainWindow::showProgress},
};

// The menus in order: designer name, caption, items ("-" a separator). The "Testy" menu is
// built from the catalogue.
struct MenuLayout
{
    MainCommand id;
    const char *name;
    const char *caption;
    QStringList items;
};

const QList<MenuLayout> &menuLayout()
{
    static const QList<MenuLayout> layout = {
        {MainCommand::FileMenu, "Plik1", "Plik", {"wyniki2", "Filtrujwyniki1", "druk_wyniki2", "usun_wyniki", "-", "Zamknij_MDI2", "Zamknij1"}},
        {MainCommand::TestsMenu, "esty1", "Testy", {"Nowytest1", "Wylosuj"}},
        {MainCommand::CheckMenu, "Sprawdz_sie", "Sprawdź", {"Jakie_miasto", "-", "postepy"}},
        {MainCommand::OptionsMenu, "Opcje1", "Opcje", {"co_wynik_pokaz", "komputer_info", "rozdzielczosc", "-", "edytor_testow", "-", "reset2"}},
        {MainCommand::SettingsMenu, "Ustawienia1", "Ustawienia", {"ustawienia_pr", "Architektura_KS", "czy_dobry_test", "usery"}},
        {MainCommand::HelpMenu, "Pomoc1", "Pomoc", {"Legenda1", "Pomoc3", "-", "OdwiedstronWWW1", "napisz", "Licencja1", "-", "Oprogramie1"}},
    };
    return layout;
}

const QStringList ToolbarLayout = {
    "n_test", "Wylosuj_test", "-", "wylusuj_miasto", "-", "ToolButton5", "f_wyniki2", "-", "ToolButton7",
    "ToolButton10", "ust", "-", "usery2", "legenda2", "-", "jaka_r", "-", "reset1", "-", "ToolButton6", "Info2",
    "pomoc_menu", "pomoc2", "-", "Zamknij_MDI", "-", "zamknij2"};

} // namespace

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

    // The function keys that the captions name ("Pomoc  [F1]") run their command while the
    // main window is active, exactly when the command is enabled. A test window takes its own
    // keys first (it accepts them before any shortcut of the main window).
    static const QRegularExpression namedKey(QStringLiteral("\\[(F[0-9]+)\\]$"));
    for (QAction *a : actions()) {
        const QRegularExpressionMatch m = namedKey.match(a->text());
        if (!m.hasMatch())
            continue;
        auto *key = new QShortcut(QKeySequence(m.captured(1)), this);
        key->setObjectName(a->objectName() + QStringLiteral("_key"));
        key->setContext(Qt::WindowShortcut);
        key->setEnabled(a->isEnabled());
        connect(a, &QAction::enabledChanged, key, &QShortcut::setEnabled);
        connect(key, &QShortcut::activated, a, &QAction::trigger);
    }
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
        // The teacher's own tests of "Własne testy", listed afresh each time the menu opens.
        QMenu *own = m->addMenu(commandIcon(QStringLiteral("testy")), OwnTestLibrary::FolderName);
        own->setObjectName(QStringLiteral("Wlasne_testy"));
        connect(own, &QMenu::aboutToShow, this, [this, own] { fillOwnTestsMenu(own); });
        fillOwnTestsMenu(own);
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

void MainWindow::updateCommands()
{
    for (const Command &c : Commands) {
        if (QAction *a = command(QString::fromUtf8(c.item ? c.item : c.button)))
            a->setEnabled(m_commands.available(c.id));
    }
    for (const MenuLayout &layout : menuLayout()) {
        if (QMenu *m = menu(QString::fromUtf8(layout.name)))
            m->menuAction()->setEnabled(m_commands.available(layout.id));
    }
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
    main->setViewerOpen(true);
    auto *viewer = new ResultsViewer;
    QObject::connect(viewer, &ResultsViewer::filterRequested, main, &MainWindow::filterResults, Qt::QueuedConnection);
    QObject::connect(viewer, &ResultsViewer::closed, main, [main] {
        // A test window still open (the filter was asked for from a test) keeps test mode.
        if (!main->testWindow())
            main->session().setLock(Session::Lock::Idle);
        main->setViewerOpen(false);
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
    connect(filter, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted)
            showResultsViewer(this);
    }, Qt::SingleShotConnection);
    filter->open();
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
    Msg::yesNo(caption, QStringLiteral("Czy napewno chcesz usunąć wszystkie wyniki testów?"), this, [caption] {
        if (ResultsFile::removeAll())
            Msg::info(caption, QStringLiteral("Plik z wynikami został usunięty z powodzeniem"));
        else
            Msg::error(caption, QStringLiteral("Nie udało się usunąć pliku z wynikami testów: ") + ResultsFileName);
    });
}

void MainWindow::openWizard()
{
    TestWizard *wizard = m_windows.wizard;
    if (!wizard)
        return;
    GrowIn::run(wizard, QSize(TestWizard::DesignedWidth, TestWizard::DesignedHeight), 40);
    m_commands.wizardOpen = true;
    updateCommands();
}

void MainWindow::drawTest()
{
    auto *dialog = new RandomDrawWindow(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RandomDrawWindow::testRequested, this, [this](const QString &key) { m_launcher.launchByKey(key); });
    connect(dialog, &RandomDrawWindow::seriesRequested, this, [this](int number) { m_launcher.launchSeries(number); });
    dialog->open();
}

void MainWindow::showProgress()
{
    ProgressWindow::openLocal(this);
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
    HelpFile::open(QStringLiteral("BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku"), this);
}

void MainWindow::openLicence()
{
    // The licence is shown in a window of the program, whatever the system opens text with.
    const QString name = QStringLiteral("CZYTAJTO.txt");
    if (!ProgramDir::exists(name) || !TextWindow::showFile(QStringLiteral("Licencja"), ProgramDir::file(name), this))
        Msg::plain(QStringLiteral("Brak pliku Licencji na Twoim dysku"));
}

void MainWindow::visitWebPage()
{
    AddressLink::open(Author::WebPage.toString(), this);
}

void MainWindow::screenResolution()
{
    auto *dialog = new ScreenResolutionDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::restart()
{
    Msg::yesNo(QStringLiteral("Orbivo: Reset..."), QStringLiteral("Czy napewno chcesz zresetować serwer Orbivo?"), this,
               [] {
                   QString missing;
                   if (!Shell::restartOrbivo(&missing))
                       Msg::plain(missing);
               });
}

void MainWindow::openSettings()
{
    if (m_windows.settings)
        m_windows.settings->open();
}

void MainWindow::clientServerSettings()
{
    if (m_windows.clientSettings)
        m_windows.clientSettings->open();
}

void MainWindow::checkTestFiles()
{
    auto *dialog = new TestFileChecker(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TestFileChecker::writeToAuthorRequested, this, &MainWindow::writeToAuthorAbout);
    dialog->open();
}

void MainWindow::fillOwnTestsMenu(QMenu *menu)
{
    menu->clear();
    const QList<OwnTestLibrary::Entry> entries = OwnTestLibrary::list();
    bool any = false;
    for (const OwnTestLibrary::Entry &e : entries) {
        if (!e.ok) {
            // A damaged test is named, with what is wrong, and cannot be started.
            QAction *a = menu->addAction(QStringLiteral("%1 (uszkodzony)").arg(QFileInfo(e.folder).fileName()));
            a->setEnabled(false);
            a->setToolTip(e.problem);
            a->setStatusTip(e.problem);
            continue;
        }
        any = true;
        QAction *a = menu->addAction(e.title);
        const QString key = OwnTestLibrary::catalogueKey(e.folder);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { m_launcher.launchByKey(key); });
    }
    if (entries.isEmpty() || !any)
        menu->addAction(QStringLiteral("(brak własnych testów)"))->setEnabled(false);
    menu->setToolTipsVisible(true);
    menu->addSeparator();
    QAction *import = menu->addAction(QStringLiteral("Importuj test z pliku..."));
    import->setObjectName(QStringLiteral("importuj_test"));
    import->setEnabled(!m_session.isClient());
    connect(import, &QAction::triggered, this, &MainWindow::importOwnTest);
}

void MainWindow::openOwnTestEditor()
{
    if (m_session.isClient())
        return;
    if (!m_ownTestEditor) {
        auto *editor = new OwnTestEditor(m_settings, this);
        m_ownTestEditor = editor;
    }
    m_ownTestEditor->show();
    m_ownTestEditor->raise();
    m_ownTestEditor->activateWindow();
}

void MainWindow::importOwnTest()
{
    if (m_session.isClient())
        return;
    Dialogs::get().openFile(QStringLiteral("Importuj test"), QStringLiteral("Test Orbivo (*.orbivo-test)|*.orbivo-test"),
                            QString(), this, [](const QString &path) { importOwnTestFrom(path); });
}

void MainWindow::importOwnTestFrom(const QString &path)
{
    if (path.isEmpty())
        return;
    OwnTestArchive::Imported imported;
    QString error;
    if (!OwnTestArchive::importFrom(path, OwnTestArchive::Existing::Refuse, &imported, &error)) {
        Msg::warning(QStringLiteral("Orbivo: Własny test"), error);
        return;
    }
    Msg::info(QStringLiteral("Orbivo: Własny test"),
              imported.alreadyThere ? QStringLiteral("Test „%1” już jest wśród Twoich testów.").arg(imported.title)
                                    : QStringLiteral("Zaimportowano test „%1”.").arg(imported.title));
}

void MainWindow::openUsers()
{
    auto *users = new UsersDialog(m_settings, this);
    users->setAttribute(Qt::WA_DeleteOnClose);
    users->open();
}

void MainWindow::showLegend()
{
    auto *legend = new LegendDialog(this);
    legend->setAttribute(Qt::WA_DeleteOnClose);
    legend->open();
}

void MainWindow::writeToAuthor()
{
    if (m_windows.mail)
        m_windows.mail->open();
}

void MainWindow::writeToAuthorAbout(const QString &subject, const QString &body)
{
    // The write-to-author window, opened with this subject and the body as the start of its
    // message.
    if (!m_windows.mail)
        return;
    m_windows.mail->prefillProblemReport(body);
    m_windows.mail->subjectEdit->setText(subject);
    m_windows.mail->open();
}

void MainWindow::about()
{
    if (!m_windows.about)
        return;
    GrowIn::run(m_windows.about, QSize(AboutWindow::DesignedWidth, AboutWindow::DesignedHeight), 30);
    m_windows.about->raise();
    m_windows.about->activateWindow();
}
