// The test creator wizard inside the program: its pages and their steps, topic and series
// starts with their failure paths, the draw page, activation, closing and the window's shape.
#include "doubles.h"

#include "quiz/catalogue.h"
#include "quiz/series.h"
#include "selection/drawrangebox.h"
#include "selection/testwizard.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/loadingwindow.h"
#include "shell/mainwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Puts the three files a catalogue entry names in the test's environment, so that a start of that
// entry gets past the check for missing files. Leave one out and the start fails with a message
// instead, which is how the missing-picture test works: it touches the configuration and the
// description itself and does not call this.
void ship(const TestEnvironment &env, const TestEntry &e)
{
    env.touch(e.files().config);
    env.touch(e.files().description);
    env.touch(e.files().picture);
}

// The wizard as the pupil finds it: opened by the main window's command, on its start page.
struct OpenWizard
{
    // Declared before the windows on purpose: members are built in this order and destroyed in
    // reverse, so the environment is there before the first window is made and outlives the last
    // one.
    TestEnvironment env;
    PermanentWindows windows;
    OpenWizard()
    {
        settings().setOpensWizardAtStart(false); // a closing test window would open the wizard again
        mainWindow()->show();
        mainWindow()->command("n_test")->trigger();
    }
    // Asks for the wizard anew at each call instead of keeping a pointer, so the struct holds
    // nothing that could go stale.
    TestWizard *w() const { return wizard(); }
    // Reaches a page the way a pupil does, through the start list, without knowing which row
    // belongs to it: rows are tried from 0 until next() lands on the wanted page. Antarctica, for
    // instance, sits in row 7 and takes eight tries. The matching row stays selected afterwards.
    // Row 12 asks for the game and hides the wizard, but the rows of the pages come before it, so
    // a search for an existing page stops earlier.
    void goTo(TestWizard::Page page)
    {
        w()->pages->setCurrentIndex(TestWizard::Start);
        for (int i = 0; i < w()->startList->count(); ++i) {
            w()->startList->setCurrentRow(i);
            w()->next();
            if (w()->currentPage() == page)
                return;
            // A wrong page is left again before the next row is tried, so that next() once more
            // acts on the start list.
            w()->pages->setCurrentIndex(TestWizard::Start);
        }
        // QFAIL records the failure and returns from goTo() alone; the calling test runs on. A
        // caller that cannot go on with the wrong page has to compare currentPage() itself.
        QFAIL("no start list item leads to the page");
    }
    // Closes the running test's window, if there is one, and makes sure it is really gone before
    // the caller goes on.
    void closeTest()
    {
        if (QMdiSubWindow *sub = mainWindow()->activeChild())
            sub->close();
        // An object handed to deleteLater() lives until its DeferredDelete event is handled, which
        // may not happen while a test function is still running. The null receiver means the
        // events of all objects are delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// The tests share no members. Each run, and each data row, makes its own OpenWizard, except the
// last test, which needs the wizard to appear without the menu command. They mostly call the
// wizard's slots and timer ticks directly, so that nothing depends on real waiting, and read the
// results from the session, the main window and the recorded dialogs.
class TestTestWizard : public QObject
{
    Q_OBJECT
private slots:
    void startListLeadsToThePages_data();
    void startListLeadsToThePages();
    void nextWaitsForAChoiceAndTakesEnter();
    void gameItemAsksForTheGameAndHides();
    void topicButtonsCoverTheCatalogueOnce();
    void everyChoiceIsWhollyInView();
    void topicStartsTheChosenTest_data();
    void topicStartsTheChosenTest();
    void topicWithAMissingPictureStaysOnThePage();
    void topicFailureInClientModeReportsNothing();
    void seriesStartsOrIsRefused();
    void seriesShowsTheStartersTexts_data();
    void seriesShowsTheStartersTexts();
    void choicesLastAndActivationReturnsToTheStart();
    void ownMessageBoxIsNoReturnToTheWizard();
    void drawPageLoadsAndHides();
    void drawnTitleGrowsWhite();
    void escapeClosesAndForgetsTheDrawnTitle();
    void closingDuringATestKeepsTheTestMode();
    void windowIsRoundedAfterActivation();
    void atStartTheWizardStaysOnTop();
};

// One row for each start list item that leads to a page. The position in the list below is also
// the row to select, so the order here must follow the start list. The thirteenth item has no
// entry, as it opens no page.
void TestTestWizard::startListLeadsToThePages_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    // Pairs of the page's object name and its heading. The headings are compared exactly, so the
    // blank at the end of the North America one counts.
    const QList<QPair<QString, QString>> pages = {
        {"Polska", "Karta: POLSKA"}, {"Europa", "Karta: EUROPA"}, {"Azja", "Karta: AZJA"},
        {"Ameryki", "Karta: AMERYKA PÓŁNOCNA "}, {"Ameryka_pd", "Karta: AMERYKA POŁUDNIOWA"},
        {"Afryka", "Karta: AFRYKA"}, {"Australia", "Karta: AUSTRALIA"}, {"Antarktyda", "Karta: ANTARKTYDA"},
        {"Swiat", "Karta: ŚWIAT"}, {"Rozne", "Karta: RÓŻNE TESTY"}, {"Wszystkie_testy", "Karta: WSZYSTKO O..."},
        {"Random_laduj", ""}};
    for (int i = 0; i < pages.size(); ++i)
        QTest::newRow(qPrintable(pages.at(i).first)) << i << pages.at(i).first << pages.at(i).second;
}

void TestTestWizard::startListLeadsToThePages()
{
    QFETCH(int, row);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    OpenWizard o;
    // Twelve pages and the game item.
    QCOMPARE(o.w()->startList->count(), 13);
    o.w()->startList->setCurrentRow(row);
    o.w()->nextButton->click();
    QCOMPARE(o.w()->pages->currentWidget()->objectName(), page);
    auto *label = o.w()->pages->currentWidget()->findChild<QLabel *>("heading");
    // The draw page's expected heading is empty. A page without such a label yields a null
    // QString, which compares equal to an empty one, so the same line serves both kinds of page.
    QCOMPARE(label ? label->text() : QString(), heading);
    // Every page but the start page goes back and loads.
    auto *back = o.w()->pages->currentWidget()->findChild<QPushButton *>(row == 0 ? "pol_cofnij" : "cofnij_" + page);
    // The button's name is made from the page's, such as cofnij_Europa for row 1; row 0 alone uses
    // a name of its own. A wrong name gives a null pointer, which must be caught here before the
    // text is read.
    QVERIFY(back);
    QCOMPARE(back->text(), QStringLiteral("<< Cofnij"));
    QVERIFY(o.w()->loadButton(o.w()->currentPage()));
    QCOMPARE(o.w()->loadButton(o.w()->currentPage())->text(), QStringLiteral("ZAŁADUJ TEST"));
}

void TestTestWizard::nextWaitsForAChoiceAndTakesEnter()
{
    OpenWizard o;
    QVERIFY(!o.w()->nextButton->isEnabled());
    QCOMPARE(o.w()->nextButton->text(), QStringLiteral("Dalej >>"));
    o.w()->next(); // nothing chosen: nothing happens
    QCOMPARE(o.w()->currentPage(), TestWizard::Start);

    o.w()->startList->setCurrentRow(1);
    QVERIFY(o.w()->nextButton->isEnabled());
    // The key goes to the list itself, not to the button, so this covers Enter pressed right after
    // choosing a row.
    QTest::keyClick(o.w()->startList, Qt::Key_Return);
    QCOMPARE(o.w()->currentPage(), TestWizard::Europe);
    o.w()->back();
    QVERIFY(o.w()->nextButton->isEnabled()); // nothing disables it again

    // The list's pop-up item does the same.
    o.w()->startList->setCurrentRow(7);
    auto *popup = o.w()->startList->findChild<QAction *>("Dalej1");
    QVERIFY(popup);
    popup->trigger();
    QCOMPARE(o.w()->currentPage(), TestWizard::Antarctica);
}

void TestTestWizard::gameItemAsksForTheGameAndHides()
{
    // Row 12 is the last of the 13 items and the only one that sends a signal instead of turning
    // to a page. The spy has to be connected before next(), since a signal sent earlier would not
    // be recorded.
    OpenWizard o;
    QSignalSpy game(o.w(), &TestWizard::gameRequested);
    o.w()->startList->setCurrentRow(12);
    QCOMPARE(o.w()->startList->currentItem()->text().trimmed(), QStringLiteral("SPRAWDŹ CO TO ZA MIEJSCE NA ZIEMI"));
    o.w()->next();
    QCOMPARE(game.size(), 1);
    QVERIFY(!o.w()->isVisible());
}

void TestTestWizard::topicButtonsCoverTheCatalogueOnce()
{
    // Each topic button starts a catalogue test of its own; together they are all of them.
    OpenWizard o;
    QSignalSpy topics(o.w(), &TestWizard::topicRequested);
    int buttons = 0;
    // Relies on the enumerators from Poland to SouthAmerica being consecutive and covering just
    // the topic pages. A new topic page has to be placed inside this range, or its buttons go
    // uncounted.
    for (int p = TestWizard::Poland; p <= TestWizard::SouthAmerica; ++p) {
        const QList<QAbstractButton *> choices = o.w()->choices(TestWizard::Page(p));
        QVERIFY(choices.first()->isChecked()); // the first is chosen at start
        for (QAbstractButton *b : choices) {
            b->click();
            // The page is not turned to first: choices() and loadButton() take the page as an
            // argument. No files are put in place either, because what matters is the key sent
            // with topicRequested, not a test window opening.
            o.w()->loadButton(TestWizard::Page(p))->click();
            ++buttons;
        }
    }
    // Three checks together prove the one-to-one match: as many buttons as tests, each key known
    // to the catalogue, and as many different keys as tests. If two buttons sent the same key, the
    // set would end up one short although the button count was right.
    QCOMPARE(buttons, Catalogue::tests().size());
    QSet<QString> keys;
    for (const QList<QVariant> &call : topics) {
        QVERIFY(Catalogue::byKey(call.at(0).toString()));
        keys.insert(call.at(0).toString());
    }
    QCOMPARE(keys.size(), Catalogue::tests().size());
}

// However many tests a region has, each choice of its page shows whole once scrolled to: inside
// the window's rounded shape, apart from the others, its caption at full height and not cut off.
void TestTestWizard::everyChoiceIsWhollyInView()
{
    OpenWizard o;
    // The window may reach its size only after some events have been handled, so this waits for
    // it. The mask taken below is made for the size the window has at that moment.
    QTRY_COMPARE(o.w()->size(), QSize(TestWizard::DesignedWidth, TestWizard::DesignedHeight));
    o.w()->activated();
    // Runs the timer's step by hand, so the shape is there without waiting for the interval.
    o.w()->shapeTick();
    const QRegion shape = o.w()->mask();
    for (int p = TestWizard::Poland; p <= TestWizard::SouthAmerica; ++p) {
        o.goTo(TestWizard::Page(p));
        // goTo() cannot stop this test when it fails, so the page is checked again before its
        // widgets are looked up.
        QCOMPARE(int(o.w()->currentPage()), p);
        auto *scroll = o.w()->pages->currentWidget()->findChild<QScrollArea *>(QStringLiteral("choicesScroll"));
        QVERIFY(scroll);
        QRegion taken;
        for (QAbstractButton *b : o.w()->choices(TestWizard::Page(p))) {
            const QString what = QString::number(p) + QStringLiteral(": ") + b->text();
            // Margins of 0 scroll just far enough to bring the button into view, which is the
            // tightest case for the checks that follow.
            scroll->ensureWidgetVisible(b, 0, 0);
            const QRect r(b->mapTo(o.w(), QPoint(0, 0)), b->size());
            QVERIFY2(b->isVisible(), qPrintable(what));
            QVERIFY2(shape.contains(r), qPrintable(what));
            // The visible region is what remains after the scroll area has clipped the button. If
            // it equals the full rectangle, no edge is cut off.
            QVERIFY2(b->visibleRegion() == QRegion(b->rect()), qPrintable(what));
            QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(what));
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(what));
            // The position relative to the parent does not change when the page is scrolled,
            // unlike the one in the window. Buttons looked at under different scroll positions can
            // therefore still be compared for overlap.
            const QRect inPage(b->pos(), b->size());
            QVERIFY2(!taken.intersects(inPage), qPrintable(what));
            taken += inPage;
        }
        // The seed's pages, at most eight tests, show all their choices without scrolling.
        if (o.w()->choices(TestWizard::Page(p)).size() <= 8)
            QVERIFY(!scroll->verticalScrollBar()->isVisible());
    }
}

// Each row names a page, a radio button on it, the catalogue key the button must start and the
// text expected in the main window's panel. The page travels as an int and is cast back in the
// test.
void TestTestWizard::topicStartsTheChosenTest_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("panel");
    QTest::newRow("Poland's cities: the wizard's own panel text")
        << int(TestWizard::Poland) << "pol_miasta" << "miasta_polski" << "Test: Polska - Najwieksze miasta";
    QTest::newRow("Europe's rivers: the title, not the catalogue's panel text")
        << int(TestWizard::Europe) << "Eu_rzeki" << "Europa_rzeki" << "Test: Europa - Rzeki i Jeziora";
    QTest::newRow("ocean currents") << int(TestWizard::World) << "swait_prady" << "prady_swiat"
                                    << "Test: Świat - Prądy morskie";
    QTest::newRow("flags 1") << int(TestWizard::Various) << "rozne_flagi" << "Flagi" << "Test: Różne - Flagi państw";
}

void TestTestWizard::topicStartsTheChosenTest()
{
    QFETCH(int, page);
    QFETCH(QString, button);
    QFETCH(QString, key);
    QFETCH(QString, panel);
    OpenWizard o;
    const TestEntry *e = Catalogue::byKey(key);
    ship(o.env, *e);
    // A series is already running when the topic is chosen. Starting a single test has to end it,
    // which the check of series().running below confirms; without this line that check would prove
    // nothing.
    session().startSeries(3, 73);
    o.goTo(TestWizard::Page(page));
    o.w()->findChild<QRadioButton *>(button)->click();
    o.w()->loadButton(TestWizard::Page(page))->click();

    QCOMPARE(session().lock(), Session::Lock::Test);
    QCOMPARE(session().testTitle(), e->titleText());
    QCOMPARE(mainWindow()->titleLabel->text(), e->titleText());
    // The label and the session show the catalogue's title, while the panel text comes from the
    // data row, because the wizard's wording may differ from the catalogue's.
    QCOMPARE(mainWindow()->panelText(1), panel);
    QVERIFY(!session().series().running);
    QVERIFY(mainWindow()->testWindow());
    QVERIFY(!mainWindow()->backgroundShown());
    QVERIFY(!o.w()->isVisible());
    QVERIFY(o.env.dialogs.calls.isEmpty());
    // The test window is closed while the main window and the environment still exist; both go
    // when o leaves the scope.
    o.closeTest();
}

void TestTestWizard::topicWithAMissingPictureStaysOnThePage()
{
    OpenWizard o;
    const TestEntry *e = Catalogue::byKey("Polska_krainy");
    // Two of the three files are there, so the check gets as far as the picture and the message
    // names the photo rather than the configuration file.
    o.env.touch(e->files().config);
    o.env.touch(e->files().description);
    o.goTo(TestWizard::Poland);
    // Opening the wizard by its command has disabled this one. Checking that first gives meaning
    // to the later check that the failed start enables it again.
    QVERIFY(!mainWindow()->command("Nowytest1")->isEnabled());
    o.w()->findChild<QRadioButton *>("pol_krainy")->click();
    o.w()->loadButton(TestWizard::Poland)->click();

    QCOMPARE(o.env.dialogs.calls.size(), 1);
    QCOMPARE(o.env.dialogs.last().caption, QStringLiteral("Orbivo: Brak pliku"));
    QCOMPARE(o.env.dialogs.last().text,
             QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku zdjęcia tego testu"));
    QCOMPARE(o.env.dialogs.last().icon, Dialogs::Icon::Information);
    QCOMPARE(session().lock(), Session::Lock::Idle);
    QVERIFY(mainWindow()->command("Nowytest1")->isEnabled());
    QVERIFY(!loadingWindow()->isVisible());
    QVERIFY(!mainWindow()->testWindow());
    // The wizard stays open on the same page with the same choice, so the pupil can pick another
    // test at once.
    QVERIFY(o.w()->isVisible());
    QCOMPARE(o.w()->currentPage(), TestWizard::Poland);
    QVERIFY(o.w()->findChild<QRadioButton *>("pol_krainy")->isChecked());
}

void TestTestWizard::topicFailureInClientModeReportsNothing()
{
    // Europe's mountains report a missing file to the server when the menu starts them; the
    // wizard only shows the message.
    OpenWizard o;
    // Made after o and therefore destroyed before it. The session keeps a pointer to it, which is
    // why the link is set back to null at the end, while the object still exists.
    RecordingLink link;
    session().setLink(&link);
    session().setMode(Session::Mode::Client);
    o.goTo(TestWizard::Europe);
    o.w()->findChild<QRadioButton *>("E_gory")->click();
    o.w()->loadButton(TestWizard::Europe)->click();
    // No file was put in place, so the configuration file is the one reported. Comparing the whole
    // list also proves that there was just one message.
    QCOMPARE(o.env.dialogs.texts(),
             QStringList{"Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego"});
    QVERIFY(link.lines.isEmpty());
    QCOMPARE(session().disconnectReason(), Session::DisconnectReason::NotConnected);
    QCOMPARE(session().lock(), Session::Lock::Idle);
    QVERIFY(o.w()->isVisible());
    session().setLink(nullptr);
    session().setMode(Session::Mode::Local);
}

void TestTestWizard::seriesStartsOrIsRefused()
{
    OpenWizard o;
    // Files for series 2, Europe, alone. Poland's series, which is chosen when the page opens,
    // lacks its own, so one test covers both the refusal and the start.
    for (const QString &f : Series::requiredFiles(2))
        o.env.touch(f);
    o.goTo(TestWizard::AllAbout);
    const QList<QAbstractButton *> series = o.w()->choices(TestWizard::AllAbout);
    QCOMPARE(series.size(), 7);
    QCOMPARE(series.first()->objectName(), QStringLiteral("Wszystko_polska"));

    // Poland's files are missing: the warning, nothing starts, the wizard stays.
    o.w()->loadButton(TestWizard::AllAbout)->click();
    QCOMPARE(o.env.dialogs.calls.size(), 1);
    QCOMPARE(o.env.dialogs.last().caption, QStringLiteral("Orbivo-Brak plików..."));
    QCOMPARE(o.env.dialogs.last().text, QStringLiteral("Nie możesz rozwiązać tego tesu ponieważ brakuje plków "
                                                       "konfiguracyjnych tego tesu na Twoim dysku"));
    QCOMPARE(o.env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(o.w()->isVisible());
    QCOMPARE(o.w()->currentPage(), TestWizard::AllAbout);
    QVERIFY(!session().series().running);

    // Europe's are all there.
    o.w()->findChild<QRadioButton *>("wszystko_o_europie")->click();
    o.w()->loadButton(TestWizard::AllAbout)->click();
    // Still the one message from Poland's refusal: the start of Europe added none.
    QCOMPARE(o.env.dialogs.calls.size(), 1);
    QVERIFY(session().series().running);
    QCOMPARE(session().series().number, 2);
    QCOMPARE(session().series().total, 92);
    QCOMPARE(session().series().step, 1);
    // The title label holds the series name with the current step in brackets; the panel and the
    // window caption show just the part inside the brackets.
    QCOMPARE(mainWindow()->titleLabel->text(),
             QStringLiteral("Test: Wszystko o Europie [Obecny test (1) z (7): Europa - Góry]"));
    QCOMPARE(mainWindow()->panelText(1), QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    QCOMPARE(mainWindow()->caption(), QStringLiteral("Obecny test (1) z (7): Europa - Góry"));
    QVERIFY(!o.w()->isVisible());
    o.closeTest();
}

// A series started from the wizard's series page shows the wizard's texts for its first test,
// one started from the main menu the menu's; they differ for Asia and for the various terms.
void TestTestWizard::seriesShowsTheStartersTexts_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("series");
    QTest::addColumn<QString>("wizardLabel");
    QTest::addColumn<QString>("wizardStatus");
    QTest::addColumn<QString>("menuStatus");
    // The first step's title differs here: the wizard says "Góry i Szczyty", the menu "Góry". Both
    // count six steps.
    QTest::newRow("Asia") << "wszystko_o_azji" << 4
                          << "Test: Wszystko o Azji i Afryce [Obecny test (1) z (6): Azja - Góry i Szczyty]"
                          << "Obecny test (1) z (6): Azja - Góry i Szczyty"
                          << "Obecny test (1) z (6): Azja - Góry";
    // The title is the same in both; the count differs, 8 in the wizard's text and 5 in the
    // menu's.
    QTest::newRow("terms") << "Wszystko_rozne" << 7
                           << "Test: Wszystko o Różnych pojęciach [Obecny test (1) z (8): Różne - Wysokości gór]"
                           << "Obecny test (1) z (8): Różne - Wysokości gór"
                           << "Obecny test (1) z (5): Różne - Wysokości gór";
}

void TestTestWizard::seriesShowsTheStartersTexts()
{
    QFETCH(QString, button);
    QFETCH(int, series);
    QFETCH(QString, wizardLabel);
    QFETCH(QString, wizardStatus);
    QFETCH(QString, menuStatus);
    OpenWizard o;
    // One set of files serves both starts below, the wizard's and the menu's.
    for (const QString &f : Series::requiredFiles(series))
        o.env.touch(f);
    o.goTo(TestWizard::AllAbout);
    o.w()->findChild<QRadioButton *>(button)->click();
    o.w()->loadButton(TestWizard::AllAbout)->click();
    QVERIFY(session().series().running);
    QCOMPARE(session().series().number, series);
    QCOMPARE(mainWindow()->titleLabel->text(), wizardLabel);
    QCOMPARE(mainWindow()->panelText(1), wizardStatus);
    QCOMPARE(mainWindow()->caption(), wizardStatus);
    o.closeTest();
    // Ends the wizard's series, so that the next check of running can come true through the menu's
    // start alone.
    session().stopSeries();

    mainWindow()->launcher().launchSeries(series);
    QVERIFY(session().series().running);
    QCOMPARE(mainWindow()->panelText(1), menuStatus);
    // Started this way, the label shows the step's own title without the series name and brackets.
    // Steps are counted from 1.
    QCOMPARE(mainWindow()->titleLabel->text(), QString::fromUtf8(Series::step(series, 1)->title));
    o.closeTest();
}

void TestTestWizard::choicesLastAndActivationReturnsToTheStart()
{
    OpenWizard o;
    o.goTo(TestWizard::Africa);
    o.w()->findChild<QRadioButton *>("Afr_panstwa")->click();
    o.w()->back();
    QCOMPARE(o.w()->currentPage(), TestWizard::Start);
    o.goTo(TestWizard::Africa);
    QVERIFY(o.w()->findChild<QRadioButton *>("Afr_panstwa")->isChecked());

    // Another window of the program, then the wizard again: the start page.
    o.w()->activated();
    QCOMPARE(o.w()->currentPage(), TestWizard::Start);

    // Closed and opened again: the choice is still there.
    o.w()->closeWizard();
    mainWindow()->command("n_test")->trigger();
    QCOMPARE(o.w()->currentPage(), TestWizard::Start);
    o.goTo(TestWizard::Africa);
    QVERIFY(o.w()->findChild<QRadioButton *>("Afr_panstwa")->isChecked());
}

void TestTestWizard::ownMessageBoxIsNoReturnToTheWizard()
{
    // The message box of a failed start takes the focus and gives it back; the wizard stays
    // on its page. A real return from another window brings the start page.
    OpenWizard o;
    o.w()->activateWindow();
    QApplication::setActiveWindow(o.w());
    // The rest depends on real activation events. Without them the final check could not see a
    // return to the wizard, so the test is skipped rather than failed.
    if (!o.w()->isActiveWindow())
        QSKIP("this platform gives no window the focus");
    o.goTo(TestWizard::Asia);
    // Recorded dialogs open no window, so this hook plays the message box's part: it takes the
    // focus from the wizard while the message is up. The call after the load button gives it back.
    o.env.dialogs.onCall = [](const DialogCall &) { QApplication::setActiveWindow(mainWindow()); };
    o.w()->loadButton(TestWizard::Asia)->click();
    QApplication::setActiveWindow(o.w());
    QCOMPARE(o.env.dialogs.calls.size(), 1);
    QCOMPARE(o.w()->currentPage(), TestWizard::Asia);

    // The same change of focus with no message in between, so this time it counts as a return.
    QApplication::setActiveWindow(mainWindow());
    QApplication::setActiveWindow(o.w());
    QCOMPARE(o.w()->currentPage(), TestWizard::Start);
}

void TestTestWizard::drawPageLoadsAndHides()
{
    OpenWizard o;
    QSignalSpy tests(o.w(), &TestWizard::testRequested);
    QSignalSpy series(o.w(), &TestWizard::seriesRequested);
    o.goTo(TestWizard::Draw);
    QCOMPARE(o.w()->ranges->title(), QStringLiteral("Kateegorie losowania"));
    // Loading before anything was drawn gives a warning and leaves the wizard open; the draw has
    // to come first.
    o.w()->loadButton(TestWizard::Draw)->click();
    QCOMPARE(o.env.dialogs.texts(), QStringList{"NIe wykosowano jeszcze żadnego testu. Wciśnij przycisk: Losuj"});
    QCOMPARE(o.env.dialogs.last().caption, QStringLiteral("Zacznij losować"));
    QCOMPARE(o.env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(o.w()->isVisible());

    // The only title of the own selection: the drawn test starts (its files are missing, the
    // catalogue says so) and the wizard goes either way.
    o.w()->ranges->button(AllTests::Range::Chosen)->click();
    // With a single title selected the draw has one possible result, so a random choice can be
    // checked against a fixed text.
    o.w()->ranges->list->item(29)->setSelected(true);
    o.w()->findChild<QPushButton *>("losuj")->click();
    QCOMPARE(o.w()->drawnTitle->text(), QStringLiteral("Test: Antarktyda - Stacje badawcze"));
    o.w()->loadButton(TestWizard::Draw)->click();
    QCOMPARE(tests.size(), 1);
    QCOMPARE(tests.first().first().toString(), QStringLiteral("stacje_antarktyda"));
    QCOMPARE(o.env.dialogs.calls.size(), 2); // the catalogue's missing-file message
    QVERIFY(!o.w()->isVisible());

    // A series title starts its series.
    mainWindow()->command("n_test")->trigger();
    o.goTo(TestWizard::Draw);
    o.w()->ranges->button(AllTests::Range::Chosen)->click();
    // The last entry of the list is a series title, the one for series 7. Loading it sends
    // seriesRequested with that number instead of testRequested with a key.
    o.w()->ranges->list->item(o.w()->ranges->list->count() - 1)->setSelected(true);
    o.w()->drawTest();
    o.w()->loadButton(TestWizard::Draw)->click();
    QCOMPARE(series.size(), 1);
    QCOMPARE(series.first().first().toInt(), 7);
}

void TestTestWizard::drawnTitleGrowsWhite()
{
    OpenWizard o;
    o.goTo(TestWizard::Draw);
    o.w()->drawTest();
    QVERIFY(o.w()->titleTimer->isActive());
    QCOMPARE(o.w()->titleTimer->interval(), 100);
    QCOMPARE(o.w()->drawnTitle->font().pointSize(), 8);
    QList<int> sizes;
    // Ticks are made by hand until the timer stops. The limit of ten ends the loop even if it
    // never does, and the comparison then fails instead of the test hanging.
    while (o.w()->titleTimer->isActive() && sizes.size() < 10) {
        o.w()->titleTick();
        sizes << o.w()->drawnTitle->font().pointSize();
    }
    // From 8 points the title grows by 2 a tick: 10, 12, 14, 16, 18. The sixth tick leaves it at
    // 18 and stops the timer, hence the second 18.
    QCOMPARE(sizes, (QList<int>{10, 12, 14, 16, 18, 18}));
    QVERIFY(o.w()->drawnTitle->styleSheet().contains("white"));
    QVERIFY(o.w()->drawnTitle->font().bold());
}

void TestTestWizard::escapeClosesAndForgetsTheDrawnTitle()
{
    OpenWizard o;
    o.goTo(TestWizard::Draw);
    o.w()->drawTest();
    QVERIFY(o.w()->draw().hasDrawn());
    // The key goes to a button on the page rather than to the window, since that is where the
    // focus may be. It has to travel up to the wizard to close it.
    QTest::keyClick(o.w()->ranges->button(AllTests::Range::All), Qt::Key_Escape);
    QVERIFY(!o.w()->isVisible());
    QCOMPARE(o.w()->drawnTitle->text(), QStringLiteral("Jeszcze nie losowano testu"));
    QCOMPARE(session().lock(), Session::Lock::Idle);
    QVERIFY(mainWindow()->command("esty1")->isEnabled());
}

void TestTestWizard::closingDuringATestKeepsTheTestMode()
{
    // The wizard may stay open beside a running test; closing it must not unlock the main
    // window under the test.
    OpenWizard o;
    const TestEntry *e = Catalogue::byKey("miasta_polski");
    ship(o.env, *e);
    // Started by the launcher and not from a wizard page, so the test runs independently of the
    // wizard, which is then shown beside it.
    mainWindow()->launcher().launchByKey("miasta_polski");
    QCOMPARE(session().lock(), Session::Lock::Test);
    o.w()->show();
    o.w()->closeWizard();
    QCOMPARE(session().lock(), Session::Lock::Test);
    QVERIFY(!mainWindow()->command("esty1")->isEnabled());
    QVERIFY(!mainWindow()->command("zamknij2")->isEnabled());
    o.closeTest();
}

void TestTestWizard::windowIsRoundedAfterActivation()
{
    OpenWizard o;
    QTRY_COMPARE(o.w()->size(), QSize(TestWizard::DesignedWidth, TestWizard::DesignedHeight));
    o.w()->activated();
    QVERIFY(o.w()->shapeTimer->isActive());
    QCOMPARE(o.w()->shapeTimer->interval(), 500);
    o.w()->shapeTick();
    QVERIFY(!o.w()->shapeTimer->isActive());
    const QRect shape = o.w()->mask().boundingRect();
    // The shape leaves 25 pixels free at the left and top and about 15 at the right and bottom.
    // QRect's right() and bottom() are one less than left plus width and top plus height, so a
    // difference of 1 is allowed below.
    QCOMPARE(shape.topLeft(), QPoint(25, 25));
    QVERIFY(qAbs(shape.right() - (TestWizard::DesignedWidth - 15)) <= 1);
    QVERIFY(qAbs(shape.bottom() - (TestWizard::DesignedHeight - 15)) <= 1);
    // The point lies inside the bounding rectangle, which begins at 25, but outside the mask
    // itself; a plain rectangular mask would contain it.
    QVERIFY(!o.w()->mask().contains(QPoint(26, 26))); // the corner is rounded off
    // Every widget of every page lies inside the shape.
    for (QWidget *child : o.w()->findChildren<QWidget *>()) {
        // Hidden children are passed over, and so are those that are windows of their own, such as
        // pop-ups, whose place is not measured within the wizard.
        if (child->isVisible() && child->window() == o.w()) {
            const QRect r(child->mapTo(o.w(), QPoint(0, 0)), child->size());
            QVERIFY2(shape.contains(r), qPrintable(child->objectName()));
        }
    }
    // Hidden, it loses the shape until the next activation.
    o.w()->closeWizard();
    QVERIFY(o.w()->mask().isEmpty());
}

// The main window's start-up outside a classroom: answered at once, and the window is to show.
static bool firstShow()
{
    QList<bool> answers;
    mainWindow()->prepareFirstShow([&answers](bool show) { answers << show; });
    // True just for a single answer of true that arrived during the call. No answer yet, a false
    // one or a second one all give another list.
    return answers == QList<bool>{true};
}

void TestTestWizard::atStartTheWizardStaysOnTop()
{
    // Made by hand instead of through OpenWizard, whose constructor switches the setting off and
    // opens the wizard by the menu command.
    TestEnvironment env;
    PermanentWindows windows;
    settings().setOpensWizardAtStart(true);
    QVERIFY(firstShow());
    QVERIFY(wizard()->isVisible());
    QVERIFY(wizard()->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(wizard()->currentPage(), TestWizard::Start);
    QVERIFY(mainWindow()->command("Nowytest1")->isEnabled()); // shown without the opening command
    wizard()->closeWizard();

    // The second start runs on the same windows, so it also shows that the stay-on-top flag from
    // the first one is taken away again.
    settings().setOpensWizardAtStart(false);
    QVERIFY(firstShow());
    QVERIFY(!wizard()->isVisible());
    QVERIFY(!(wizard()->windowFlags() & Qt::WindowStaysOnTopHint));
}

QTEST_MAIN(TestTestWizard)
#include "tst_testwizard.moc"
