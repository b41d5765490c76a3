/*
 * Drives the real main window through its commands and checks what the user would see: menus,
 * enabled items, panel texts, message boxes and programs started. A test that needs the window
 * first makes a TestEnvironment, whose doubles record dialogs and shell calls, and then the
 * PermanentWindows, so the windows are gone before the environment is. Actions are found by object
 * name and triggered, or the session's lock and mode are changed and the window is expected to
 * follow. Session, settings, main window and wizard are reached through global accessors, so a
 * test sets up the state it depends on.
 */
#include "doubles.h"

#include "platform/programdir.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/resultdialog.h"
#include "selection/testwizard.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "quiz/catalogue.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QTimer>
#include "selection/testwizard.h"

#include <QtTest>

#include "results/progresswindow.h"

namespace {
// Every item that any command state touches, with its state after start-up.
const QStringList TestModeOff = {"Zamknij1", "zamknij2", "esty1", "n_test", "Nowytest1", "ToolButton5",
                                 "wyniki2", "Filtrujwyniki1", "f_wyniki2"};
// The reverse of the list above: disabled while idle and enabled in test mode.
const QStringList TestModeOn = {"Zamknij_MDI", "Zamknij_MDI2"};
// Overlaps both lists above: "esty1" and "zamknij2" are also taken by test mode, while
// "Zamknij_MDI" is given by it. The tests use these overlaps to tell one state's effect from
// another's.
const QStringList ClientLockOff = {"Plik1", "esty1", "Opcje1", "Ustawienia1", "Pomoc1", "Sprawdz_sie",
                                   "reset2", "Jakie_miasto", "n_test", "Wylosuj_test", "wylusuj_miasto",
                                   "ToolButton5", "f_wyniki2", "ToolButton7", "ToolButton10", "ust",
                                   "usery2", "jaka_r", "reset1", "ToolButton6", "Zamknij_MDI", "zamknij2",
                                   "postepy"};

// Keeps the order of the names asked for, so the result compares directly with the same list (all
// enabled) or with an empty one (none enabled).
QStringList enabledOf(MainWindow *f, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names) {
        QAction *a = f->command(n);
        // A misspelt or removed name gives a one-entry list that matches neither an empty list nor
        // a list of real names, so the comparison fails and prints the name instead of
        // dereferencing null.
        if (!a)
            return {QStringLiteral("missing control ") + n};
        if (a->isEnabled())
            out << n;
    }
    return out;
}

// Records the keys a widget receives.
class KeyRecorder : public QObject
{
public:
    QList<int> keys;
    // Only listens: the base class returns false, so the key still reaches the watched widget and
    // is handled as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent *>(event)->key();
        return QObject::eventFilter(watched, event);
    }
};

// Puts a test's three files in the program folder under their catalogue names, which is enough for
// the launcher to open it without a message.
void shipAll(const TestEnvironment &env, const TestEntry &e)
{
    env.touch(QString::fromUtf8(e.config));
    env.touch(QString::fromUtf8(e.description));
    env.touch(QString::fromUtf8(e.picture));
}
} // namespace

// Qt Test runs these slots in the order of declaration, and a slot with a _data partner once for
// each row, building its environment and windows afresh each time.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void menusAndToolbarInOrder();
    void commandStatesSetExactlyTheirItems();
    void closeRules();
    void everyTestLaunches();
    void serverCodesAreContiguous();
    void restart_data();
    void restart();
    void companionsAndTheirMessages_data();
    void companionsAndTheirMessages();
    void deleteResults();
    void startupReadsSkinsAndDate();
    void wizardCommandGrowsTheWizardAndLocksTheTestsMenu();
    void keysNamedInCaptions();
};

void TestMainWindow::menusAndToolbarInOrder()
{
    TestEnvironment env;
    PermanentWindows windows;
    QStringList menus;
    for (QAction *a : mainWindow()->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Plik", "Testy", "Sprawdź", "Opcje", "Ustawienia", "Pomoc"}));

    QToolBar *bar = mainWindow()->findChild<QToolBar *>("ToolBar1");
    QStringList buttons;
    // A toolbar button is named by the widget the toolbar made for the action, not by the action
    // itself. Separators have no name worth comparing and are written as a bar, so the grouping is
    // checked along with the order.
    for (QAction *a : bar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : bar->widgetForAction(a)->objectName());
    QCOMPARE(buttons.join(' '),
             QStringLiteral("n_test Wylosuj_test | wylusuj_miasto | ToolButton5 f_wyniki2 | ToolButton7 "
                            "ToolButton10 ust | usery2 legenda2 | jaka_r | reset1 | ToolButton6 Info2 "
                            "pomoc_menu pomoc2 | Zamknij_MDI | zamknij2"));

    // The "Testy" menu: wizard, draw, the regions in order with their items, then the series.
    QStringList testy;
    for (QAction *a : mainWindow()->menu("esty1")->actions())
        testy << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(testy.join(','), QStringLiteral("Kreator testów,Wylosuj Test...,|,Polska,Europa,Azja,Ameryka północna,"
                                             "Ameryka południowa,Australia,Afryka,Antarktyda,Świat,Różne pytania,Własne testy,|,"
                                             "Wszystko o...,|,Do powtórki"));
    // Position 3 follows from the list just checked: wizard, draw, separator, then the first
    // region.
    QMenu *polska = mainWindow()->menu("esty1")->actions().at(3)->menu();
    QStringList items;
    for (QAction *a : polska->actions())
        items << a->text();
    QCOMPARE(items.at(4), QStringLiteral("Państwa sąsiadujące ")); // trailing blank kept
    // the region's tests (the first catalogue's eight, then the ones added since), then the same
    // tests in the study mode
    const int polish = Catalogue::regions().at(0).keys.size();
    // The two extra entries are the study submenu, which is last, and one entry between it and the
    // tests.
    QCOMPARE(items.size(), polish + 2);
    for (int i = 0; i < polish; ++i) {
        const TestEntry *test = Catalogue::byKey(polska->actions().at(i)->objectName());
        QVERIFY2(test, qPrintable(items.at(i)));
        // Ties menu position to code: the first eight tests, at 0 to 7, must carry codes of the
        // first catalogue and those after them must not. A test added since therefore has to go
        // behind the eight, not among them.
        QCOMPARE(isSeedCode(test->code), i < 8);
    }
    QCOMPARE(items.last(), QStringLiteral("Nauka (mapa z odpowiedziami)"));
    QCOMPARE(polska->actions().last()->menu()->actions().size(), polish); // every test of the region
    QCOMPARE(mainWindow()->command("Wyspynawiecie1")->text(), QStringLiteral("Wyspy "));
    QCOMPARE(mainWindow()->command("druk_wyniki2")->isEnabled(), false);
    QCOMPARE(mainWindow()->command("Zamknij_MDI")->toolTip(), QStringLiteral("Zamknij aktywne, podrzędne okno"));

    // "Postępy uczniów" in "Sprawdź", with its key; it opens even before the first result.
    QStringList check;
    for (QAction *a : mainWindow()->menu("Sprawdz_sie")->actions())
        check << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(check, (QStringList{"Co to za miejsce na ziemi", "|", "Postępy uczniów  [F11]"}));
    auto *key = mainWindow()->findChild<QShortcut *>(QStringLiteral("postepy_key"));
    QVERIFY(key);
    QCOMPARE(key->key(), QKeySequence(Qt::Key_F11));
    // Emitted directly because a real key press would need the window shown and active. This
    // proves what the shortcut is connected to; real key presses are tried in keysNamedInCaptions.
    emit key->activated();
    auto *progress = mainWindow()->findChild<ProgressWindow *>();
    QVERIFY(progress);
    // The window was found as a child of the main window; deleting it here also takes it off its
    // parent's list, so it is not deleted a second time.
    delete progress;
}

void TestMainWindow::commandStatesSetExactlyTheirItems()
{
    TestEnvironment env;
    PermanentWindows windows;
    MainWindow *f = mainWindow();
    QStringList all = TestModeOff + TestModeOn + ClientLockOff + QStringList{"legenda2", "Info2", "pomoc_menu", "pomoc2", "Wylosuj"};
    all.removeDuplicates();

    // The starting point: without it, the check after the lock could pass on items that had been
    // enabled all along.
    QCOMPARE(enabledOf(f, TestModeOn), QStringList());
    session().setLock(Session::Lock::Test);
    QCOMPARE(enabledOf(f, TestModeOff), QStringList());
    QCOMPARE(enabledOf(f, TestModeOn), TestModeOn);
    QVERIFY(f->command("Wylosuj_test")->isEnabled()); // a second test can still be drawn
    QVERIFY(!f->backgroundShown());

    // Set before the change to idle so that there is a title to clear; the empty label below would
    // otherwise prove nothing.
    session().setTestTitle("Test: x");
    session().setLock(Session::Lock::Idle);
    QCOMPARE(enabledOf(f, TestModeOff), TestModeOff);
    QCOMPARE(enabledOf(f, TestModeOn), QStringList());
    QCOMPARE(f->titleLabel->text(), QString());
    QCOMPARE(f->panelText(1), QStringLiteral("Test: Oczekiwanie..."));
    QVERIFY(f->backgroundShown());

    session().setLock(Session::Lock::ClientLock);
    QCOMPARE(enabledOf(f, ClientLockOff), QStringList());
    QCOMPARE(enabledOf(f, {"legenda2", "Info2", "pomoc_menu", "pomoc2"}),
             (QStringList{"legenda2", "Info2", "pomoc_menu", "pomoc2"}));
    QCOMPARE(f->panelText(2), QStringLiteral("Tryb: Klient-Server"));

    // Not nested: idle state after the lock enables its own items only.
    session().setLock(Session::Lock::Idle);
    // These four are taken by the client lock but not by test mode, so going idle has no reason to
    // give them back. The two on the next line are in both lists and do return.
    QCOMPARE(enabledOf(f, {"Plik1", "reset2", "Wylosuj_test", "ust"}), QStringList());
    QCOMPARE(enabledOf(f, {"esty1", "zamknij2"}), (QStringList{"esty1", "zamknij2"}));
    // The client lock had disabled this item and idle left it so; entering test mode enables it by
    // itself, whatever came before.
    session().setLock(Session::Lock::Test);
    QVERIFY(f->command("Zamknij_MDI")->isEnabled());
}

void TestMainWindow::closeRules()
{
    TestEnvironment env;
    PermanentWindows windows;
    MainWindow *f = mainWindow();

    // A client refuses to quit silently: no program end and no message box, unlike the refusal for
    // an open child window below, which explains itself.
    session().setMode(Session::Mode::Client);
    QVERIFY(!f->canClose());
    f->quit();
    QCOMPARE(env.shell.ended, 0);
    QVERIFY(env.dialogs.calls.isEmpty());

    session().setMode(Session::Mode::Local);
    auto *child = new QWidget;
    f->addChild(child);
    f->quit();
    QCOMPARE(env.shell.ended, 0);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo"));
    QVERIFY(env.dialogs.last().text.startsWith("Nie można zamknąć teraz programu, ponieważ jesteś"));
    QVERIFY(env.dialogs.last().text.contains("okno podrzędne.\r\nJeżeli chcesz zakończyć program:"));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(!f->backgroundShown());

    QVERIFY(!f->close()); // the system close request follows the same rules
    // A title that differs from the caption, so that closing the child can be seen to restore it.
    f->setWindowTitle("x");
    f->closeActiveChild();
    // No event loop runs here, so objects released with deleteLater() would live on. Sending the
    // deferred deletions by hand finishes the closing before the title and the child count are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->windowTitle(), MainWindow::Caption);
    QVERIFY(!f->hasChildWindow());
    f->quit();
    QCOMPARE(env.shell.ended, 1);
}

void TestMainWindow::everyTestLaunches()
{
    TestEnvironment env;
    PermanentWindows windows;
    // All files are put in place before the first launch, so no launch in the loop can fail for
    // want of one.
    for (const TestEntry &e : Catalogue::tests())
        shipAll(env, e);
    settings().setOpensWizardAtStart(false); // a closing test window would open the wizard
    for (const TestEntry &e : Catalogue::tests()) {
        // Starts a series first so that the launch has one to stop; the check on running below
        // depends on it.
        session().startSeries(1, 97);
        QVERIFY(mainWindow()->launcher().launchByKey(e.keyText()));
        QCOMPARE(mainWindow()->titleLabel->text(), QString::fromUtf8(e.title));
        QCOMPARE(mainWindow()->panelText(1), QString::fromUtf8(e.panelText));
        QVERIFY(mainWindow()->testWindow());
        QCOMPARE(mainWindow()->testWindow()->files().config, QString::fromUtf8(e.config));
        QCOMPARE(mainWindow()->testWindow()->files().description, QString::fromUtf8(e.description));
        QCOMPARE(mainWindow()->testWindow()->files().picture, QString::fromUtf8(e.picture));
        QVERIFY(!session().series().running);
        QVERIFY(!mainWindow()->command("esty1")->isEnabled());
        // Exactly one sub-window also shows that the previous round's window is gone, which is why
        // each round ends by closing its window and flushing the deferred deletions.
        QCOMPARE(mainWindow()->mdi->subWindowList().size(), 1);
        QCOMPARE(mainWindow()->mdi->subWindowList().first()->widget()->windowTitle(), QStringLiteral("Test geograficzny"));
        mainWindow()->closeActiveChild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The recorded calls pile up over the whole loop, so one check at the end covers every launch.
    QVERIFY(env.dialogs.calls.isEmpty());
    // Pins the text exactly as the catalogue has it, spelling included. QCOMPARE compares the
    // characters of C strings, not their addresses.
    QCOMPARE(Catalogue::byKey("Europa_rzeki")->panelText, "Test: Ruropa - Rzeki i Jeziora");
}

void TestMainWindow::serverCodesAreContiguous()
{
    QList<int> codes;
    for (const TestEntry &e : Catalogue::tests())
        codes << e.code;
    for (const SeriesMenuEntry &s : Catalogue::series())
        codes << s.code;
    // The first catalogue's tests 10 to 58 and its series 59 to 65 in order; the tests added
    // since take the codes after those, so that all codes run without a gap.
    for (int i = 0; i < 49; ++i)
        QCOMPARE(Catalogue::tests().at(i).code, 10 + i);
    // Series codes follow position: index 0 is 59 and index 6 is 65. An eighth series would have
    // to take 66 and would then clash with any test already holding that code.
    for (int i = 0; i < Catalogue::series().size(); ++i)
        QCOMPARE(Catalogue::series().at(i).code, 59 + i);
    std::sort(codes.begin(), codes.end());
    // After sorting, position alone gives the expected code, so this finds duplicates as well as
    // gaps: 10, 11, 11 fails at index 2, where 12 is due, and 10, 11, 13 fails at the same place.
    for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(codes.at(i), 10 + i);
    QCOMPARE(QString::fromUtf8(Catalogue::byCode(44)->noticeTitle), QStringLiteral("Różne - Flagi państw Cz. 1"));
    QCOMPARE(QString::fromUtf8(Catalogue::byCode(48)->noticeTitle), QStringLiteral("Różne - Wyśokosci gór"));
}

void TestMainWindow::restart_data()
{
    QTest::addColumn<bool>("executablePresent");
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("yes, present") << true << true;
    QTest::newRow("yes, missing") << false << true;
    QTest::newRow("no") << true << false;
}

void TestMainWindow::restart()
{
    QFETCH(bool, executablePresent);
    QFETCH(bool, answerYes);
    TestEnvironment env;
    PermanentWindows windows;
    const QString exe = Shell::executableName("Orbivo");
    // The file only has to exist under the platform's executable name; starting it is recorded by
    // the shell double and nothing is run.
    if (executablePresent)
        env.touch(exe);
    // Queued before the trigger, because the command asks its question and acts on the answer
    // before trigger() returns.
    env.dialogs.answers << (answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    mainWindow()->command("reset1")->trigger();

    QCOMPARE(env.dialogs.calls.first().caption, QStringLiteral("Orbivo: Reset..."));
    QCOMPARE(env.dialogs.calls.first().text, QStringLiteral("Czy napewno chcesz zresetować serwer Orbivo?"));
    QCOMPARE(env.dialogs.calls.first().icon, Dialogs::Icon::Warning);
    if (!answerYes) {
        QVERIFY(env.shell.started.isEmpty());
        QCOMPARE(env.shell.ended, 0);
    } else if (executablePresent) {
        QCOMPARE(env.shell.started.size(), 1);
        // The companion is started by its full path in the program folder, and the program ends
        // itself only in this branch. When the executable is missing it reports that and keeps
        // running, so the user is not left with neither.
        QCOMPARE(env.shell.started.first().first, env.path(exe));
        QCOMPARE(env.shell.ended, 1);
    } else {
        QCOMPARE(env.dialogs.last().text, QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]"));
        QCOMPARE(env.shell.ended, 0);
    }
}

void TestMainWindow::companionsAndTheirMessages_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("missingText");
    // Tells which record of the shell double to look in: true for a program that is started, false
    // for a document that is opened.
    QTest::addColumn<bool>("program");
    QTest::newRow("help") << "pomoc_menu" << "Pocz.chm" << "BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku" << false;
    // The file name comes from executableName(), but the expected message names Hardlook.exe
    // literally, so the text is the same whatever name the platform gives the file.
    QTest::newRow("hardlook") << "Info2" << Shell::executableName("Hardlook")
                              << "BŁĄD: Nie mogę odszukać programu Hardlook.exe na Twoin dysku" << true;
}

void TestMainWindow::companionsAndTheirMessages()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, missingText);
    QFETCH(bool, program);
    TestEnvironment env;
    PermanentWindows windows;
    mainWindow()->command(command)->trigger();
    QCOMPARE(env.dialogs.texts(), QStringList{missingText});
    QVERIFY(env.shell.opened.isEmpty() && env.shell.started.isEmpty());

    // Drops the first message so that the empty list below speaks for the second trigger alone.
    // The same action now succeeds, which shows that the file is looked for at each trigger and
    // not once at start-up.
    env.dialogs.clear();
    env.touch(file);
    mainWindow()->command(command)->trigger();
    QVERIFY(env.dialogs.calls.isEmpty());
    if (program)
        QCOMPARE(env.shell.started.first().first, env.path(file));
    else
        QCOMPARE(env.shell.opened, QStringList{env.path(file)});
}

void TestMainWindow::deleteResults()
{
    TestEnvironment env;
    PermanentWindows windows;
    mainWindow()->deleteResults();
    QCOMPARE(env.dialogs.texts(), QStringList{"Nie znaleziono żadnych wyników testów na Twoim dysku"});

    env.writeLines("Wyniki.ovw", {"a", "b", "c", "d", "e", "f", "g"});
    env.dialogs.clear();
    // Answering No must leave the file alone, and the next call then finds it still there to
    // delete.
    env.dialogs.answers << Dialogs::Answer::No;
    mainWindow()->deleteResults();
    QVERIFY(QFile::exists(env.path("Wyniki.ovw")));

    env.dialogs.clear();
    mainWindow()->deleteResults();
    QVERIFY(!QFile::exists(env.path("Wyniki.ovw")));
    // Two messages in this order: the question first, then the confirmation once the file has
    // gone.
    QCOMPARE(env.dialogs.texts(), (QStringList{"Czy napewno chcesz usunąć wszystkie wyniki testów?",
                                               "Plik z wynikami został usunięty z powodzeniem"}));
}

void TestMainWindow::startupReadsSkinsAndDate()
{
    TestEnvironment env;
    {
        // The inner scope destroys the first set of windows before the skin file appears. The
        // file's effect is checked on windows built afterwards, since it is read at start-up.
        PermanentWindows windows;
        QVERIFY(!mainWindow()->toolbarTransparent());
        QCOMPARE(session().disconnectReason(), Session::DisconnectReason::NotConnected);
        QCOMPARE(mainWindow()->panelText(0), MainWindow::Caption);
        QCOMPARE(mainWindow()->panelText(2), QStringLiteral("Tryb: Lokalny"));
        // Refreshed by hand so that the panel is filled now. Only the frame around the date is
        // compared, as the date itself changes from day to day.
        mainWindow()->refreshDate();
        QVERIFY(mainWindow()->panelText(3).startsWith("Data: ["));
        QVERIFY(mainWindow()->panelText(3).endsWith("]"));
    }
    env.touch("skins.DAT");
    PermanentWindows windows;
    QVERIFY(mainWindow()->toolbarTransparent());
}

void TestMainWindow::wizardCommandGrowsTheWizardAndLocksTheTestsMenu()
{
    TestEnvironment env;
    PermanentWindows windows;
    mainWindow()->command("n_test")->trigger();
    QVERIFY(wizard()->isVisible());
    // The wizard grows to its full size over time, so the size is polled while events are
    // processed; a plain comparison right after the trigger could see it half grown.
    QTRY_COMPARE(wizard()->size(), QSize(TestWizard::DesignedWidth, TestWizard::DesignedHeight));
    for (const char *name : {"esty1", "n_test", "Nowytest1"})
        QVERIFY2(!mainWindow()->command(name)->isEnabled(), name);
    QVERIFY(env.dialogs.calls.isEmpty());
    // Closing the wizard gives the commands back.
    wizard()->closeWizard();
    QVERIFY(!wizard()->isVisible());
    QVERIFY(mainWindow()->command("esty1")->isEnabled());
}

// F1, F2, F6, F7, F8 and F9 run the commands whose captions name them, exactly when those are
// enabled; a test window's own keys go to the test window.
void TestMainWindow::keysNamedInCaptions()
{
    TestEnvironment env;
    PermanentWindows windows;
    MainWindow *main = mainWindow();
    settings().setOpensWizardAtStart(false);
    const QList<QPair<Qt::Key, QString>> keys = {{Qt::Key_F1, "Pomoc3"},         {Qt::Key_F2, "Legenda1"},
                                                 {Qt::Key_F6, "Filtrujwyniki1"}, {Qt::Key_F7, "ustawienia_pr"},
                                                 {Qt::Key_F8, "Architektura_KS"}, {Qt::Key_F9, "usery"}};
    // The commands are only counted here: their windows are the subject of other tests.
    QMap<QString, int> runs;
    for (const auto &k : keys) {
        QAction *a = main->command(k.second);
        // The caption has to end with the key's own name and a bracket, for instance "F1]", so the
        // key shown to the user and the key pressed below come from the same table row.
        QVERIFY(a->text().endsWith(QKeySequence(k.first).toString() + ']'));
        // Cuts the action off from the main window, so that pressing its key opens nothing; the
        // counter connected next is a separate connection to this test object.
        QObject::disconnect(a, &QAction::triggered, main, nullptr);
        connect(a, &QAction::triggered, this, [&runs, name = k.second] { ++runs[name]; });
    }
    main->show();
    QApplication::setActiveWindow(main);
    // Shortcuts are matched only in an active window, so sending the keys before activation would
    // count nothing.
    QVERIFY(QTest::qWaitForWindowActive(main));
    for (const auto &k : keys)
        QTest::keyClick(main, k.first);
    // Counted after all six keys have been sent, so a key that runs a second command also shows
    // up: that command would stand at 2.
    for (const auto &k : keys)
        QVERIFY2(runs.value(k.second) == 1, qPrintable(k.second));

    // A disabled command's key runs nothing and reaches the child window (the results viewer
    // takes F6 so in test mode).
    runs.clear();
    auto *child = new QWidget;
    child->setFocusPolicy(Qt::StrongFocus);
    KeyRecorder recorder;
    child->installEventFilter(&recorder);
    // Test mode disables "Filtrujwyniki1", so its F6 is free to reach the child, while
    // "ustawienia_pr" stays enabled and still answers F7 with the focus in the child.
    session().setLock(Session::Lock::Test);
    main->addChild(child);
    child->setFocus();
    QVERIFY(!main->command("Filtrujwyniki1")->isEnabled());
    QTest::keyClick(child, Qt::Key_F6);
    QCOMPARE(runs.value("Filtrujwyniki1"), 0);
    QCOMPARE(recorder.keys, QList<int>{Qt::Key_F6});
    QTest::keyClick(child, Qt::Key_F7);
    QCOMPARE(runs.value("ustawienia_pr"), 1);
    main->closeActiveChild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session().setLock(Session::Lock::Idle);

    // A test window takes F1 and F2 itself.
    runs.clear();
    const TestEntry &e = *Catalogue::byKey("miasta_polski");
    shipAll(env, e);
    QVERIFY(main->launcher().launchByKey(e.keyText()));
    MapTestWindow *test = main->testWindow();
    QVERIFY(test);
    // Only the main window's reaction is removed, so no help or legend opens; the spies below have
    // connections of their own and still count the signals.
    QObject::disconnect(test, &MapTestWindow::helpRequested, main, nullptr);
    QObject::disconnect(test, &MapTestWindow::legendRequested, main, nullptr);
    QSignalSpy help(test, &MapTestWindow::helpRequested);
    QSignalSpy legend(test, &MapTestWindow::legendRequested);
    test->activate();
    // The keys go to the widget that really has the focus, and it must lie inside the test window;
    // otherwise the presses would not show which of the two windows takes them first.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && test->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_F1);
    QTest::keyClick(focus, Qt::Key_F2);
    QCOMPARE(help.count(), 1);
    QCOMPARE(legend.count(), 1);
    // Only the counting lambdas insert into this map, so empty means that neither F1 nor F2 ran
    // any of the six commands on top of the test window's signal.
    QVERIFY(runs.isEmpty());
    QTest::keyClick(focus, Qt::Key_F9); // not a key of the test window
    QCOMPARE(runs.value("usery"), 1);
    main->closeActiveChild();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Widgets need a QApplication, which this macro creates before the slots run.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
