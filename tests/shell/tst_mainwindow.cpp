#include "doubles.h"

#include "platform/programdir.h"
#include "shell/app.h"
#include "shell/catalogue.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTimer>
#include <QtTest>

namespace {
// Every item that any command state touches, with its state after start-up.
const QStringList TestModeOff = {"Zamknij1", "zamknij2", "esty1", "n_test", "Nowytest1", "ToolButton5",
                                 "wyniki2", "Filtrujwyniki1", "f_wyniki2"};
const QStringList TestModeOn = {"Zamknij_MDI", "Zamknij_MDI2"};
const QStringList ClientLockOff = {"Plik1", "esty1", "Opcje1", "Ustawienia1", "Pomoc1", "Sprawdz_sie",
                                   "reset2", "Jakie_miasto", "n_test", "Wylosuj_test", "wylusuj_miasto",
                                   "ToolButton5", "f_wyniki2", "ToolButton7", "ToolButton10", "ust",
                                   "usery2", "jaka_r", "reset1", "ToolButton6", "Zamknij_MDI", "zamknij2"};

QStringList enabledOf(TForm1 *f, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names) {
        QAction *a = f->action(n);
        if (!a)
            return {QStringLiteral("missing control ") + n};
        if (a->isEnabled())
            out << n;
    }
    return out;
}

void shipAll(const TestEnvironment &env, const TestEntry &e)
{
    env.touch(QString::fromUtf8(e.config));
    env.touch(QString::fromUtf8(e.description));
    env.touch(QString::fromUtf8(e.picture));
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void menusAndToolbarInOrder();
    void commandStatesSetExactlyTheirItems();
    void closeRules();
    void everyTestLaunches();
    void serverCodesAreContiguous();
    void missingFileFailurePaths_data();
    void missingFileFailurePaths();
    void restart_data();
    void restart();
    void companionsAndTheirMessages_data();
    void companionsAndTheirMessages();
    void deleteResults();
    void startupReadsSkinsAndDate();
    void unavailableWizardOnlyAnswersThePupilsCommand();
};

void TestMainWindow::menusAndToolbarInOrder()
{
    TestEnvironment env;
    PermanentWindows windows;
    QStringList menus;
    for (QAction *a : Form1->menuBar()->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Plik", "Testy", "Sprawdź", "Opcje", "Ustawienia", "Pomoc"}));

    QToolBar *bar = Form1->findChild<QToolBar *>("ToolBar1");
    QStringList buttons;
    for (QAction *a : bar->actions())
        buttons << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    QCOMPARE(buttons.join(' '),
             QStringLiteral("n_test Wylosuj_test | wylusuj_miasto | ToolButton5 f_wyniki2 | ToolButton7 "
                            "ToolButton10 ust | usery2 legenda2 | jaka_r | reset1 | ToolButton6 Info2 "
                            "pomoc_menu pomoc2 | Zamknij_MDI | zamknij2"));

    // The "Testy" menu: wizard, draw, the regions in order with their items, then the series.
    QStringList testy;
    for (QAction *a : Form1->menu("esty1")->actions())
        testy << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(testy.join(','), QStringLiteral("Kreator testów,Wylosuj Test...,|,Polska,Europa,Azja,Ameryka północna,"
                                             "Ameryka południowa,Australia,Afryka,Antarktyda,Świat,Różne pytania,|,"
                                             "Wszystko o..."));
    QMenu *polska = Form1->menu("esty1")->actions().at(3)->menu();
    QStringList items;
    for (QAction *a : polska->actions())
        items << a->text();
    QCOMPARE(items.at(4), QStringLiteral("Państwa sąsiadujące ")); // trailing blank kept
    QCOMPARE(items.size(), 8);
    QCOMPARE(Form1->action("Wyspynawiecie1")->text(), QStringLiteral("Wyspy "));
    QCOMPARE(Form1->action("druk_wyniki2")->isEnabled(), false);
    QCOMPARE(Form1->action("Zamknij_MDI")->toolTip(), QStringLiteral("Zamknij aktywne, podrzędne okno"));
}

void TestMainWindow::commandStatesSetExactlyTheirItems()
{
    TestEnvironment env;
    PermanentWindows windows;
    TForm1 *f = Form1;
    QStringList all = TestModeOff + TestModeOn + ClientLockOff + QStringList{"legenda2", "Info2", "pomoc_menu", "pomoc2", "Wylosuj"};
    all.removeDuplicates();

    QCOMPARE(enabledOf(f, TestModeOn), QStringList());
    f->testMode();
    QCOMPARE(enabledOf(f, TestModeOff), QStringList());
    QCOMPARE(enabledOf(f, TestModeOn), TestModeOn);
    QVERIFY(f->action("Wylosuj_test")->isEnabled()); // a second test can still be drawn
    QVERIFY(!f->backgroundShown());

    f->Label1->setText("Test: x");
    f->idleState();
    QCOMPARE(enabledOf(f, TestModeOff), TestModeOff);
    QCOMPARE(enabledOf(f, TestModeOn), QStringList());
    QCOMPARE(f->Label1->text(), QString());
    QCOMPARE(f->panelText(1), QStringLiteral("Test: Oczekiwanie..."));
    QVERIFY(f->backgroundShown());

    f->clientLock();
    QCOMPARE(enabledOf(f, ClientLockOff), QStringList());
    QCOMPARE(enabledOf(f, {"legenda2", "Info2", "pomoc_menu", "pomoc2"}),
             (QStringList{"legenda2", "Info2", "pomoc_menu", "pomoc2"}));
    QCOMPARE(f->panelText(2), QStringLiteral("Tryb: Klient-Server"));

    // Not nested: idle state after the lock enables its own items only.
    f->idleState();
    QCOMPARE(enabledOf(f, {"Plik1", "reset2", "Wylosuj_test", "ust"}), QStringList());
    QCOMPARE(enabledOf(f, {"esty1", "zamknij2"}), (QStringList{"esty1", "zamknij2"}));
    f->testMode();
    QVERIFY(f->action("Zamknij_MDI")->isEnabled());
}

void TestMainWindow::closeRules()
{
    TestEnvironment env;
    PermanentWindows windows;
    TForm1 *f = Form1;

    f->clientMode = 1;
    QVERIFY(!f->canClose());
    f->Zamknij1Click();
    QCOMPARE(env.shell.ended, 0);
    QVERIFY(env.dialogs.calls.isEmpty());

    f->clientMode = 0;
    auto *child = new QWidget;
    f->addChild(child);
    f->Zamknij1Click();
    QCOMPARE(env.shell.ended, 0);
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo"));
    QVERIFY(env.dialogs.last().text.startsWith("Nie można zamknąć teraz programu, ponieważ jesteś"));
    QVERIFY(env.dialogs.last().text.contains("okno podrzędne.\r\nJeżeli chcesz zakończyć program:"));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(!f->backgroundShown());

    QVERIFY(!f->close()); // the system close request follows the same rules
    f->setWindowTitle("x");
    f->Zamknij_MDIClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(f->windowTitle(), TForm1::Caption);
    QVERIFY(!f->hasChildWindow());
    f->Zamknij1Click();
    QCOMPARE(env.shell.ended, 1);
}

void TestMainWindow::everyTestLaunches()
{
    TestEnvironment env;
    PermanentWindows windows;
    for (const TestEntry &e : Catalogue::tests())
        shipAll(env, e);
    Form1->settings.wizardAtStart = 0; // a closing test window would open the wizard
    for (const TestEntry &e : Catalogue::tests()) {
        Form1->seriesRunning = 1;
        QVERIFY(Form1->launchByKey(e.keyText()));
        QCOMPARE(Form1->Label1->text(), QString::fromUtf8(e.title));
        QCOMPARE(Form1->panelText(1), QString::fromUtf8(e.panelText));
        QCOMPARE(Form1->currentConfig, QString::fromUtf8(e.config));
        QCOMPARE(Form1->currentDescription, QString::fromUtf8(e.description));
        QCOMPARE(Form1->currentPicture, QString::fromUtf8(e.picture));
        QCOMPARE(Form1->seriesRunning, 0);
        QVERIFY(!Form1->action("esty1")->isEnabled());
        QCOMPARE(Form1->mdi->subWindowList().size(), 1);
        QCOMPARE(Form1->mdi->subWindowList().first()->widget()->windowTitle(), QStringLiteral("Test geograficzny"));
        Form1->Zamknij_MDIClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(env.dialogs.calls.isEmpty());
    QCOMPARE(Catalogue::byKey("Europa_rzeki")->panelText, "Test: Ruropa - Rzeki i Jeziora");
}

void TestMainWindow::serverCodesAreContiguous()
{
    QList<int> codes;
    for (const TestEntry &e : Catalogue::tests())
        codes << e.code;
    for (const SeriesMenuEntry &s : Catalogue::series())
        codes << s.code;
    QCOMPARE(codes.size(), 56);
    for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(codes.at(i), 10 + i);
    QCOMPARE(QString::fromUtf8(Catalogue::byCode(44)->noticeTitle), QStringLiteral("Różne - Flagi państw Cz. 1"));
    QCOMPARE(QString::fromUtf8(Catalogue::byCode(48)->noticeTitle), QStringLiteral("Różne - Wyśokosci gór"));
}

void TestMainWindow::missingFileFailurePaths_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("missing"); // 0 configuration, 1 description, 2 picture
    QTest::addColumn<bool>("client");
    QTest::addColumn<QString>("message"); // empty: no box
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("idle");
    QTest::addColumn<int>("reason");

    const QString conf = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego";
    const QString desc = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia opisu";
    const QString pic = "Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia tego testu";
    QTest::newRow("P picture") << "E_morza" << 2 << false << pic << false << true << 11;
    QTest::newRow("P client config") << "E_morza" << 0 << true << conf << false << true << 11;
    QTest::newRow("R description") << "miasta_polski" << 1 << false << desc << false << true << 8;
    QTest::newRow("C local config") << "polwyspy_europy" << 0 << false << conf << false << true << 11;
    QTest::newRow("C client config") << "polwyspy_europy" << 0 << true << conf << true << false << 11;
    QTest::newRow("C client description") << "polwyspy_europy" << 1 << true << desc << false << true << 11;
    QTest::newRow("S local") << "GryEuropy1" << 0 << false << conf << false << true << 11;
    QTest::newRow("S client config") << "GryEuropy1" << 0 << true << QString() << true << false << 8;
    QTest::newRow("S client picture") << "GryEuropy1" << 2 << true << QString() << true << false << 8;
}

void TestMainWindow::missingFileFailurePaths()
{
    QFETCH(QString, key);
    QFETCH(int, missing);
    QFETCH(bool, client);
    QFETCH(QString, message);
    QFETCH(bool, reported);
    QFETCH(bool, idle);
    QFETCH(int, reason);

    TestEnvironment env;
    PermanentWindows windows;
    RecordingLink link;
    Form1->link = &link;
    Form1->clientMode = client ? 1 : 0;
    Form1->pupilName = "Uczen7";
    const TestEntry *e = Catalogue::byKey(key);
    const QString files[3] = {QString::fromUtf8(e->config), QString::fromUtf8(e->description),
                              QString::fromUtf8(e->picture)};
    for (int i = 0; i < 3; ++i) {
        if (i != missing)
            env.touch(files[i]);
    }
    Form1->launchByKey(key);

    QCOMPARE(Form1->mdi->subWindowList().size(), 0);
    QVERIFY(!laduj->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    if (message.isEmpty()) {
        QVERIFY(env.dialogs.calls.isEmpty());
    } else {
        QCOMPARE(env.dialogs.calls.size(), 1);
        QCOMPARE(env.dialogs.last().caption, QStringLiteral("Orbivo: Brak pliku"));
        QCOMPARE(env.dialogs.last().text, message);
        QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Information);
    }
    if (reported)
        QCOMPARE(link.lines, QStringList{"9UzytkownikUczen7 " + QString::fromUtf8(e->title) + " brakuje pliku konfiguracyjnego"});
    else
        QVERIFY(link.lines.isEmpty());
    QCOMPARE(Form1->action("esty1")->isEnabled(), idle);
    QCOMPARE(Form1->Timer1->isActive(), !idle);
    QCOMPARE(Form1->disconnectReason, reason);
    QCOMPARE(Form1->currentConfig, files[0]); // the names of the failed entry stay
    Form1->link = nullptr;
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
    if (executablePresent)
        env.touch(exe);
    env.dialogs.answers << (answerYes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    Form1->action("reset1")->trigger();

    QCOMPARE(env.dialogs.calls.first().caption, QStringLiteral("Orbivo: Reset..."));
    QCOMPARE(env.dialogs.calls.first().text, QStringLiteral("Czy napewno chcesz zresetować serwer Orbivo?"));
    QCOMPARE(env.dialogs.calls.first().icon, Dialogs::Icon::Warning);
    if (!answerYes) {
        QVERIFY(env.shell.started.isEmpty());
        QCOMPARE(env.shell.ended, 0);
    } else if (executablePresent) {
        QCOMPARE(env.shell.started.size(), 1);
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
    QTest::addColumn<bool>("program");
    QTest::newRow("help") << "pomoc_menu" << "Pocz.chm" << "BŁĄD: Nie mogę odszukać programu Pomocy na Twoim dysku" << false;
    QTest::newRow("hardlook") << "Info2" << Shell::executableName("Hardlook")
                              << "BŁĄD: Nie mogę odszukać programu Hardlook.exe na Twoin dysku" << true;
    QTest::newRow("licence") << "Licencja1" << "CZYTAJTO.txt" << "Brak pliku Licencji na Twoim dysku" << false;
}

void TestMainWindow::companionsAndTheirMessages()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, missingText);
    QFETCH(bool, program);
    TestEnvironment env;
    PermanentWindows windows;
    Form1->action(command)->trigger();
    QCOMPARE(env.dialogs.texts(), QStringList{missingText});
    QVERIFY(env.shell.opened.isEmpty() && env.shell.started.isEmpty());

    env.dialogs.clear();
    env.touch(file);
    Form1->action(command)->trigger();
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
    Form1->usun_wynikiClick();
    QCOMPARE(env.dialogs.texts(), QStringList{"Nie znaleziono żadnych wyników testów na Twoim dysku"});

    env.writeLines("Wyniki.ovw", {"a", "b", "c", "d", "e", "f", "g"});
    env.dialogs.clear();
    env.dialogs.answers << Dialogs::Answer::No;
    Form1->usun_wynikiClick();
    QVERIFY(QFile::exists(env.path("Wyniki.ovw")));

    env.dialogs.clear();
    Form1->usun_wynikiClick();
    QVERIFY(!QFile::exists(env.path("Wyniki.ovw")));
    QCOMPARE(env.dialogs.texts(), (QStringList{"Czy napewno chcesz usunąć wszystkie wyniki testów?",
                                               "Plik z wynikami został usunięty z powodzeniem"}));
}

void TestMainWindow::startupReadsSkinsAndDate()
{
    TestEnvironment env;
    {
        PermanentWindows windows;
        QVERIFY(!Form1->toolbarTransparent());
        QCOMPARE(Form1->disconnectReason, 11);
        QCOMPARE(Form1->panelText(0), TForm1::Caption);
        QCOMPARE(Form1->panelText(2), QStringLiteral("Tryb: Lokalny"));
        Form1->FormActivate();
        QVERIFY(Form1->panelText(3).startsWith("Data: ["));
        QVERIFY(Form1->panelText(3).endsWith("]"));
    }
    env.touch("skins.DAT");
    PermanentWindows windows;
    QVERIFY(Form1->toolbarTransparent());
}

void TestMainWindow::unavailableWizardOnlyAnswersThePupilsCommand()
{
    TestEnvironment env;
    PermanentWindows windows;
    Form1->Nowytest1Click(); // as a closing test window calls it
    QVERIFY(env.dialogs.calls.isEmpty());
    Form1->action("n_test")->trigger();
    QCOMPARE(env.dialogs.calls.size(), 1);
    QVERIFY(Form1->action("esty1")->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
