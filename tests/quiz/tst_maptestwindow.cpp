#include "doubles.h"
#include "testrun.h"

#include "platform/programdir.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "results/resultdialog.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "quiz/zoompolicy.h"
#include "quiz/misseditems.h"
#include "quiz/maptestwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QScrollBar>
#include <QtTest>
#include <functional>

namespace {

const QString Title = QStringLiteral("Test: Polska - Największe miasta");
const QStringList FiveConfig = {"5", "x", "10", "20", "200", "20", "10", "120", "200", "120", "100", "170"};
// Line order differs from marker order: the code decides where a name belongs.
const QStringList FiveNames = {"Warszawa11", "Łódź13", "Kraków12", "Wrocław14", "Poznań 15"};
// Marker k expects:
const QStringList Expected = {"", "Warszawa", "Kraków", "Łódź", "Wrocław", "Poznań "};

QColor background(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

bool lowered(const QLabel *l)
{
    return l->frameShape() == QFrame::Panel && l->frameShadow() == QFrame::Sunken;
}

using Result = ShownResult;

// The program with the test "Polska - Największe miasta" launched from the catalogue.
struct Launched
{
    TestEnvironment env;
    PermanentWindows windows;
    QPointer<MapTestWindow> w;

    Launched(const QStringList &config = FiveConfig, const QStringList &names = FiveNames,
             const QSize &picture = QSize(400, 300))
    {
        env.writeLines("PM.dat", config);
        env.writeLines("PM_o.dat", names);
        QImage map(picture, QImage::Format_RGB32);
        map.fill(QColor(90, 160, 90));
        map.save(env.path("Polska_miasta.jpg"), "JPEG");
        settings().setOpensWizardAtStart(false);
        settings().setRemovesPlacedNames(true);
        mainWindow()->show();
        mainWindow()->launcher().launchByKey("miasta_polski");
        const auto children = mainWindow()->mdi->subWindowList();
        if (!children.isEmpty())
            w = qobject_cast<MapTestWindow *>(children.first()->widget());
    }

    // The one-second load, without waiting for it.
    void load() { w->loadTick(); }

    // Index of the slot that shows a name.
    int slotOf(const QString &name) const
    {
        for (int k = 1; k <= MapTestWindow::Slots; ++k)
            if (w->nameSlots[k]->isVisible() && w->nameSlots[k]->text() == name)
                return k;
        return 0;
    }

    // Runs an action that may show the result window modally; records what the window holds
    // once it is shown, then closes it.
    Result result(const std::function<void()> &action, const std::function<void()> &whileShown = {})
    {
        return watchResult(action, whileShown);
    }

    // Lets the closed windows go, as the event loop would.
    static void settle() { settleWindows(); }

    // The main window is back in its idle state with no test window and no loading window.
    static bool idle() { return mainWindowIdle(); }
};

} // namespace

class TestTestWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowAsDesigned();
    void loadLaysOutMarkersAndShufflesNames();
    void oneMarkerTest();
    void longNamesReadWholeInTheNameColumn();
    void reloadStartsAfresh();
    void dropsUndoAndAutomaticFinish();
    void withoutNameRemovalTheCounterOnlyRunsDown();
    void dropsRefusedWhileTheResultIsShown();
    void valueDisplay();
    void resultCommandJudgesAgain();
    void gradeIconOnlyWhenTheFileExists();
    void closedFromTheResultWindow();
    void badTestFilesLeaveTheProgramIdle_data();
    void badTestFilesLeaveTheProgramIdle();
    void keys();
    void clientModeClosing();
    void mapFitsTheWindow_data();
    void mapFitsTheWindow();
    void zoomAndPan();
    void zoomAndPanWhileCarryingAName();
    void rightAnswersAfterTheResult();
    void keyboardAnsweringGivesTheSameOutcome();
    void studyModeShowsEveryAnswer();
    void mistakesShownThenPractised();
    void reviewOfRememberedMistakes();
};

void TestTestWindow::windowAsDesigned()
{
    Launched t;
    QVERIFY(t.w);
    QCOMPARE(t.w->windowTitle(), QStringLiteral("Test geograficzny"));
    QVERIFY(t.w->loadTimer->isActive());
    QCOMPARE(t.w->loadTimer->interval(), 1000);
    QVERIFY(t.w->loadTimer->isSingleShot());
    QVERIFY(!t.w->clock->isActive());

    QStringList tools;
    for (QAction *a : t.w->toolBar->actions())
        tools << (a->isSeparator() ? QStringLiteral("|") : a->objectName() + ":" + a->toolTip());
    QCOMPARE(tools.join(' '), QStringLiteral("| wynik_button:Wynik testu | inny_T_button:Załaduj inny test "
                                             "ten_sam_test_button:Załaduj ten sam test | "
                                             "ToolButton6:Cofnij ostatnie posunięcie | Zamknij_button:Przerwij test | "
                                             "rzeczywisty_rozmiar:Rzeczywisty rozmiar mapy  [Ctrl+0] "
                                             "powieksz:Powiększ mapę  [Ctrl++] pomniejsz:Pomniejsz mapę  [Ctrl+-] |"));
    // The right answers and the practice are read from their buttons in the names column, not
    // guessed from a picture; they show once there is something to show.
    QCOMPARE(t.w->namesPanel->answersButton->defaultAction(), t.w->answersAction);
    QCOMPARE(t.w->namesPanel->practiceButton->defaultAction(), t.w->practiceAction);
    for (QToolButton *b : {t.w->namesPanel->answersButton, t.w->namesPanel->practiceButton}) {
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        QVERIFY(b->isHidden());
    }
    QVERIFY(!t.w->undoAction->isEnabled());

    QStringList menu;
    for (QAction *a : t.w->popupMenu->actions())
        menu << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(menu, (QStringList{"Wynik testu  [F4]", "|", "Załaduj inny test  [F3]", "Zładuj ponownie ten test", "|",
                                "Cofnij wybór", "|", "Rzeczywisty rozmiar mapy", "Powiększ mapę  [Ctrl++]",
                                "Pomniejsz mapę  [Ctrl+-]", "Pokaż poprawne odpowiedzi", "Powtórz błędne", "|",
                                "Legenda  [F2]", "|", "Przerwij test  [F5]"}));
    QVERIFY(t.w->naturalSizeAction->isCheckable() && !t.w->naturalSizeAction->isChecked());
    QVERIFY(!t.w->answersAction->isEnabled()); // never before the result
    QVERIFY(!t.w->undoItem->isEnabled());

    QCOMPARE(t.w->namesLabel->text(), QStringLiteral("Dostępne nazwy"));
    QCOMPARE(t.w->resultButton->text(), QStringLiteral("Wynik testu"));
    QCOMPARE(t.w->resultButton->toolTip(), QStringLiteral("Wynik Twojego testu"));
    QCOMPARE(t.w->hint->text(), QStringLiteral("Wybrano:?"));
    QCOMPARE(t.w->hint->height(), 25);
    QVERIFY(t.w->hint->width() <= 480);
    for (int k = 1; k <= MapTestWindow::Slots; ++k) {
        // Every slot in the column, under the one before it, above the result button.
        const QRect slot = t.w->nameSlots[k]->geometry();
        QVERIFY(t.w->namesPanel->rect().contains(slot));
        QVERIFY(slot.width() >= 136 && slot.height() >= 13);
        if (k > 1)
            QVERIFY(slot.top() > t.w->nameSlots[k - 1]->geometry().bottom());
        QVERIFY(slot.bottom() < t.w->resultButton->geometry().top());
        QVERIFY(t.w->nameSlots[k]->isReadOnly());
        QCOMPARE(t.w->nameSlots[k]->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(t.w->markers[k]->isHidden());
        QCOMPARE(t.w->markers[k]->size(), QSize(129, 25));
        QCOMPARE(t.w->markers[k]->parentWidget(), t.w->mapScroll->widget()); // markers scroll with the map
    }
    // The names column takes the last 150 pixels of the main window's client area, whatever
    // the size of the main window.
    QCOMPARE(t.w->mapPanel->width(), mainWindow()->mdi->viewport()->width() - 150);
    QCOMPARE(t.w->namesPanel->geometry().right(), mainWindow()->mdi->viewport()->width() - 1);
}

void TestTestWindow::loadLaysOutMarkersAndShufflesNames()
{
    Launched t;
    t.load();
    QVERIFY(t.w);
    const int x[] = {0, 10, 200, 10, 200, 100};
    const int y[] = {0, 20, 20, 120, 120, 170};
    for (int k = 1; k <= 5; ++k) {
        QVERIFY(t.w->markers[k]->isVisible());
        QCOMPARE(t.w->markers[k]->pos(), QPoint(x[k], y[k]));
        QCOMPARE(t.w->markers[k]->text(), QString());
        QCOMPARE(background(t.w->markers[k]), QColor(0, 0, 255));
        QVERIFY(!lowered(t.w->markers[k]));
        QVERIFY(t.w->nameSlots[k]->isVisible());
    }
    for (int k = 6; k <= MapTestWindow::Slots; ++k) {
        QVERIFY(t.w->markers[k]->isHidden());
        QVERIFY(t.w->nameSlots[k]->isHidden());
    }
    QStringList shown;
    for (int k = 1; k <= 5; ++k)
        shown << t.w->nameSlots[k]->text();
    QCOMPARE(t.w->round().names(), (QStringList{"Warszawa", "Łódź", "Kraków", "Wrocław", "Poznań "}));
    QCOMPARE(shown, t.w->round().shuffled());
    shown.sort();
    QStringList names = t.w->round().names();
    names.sort();
    QCOMPARE(shown, names);

    QCOMPARE(t.w->mapScroll->widget()->size(), QSize(400, 300)); // the whole map scrolls at natural size
    QCOMPARE(t.w->mapImage->pixmap().size(), QSize(400, 300));
    QVERIFY(!loadingWindow()->isVisible());
    QCOMPARE(loadingWindow()->actionLabel->text(), QStringLiteral("Akcja: Ustawianie okien"));
    QVERIFY(t.w->clock->isActive());
    QVERIFY(t.w->resultButton->isEnabled());
    QCOMPARE(t.w->round().data().remainingDrops, 5);
    QCOMPARE(t.w->elapsed(), 0);
    // The hint panel's right edge sits at the scroll box's right edge, clear of the toolbar's
    // buttons (under the toolbar where they leave it too little room).
    QCOMPARE(t.w->hint->x() + t.w->hint->width(), t.w->mapScroll->width());
    for (QAction *a : t.w->toolBar->actions()) {
        QWidget *button = t.w->toolBar->widgetForAction(a);
        if (button && button->isVisible())
            QVERIFY2(!t.w->hint->geometry().intersects(QRect(button->mapTo(t.w, QPoint(0, 0)), button->size())),
                     qPrintable(a->objectName()));
    }
}

void TestTestWindow::oneMarkerTest()
{
    Launched t({"1", "x", "5", "5"}, {"Hel11"});
    t.load();
    QCOMPARE(t.w->round().shuffled(), QStringList{"Hel"});
    QCOMPARE(t.w->nameSlots[1]->text(), QStringLiteral("Hel"));
    QVERIFY(t.w->nameSlots[2]->isHidden());
}

void TestTestWindow::longNamesReadWholeInTheNameColumn()
{
    Launched t({"2", "x", "5", "5", "200", "5"}, {"Stacja Dobrowolskiego11", "Wyż. Krakowsko-Częstochowska12"});
    t.load();
    for (int k = 1; k <= 2; ++k) {
        NameSlot *slot = t.w->nameSlots[k];
        QVERIFY2(QFontMetrics(slot->font()).horizontalAdvance(slot->text()) <= slot->width() - 8,
                 qPrintable(slot->text()));
        QCOMPARE(slot->cursorPosition(), 0); // shown from the first letter
    }
}

void TestTestWindow::reloadStartsAfresh()
{
    Launched t;
    t.load();
    t.w->dropName(3, 1);
    const Result r = t.result([&] { t.w->showResult(); });
    QVERIFY(r.shown);
    t.w->setFinished(true);
    t.w->reloadTest();
    QVERIFY(!t.w->round().finished());
    QCOMPARE(t.w->round().names().size(), 5);
    QCOMPARE(t.w->round().shuffled().size(), 5);
    for (int k = 1; k <= 5; ++k) {
        QCOMPARE(background(t.w->markers[k]), QColor(0, 0, 255));
        QCOMPARE(t.w->markers[k]->text(), QString());
        QVERIFY(!t.w->nameSlots[k]->text().isEmpty());
    }
    QVERIFY(t.w->resultButton->isEnabled());
    QCOMPARE(t.w->round().data().remainingDrops, 5);
}

void TestTestWindow::dropsUndoAndAutomaticFinish()
{
    Launched t;
    t.env.touch("drop.wav");
    settings().setDropSound(t.env.path("drop.wav"));
    t.load();
    MapTestWindow *w = t.w;

    const int warszawa = t.slotOf("Warszawa");
    w->pickName(warszawa);
    QCOMPARE(w->hint->text(), QStringLiteral("Wybrano: Warszawa"));

    w->dropName(1, warszawa);
    QCOMPARE(w->hint->text(), QStringLiteral("Wybrano:?"));
    QCOMPARE(w->markers[1]->text(), QStringLiteral("Warszawa"));
    QCOMPARE(background(w->markers[1]), QColor(255, 255, 255));
    QVERIFY(lowered(w->markers[1]));
    QCOMPARE(w->nameSlots[warszawa]->text(), QString()); // removed, the slot stays visible
    QVERIFY(w->nameSlots[warszawa]->isVisible());
    QVERIFY(w->undoAction->isEnabled());
    QVERIFY(w->undoItem->isEnabled());
    QCOMPARE(t.env.sound.played, QStringList{t.env.path("drop.wav")});
    QCOMPARE(w->round().data().remainingDrops, 4);

    // Dropping another name on a filled marker and undoing restores the first name.
    const int lodz = t.slotOf("Łódź");
    w->dropName(1, lodz);
    QCOMPARE(w->markers[1]->text(), QStringLiteral("Łódź"));
    QCOMPARE(w->round().data().remainingDrops, 3);
    w->undo();
    QCOMPARE(w->markers[1]->text(), QStringLiteral("Warszawa"));
    QCOMPARE(background(w->markers[1]), QColor(255, 255, 255));
    QVERIFY(lowered(w->markers[1]));
    QCOMPARE(w->nameSlots[lodz]->text(), QStringLiteral("Łódź")); // the name is back in its slot
    QCOMPARE(w->round().data().remainingDrops, 4);
    QVERIFY(!w->undoAction->isEnabled());
    QVERIFY(!w->undoItem->isEnabled());

    // Only one step can be undone.
    t.env.dialogs.clear();
    w->undo();
    QCOMPARE(t.env.dialogs.texts(), QStringList{"Operacja: Cofnij zaznaczenie, obecnie nie jest dostępna"});
    QCOMPARE(w->markers[1]->text(), QStringLiteral("Warszawa"));

    // A drop on an empty marker, undone, leaves it blue and empty.
    w->dropName(2, lodz);
    w->undo();
    QCOMPARE(w->markers[2]->text(), QString());
    QCOMPARE(background(w->markers[2]), QColor(0, 0, 255));
    QVERIFY(!lowered(w->markers[2]));

    // Kraków right, Łódź and Wrocław swapped; the fifth drop finishes the test by itself.
    w->dropName(2, t.slotOf("Kraków"));
    w->dropName(3, t.slotOf("Wrocław"));
    w->dropName(4, lodz);
    QCOMPARE(w->round().data().remainingDrops, 1);
    for (int i = 0; i < 135; ++i)
        w->clockTick();
    const int poznan = t.slotOf("Poznań ");
    const Result r = t.result([&] { w->dropName(5, poznan); });
    QVERIFY(r.shown);
    QCOMPARE(r.time, QStringLiteral("2 min 15 sek"));
    QCOMPARE(r.good, QStringLiteral("3"));
    QCOMPARE(r.bad, QStringLiteral("2"));
    QCOMPARE(r.tasks, QStringLiteral("5"));
    QCOMPARE(r.grade, QStringLiteral("Dostateczny(3)"));
    QCOMPARE(w->round().data().remainingDrops, 1); // the finishing drop leaves the counter alone
    const QColor judged[] = {{}, Qt::green, Qt::green, Qt::red, Qt::red, Qt::green};
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(background(w->markers[k]), judged[k]);
    QVERIFY(!w->clock->isActive());
    QVERIFY(!w->resultButton->isEnabled());
    QVERIFY(!w->resultItem->isEnabled());
}

void TestTestWindow::withoutNameRemovalTheCounterOnlyRunsDown()
{
    Launched t;
    settings().setRemovesPlacedNames(false);
    t.load();
    for (int k = 1; k <= 5; ++k) {
        const Result r = t.result([&] { t.w->dropName(k, t.slotOf(Expected[k])); });
        QVERIFY(!r.shown);
    }
    QCOMPARE(t.w->round().data().remainingDrops, 0);
    QVERIFY(!t.w->nameSlots[t.slotOf("Warszawa")]->text().isEmpty()); // names stay in their slots
    const Result r = t.result([&] { t.w->showResult(); });
    QCOMPARE(r.good, QStringLiteral("5"));
    QCOMPARE(r.grade, QStringLiteral("Bardzo dobry (5)"));
}

void TestTestWindow::dropsRefusedWhileTheResultIsShown()
{
    Launched t;
    t.load();
    t.w->setFinished(true);
    t.w->dropName(1, 1);
    QCOMPARE(t.w->hint->text(), QStringLiteral("TEST ZAKOŃCZONY"));
    QCOMPARE(t.w->markers[1]->text(), QString());
    QCOMPARE(background(t.w->markers[1]), QColor(0, 0, 255));
    QCOMPARE(t.w->round().data().remainingDrops, 5);
    QVERIFY(!t.w->nameSlots[1]->text().isEmpty());
}

void TestTestWindow::valueDisplay()
{
    Launched t;
    t.load();
    t.w->showMarkerValue(2);
    t.w->dropName(3, t.slotOf("Łódź"));
    t.w->showMarkerValue(3);
    QCOMPARE(t.env.dialogs.texts(),
             (QStringList{Title + "\r\nWartość pola: NIE ZAZNACZONO JESZCZE WARTOśCI", Title + "\r\nWartość pola: ŁóDź"}));
}

void TestTestWindow::resultCommandJudgesAgain()
{
    Launched t;
    t.load();
    const Result first = t.result([&] { t.w->showResult(); });
    QVERIFY(first.shown);
    QCOMPARE(first.good, QStringLiteral("0"));
    QCOMPARE(first.grade, QStringLiteral("Niedostateczny (1)"));
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(background(t.w->markers[k]), QColor(255, 0, 0));
    // After the result window, drops count again; the tool button and F4 judge again.
    QVERIFY(!t.w->round().finished());
    QCOMPARE(t.w->run().closeRule(), TestRun::CloseRule::Normal);
    QVERIFY(!t.w->resultButton->isEnabled());
    QVERIFY(t.w->resultAction->isEnabled());
    t.w->dropName(1, t.slotOf("Warszawa"));
    const Result again = t.result([&] { t.w->resultAction->trigger(); });
    QCOMPARE(again.good, QStringLiteral("1"));
    QCOMPARE(background(t.w->markers[1]), QColor(0, 255, 0));
}

void TestTestWindow::gradeIconOnlyWhenTheFileExists()
{
    Launched t;
    t.load();
    resultDialog()->gradeImage->clear();
    QVERIFY(!t.result([&] { t.w->showResult(); }).icon); // ndst.ico missing: no picture
    QVERIFY(t.env.copyShipped("ndst.ico"));
    QVERIFY(t.result([&] { t.w->showResult(); }).icon);
}

void TestTestWindow::closedFromTheResultWindow()
{
    // The result window's cancel (and save) close the test window from inside the result window.
    Launched t;
    t.load();
    const Result r = t.result([&] { t.w->showResult(); }, [] {
        QVERIFY(resultDialog()->closeTestCheck->isChecked());
        resultDialog()->cancel();
    });
    QVERIFY(r.shown);
    QVERIFY(Launched::idle());
    QVERIFY(!t.w);
}

void TestTestWindow::badTestFilesLeaveTheProgramIdle_data()
{
    QTest::addColumn<QStringList>("config");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("remove");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    const QString missing = QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku konfiguracyjnego: ");
    const QString damaged = QStringLiteral("Nie można załadować tego testu ponieważ plik ");
    const QString bad = QStringLiteral("Orbivo: Błędny plik testu");
    QTest::newRow("configuration gone") << FiveConfig << FiveNames << "PM.dat" << "Orbivo: Brak pliku" << missing + "PM.dat";
    QTest::newRow("description gone") << FiveConfig << FiveNames << "PM_o.dat" << "Orbivo: Brak pliku" << missing + "PM_o.dat";
    QTest::newRow("picture gone") << FiveConfig << FiveNames << "Polska_miasta.jpg" << "Orbivo: Brak pliku"
                                  << missing + "Polska_miasta.jpg";
    QTest::newRow("picture not JPEG") << FiveConfig << FiveNames << "png" << bad
                                      << damaged + "Polska_miasta.jpg nie jest poprawnym obrazem JPEG.";
    QTest::newRow("count not a number") << QStringList{"pięć", "x"} << FiveNames << "" << bad << damaged + "PM.dat";
    QTest::newRow("count 0") << QStringList{"0", "x"} << FiveNames << "" << bad << damaged + "PM.dat";
    QTest::newRow("count 18") << QStringList{"18", "x"} << FiveNames << "" << bad << damaged + "PM.dat";
    QStringList config37 = FiveConfig;
    while (config37.size() < 37)
        config37 << "0";
    QTest::newRow("too many configuration lines") << config37 << FiveNames << "" << bad << damaged + "PM.dat";
    QStringList names18;
    for (int k = 1; k <= 18; ++k)
        names18 << QStringLiteral("Miasto %1 %2").arg(k).arg(10 + qMin(k, 5));
    QTest::newRow("too many names") << FiveConfig << names18 << "" << bad << damaged + "PM_o.dat";
    QTest::newRow("fewer names than markers") << FiveConfig << FiveNames.mid(0, 4) << "" << bad << damaged + "PM_o.dat";
    QTest::newRow("duplicate names") << FiveConfig << QStringList{"Hel11", "Hel12", "Reda13", "Puck14", "Jastarnia15"}
                                     << "" << bad << damaged + "PM_o.dat";
    QTest::newRow("line of two characters") << FiveConfig << QStringList{"Hel11", "12", "Reda13", "Puck14", "Jastarnia15"}
                                            << "" << bad << damaged + "PM_o.dat";
    QTest::newRow("code outside the markers") << FiveConfig << QStringList{"Hel11", "Ustka16", "Reda13", "Puck14", "Jastarnia15"}
                                              << "" << bad << damaged + "PM_o.dat";
    QTest::newRow("code given twice") << FiveConfig << QStringList{"Hel11", "Ustka13", "Reda13", "Puck14", "Jastarnia15"}
                                      << "" << bad << damaged + "PM_o.dat";
}

void TestTestWindow::badTestFilesLeaveTheProgramIdle()
{
    QFETCH(QStringList, config);
    QFETCH(QStringList, names);
    QFETCH(QString, remove);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    Launched t(config, names);
    QVERIFY(t.w);
    if (remove == "png")
        QImage(20, 20, QImage::Format_RGB32).save(t.env.path("Polska_miasta.jpg"), "PNG");
    else if (!remove.isEmpty())
        QFile::remove(t.env.path(remove));
    t.load();
    QCOMPARE(t.env.dialogs.calls.size(), 1);
    const DialogCall call = t.env.dialogs.last();
    QCOMPARE(call.caption, caption);
    QVERIFY2(call.text.startsWith(text), qPrintable(call.text));
    QCOMPARE(call.icon, caption == "Orbivo: Brak pliku" ? Dialogs::Icon::Information : Dialogs::Icon::Error);
    QVERIFY(Launched::idle());
    QVERIFY(!t.w);
    // The program stays usable: the same test launches again once its files are sound.
    t.env.writeLines("PM.dat", FiveConfig);
    t.env.writeLines("PM_o.dat", FiveNames);
    QImage(50, 50, QImage::Format_RGB32).save(t.env.path("Polska_miasta.jpg"), "JPEG");
    QVERIFY(mainWindow()->launcher().launchByKey("miasta_polski"));
    auto *again = qobject_cast<MapTestWindow *>(mainWindow()->mdi->subWindowList().value(0)->widget());
    QVERIFY(again);
    again->loadTick();
    QCOMPARE(again->round().shuffled().size(), 5);
}

void TestTestWindow::keys()
{
    Launched t;
    t.env.touch("Pocz.chm");
    t.load();
    QWidget *focus = t.w->mapScroll;

    QTest::keyClick(focus, Qt::Key_F1);
    QCOMPARE(t.env.shell.opened, QStringList{ProgramDir::file("Pocz.chm")});

    // F4 judges even though the button is disabled.
    t.w->resultButton->setEnabled(false);
    t.w->resultAction->setEnabled(false);
    const Result r = t.result([&] { QTest::keyClick(focus, Qt::Key_F4); });
    QVERIFY(r.shown);

    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(Launched::idle());
    QVERIFY(!t.w);
}

void TestTestWindow::clientModeClosing()
{
    Launched t;
    session().setMode(Session::Mode::Client);
    t.load();
    QCOMPARE(t.w->run().closeRule(), TestRun::CloseRule::Refuse);
    for (QAction *a : {t.w->resultItem, t.w->otherTestItem, t.w->sameTestItem, t.w->abortItem, t.w->closeAction,
                       t.w->sameTestAction, t.w->otherTestAction, t.w->resultAction, mainWindow()->command("Zamknij_MDI")})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!t.w->resultButton->isEnabled());

    // Before the result has gone to the server the pupil cannot close the test.
    QTest::keyClick(t.w->mapScroll, Qt::Key_Escape);
    QTest::keyClick(t.w->mapScroll, Qt::Key_F5);
    t.w->loadOtherTest();
    Launched::settle();
    QVERIFY(t.w);
    QVERIFY(t.w->isVisible());
    QCOMPARE(mainWindow()->panelText(2), QStringLiteral("Tryb: Klient-Server"));
    QVERIFY(t.env.dialogs.calls.isEmpty()); // "Załaduj inny test" offered no wizard either

    // In client mode names are removed whatever the setting, and the N-th drop finishes.
    settings().setRemovesPlacedNames(false);
    for (int k = 1; k <= 4; ++k)
        t.w->dropName(k, t.slotOf(Expected[k]));
    QCOMPARE(t.slotOf("Warszawa"), 0);
    const Result r = t.result([&] { t.w->dropName(5, t.slotOf(Expected[5])); }, [&] {
        QVERIFY(t.w->round().finished());
        QCOMPARE(t.w->run().closeRule(), TestRun::CloseRule::Refuse);
        QVERIFY(!t.w->close()); // not while the result is shown
        // The result goes to the server and the test window closes in client fashion; the
        // program goes on running before the result window's own loop has ended.
        resultDialog()->sendToServer();
        Launched::settle();
    });
    QVERIFY(r.shown);
    QCOMPARE(r.good, QStringLiteral("5"));
    Launched::settle();
    QVERIFY(!t.w);
    QVERIFY(mainWindow()->mdi->subWindowList().isEmpty());
    QVERIFY(mainWindow()->titleLabel->text().isEmpty());
    QVERIFY(!mainWindow()->command("esty1")->isEnabled()); // client lock
}

// A 1100 x 900 map with 16 markers down to its bottom edge, as the Polish cities test has.
struct BigMap : Launched
{
    static QStringList config()
    {
        QStringList c = {"16", "x"};
        for (int k = 1; k <= 16; ++k)
            c << QString::number(20 + 230 * ((k - 1) % 4)) << QString::number(40 + 270 * ((k - 1) / 4));
        return c;
    }
    static QStringList names()
    {
        QStringList n;
        for (int k = 1; k <= 16; ++k)
            n << QStringLiteral("Miasto %1").arg(QChar('A' + k - 1)) + QString::number(10 + k);
        return n;
    }
    explicit BigMap(const QSize &window) : Launched(config(), names(), QSize(1100, 900))
    {
        mainWindow()->setWindowState(Qt::WindowNoState);
        mainWindow()->resize(window);
    }
};

void TestTestWindow::mapFitsTheWindow_data()
{
    // The main window's size in logical pixels: a screen at a display scale is a smaller window.
    QTest::addColumn<QSize>("window");
    QTest::newRow("1366x768 at 1.0") << QSize(1366, 768);
    QTest::newRow("1366x768 at 1.25") << QSize(1093, 614);
    QTest::newRow("1366x768 at 1.5") << QSize(911, 512);
    QTest::newRow("1366x768 at 2.0") << QSize(683, 384);
    QTest::newRow("1024x600 at 1.0") << QSize(1024, 600);
    QTest::newRow("1024x600 at 1.5") << QSize(683, 400);
}

void TestTestWindow::mapFitsTheWindow()
{
    QFETCH(QSize, window);
    BigMap t(window);
    t.load();
    QVERIFY(t.w);
    QCoreApplication::processEvents();
    // The whole map is in view: nothing to scroll for, every box inside the visible area, and a
    // drop at the box's place on the scaled map lands on that box.
    QCOMPARE(t.w->mapScroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(t.w->mapScroll->verticalScrollBar()->maximum(), 0);
    QWidget *viewport = t.w->mapScroll->viewport();
    QWidget *canvas = t.w->mapScroll->widget();
    for (int k = 1; k <= 16; ++k) {
        const QRect box(t.w->markers[k]->mapTo(viewport, QPoint(0, 0)), t.w->markers[k]->size());
        QVERIFY2(viewport->rect().contains(box), qPrintable(QStringLiteral("marker %1").arg(k)));
        const QPoint centre(qRound((BigMap::config().at(2 * k).toInt() + 64) * t.w->mapScale()),
                            qRound((BigMap::config().at(2 * k + 1).toInt() + 12) * t.w->mapScale()));
        QCOMPARE(canvas->childAt(centre), static_cast<QWidget *>(t.w->markers[k]));
        // Every name and the result button in the names column.
        QVERIFY2(t.w->namesPanel->rect().contains(t.w->nameSlots[k]->geometry()), qPrintable(QString::number(k)));
    }
    QVERIFY(t.w->namesPanel->rect().contains(t.w->resultButton->geometry()));
    QVERIFY(t.w->rect().contains(t.w->hint->geometry()));
    // The width the map leaves free goes to the names column (up to its widest).
    const int free = t.w->mapPanel->width() - canvas->width();
    QVERIFY2(free < 40 || t.w->namesPanel->width() == ZoomPolicy::NamesColumnMax, qPrintable(QString::number(free)));
    // The boxes keep to the map's scale, their type stays readable.
    QCOMPARE(t.w->markers[1]->width(), qRound(129 * t.w->mapScale()));
    QVERIFY(t.w->markers[1]->font().pointSizeF() >= 6.5);
}

void TestTestWindow::zoomAndPan()
{
    BigMap t(QSize(1366, 768));
    t.load();
    QCoreApplication::processEvents();
    const double fitted = t.w->mapScale();
    QVERIFY(fitted < 1.0);
    QWidget *keys = t.w->mapScroll;
    QTest::keyClick(keys, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(t.w->mapScale(), fitted * 1.25);
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(keys, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(t.w->mapScale(), MapPanel::MaximumScale);
    QCOMPARE(t.w->mapImage->pixmap().width(), 2200);
    QVERIFY(t.w->mapScroll->verticalScrollBar()->maximum() > 0);
    // At every zoom a drop at a box's place lands on it, and the keyboard places names.
    QWidget *canvas = t.w->mapScroll->widget();
    const QPoint centre(qRound((BigMap::config().at(2 * 7).toInt() + 64) * 2.0),
                        qRound((BigMap::config().at(2 * 7 + 1).toInt() + 12) * 2.0));
    QCOMPARE(canvas->childAt(centre), static_cast<QWidget *>(t.w->markers[7]));
    QTest::keyClick(keys, Qt::Key_Tab);
    const QString name = t.w->nameSlots[t.w->focusedSlot()]->text();
    QTest::keyClick(keys, Qt::Key_Return);
    QTest::keyClicks(keys, "7");
    QTest::keyClick(keys, Qt::Key_Return);
    QCOMPARE(t.w->markers[7]->text(), name);

    // The right button held pans the map; a right click alone opens the menu.
    QWidget *viewport = t.w->mapScroll->viewport();
    const auto mouse = [&](QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton,
                      buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    };
    t.w->mapScroll->horizontalScrollBar()->setValue(0);
    t.w->mapScroll->verticalScrollBar()->setValue(0);
    mouse(QEvent::MouseButtonPress, QPoint(300, 300), Qt::RightButton);
    mouse(QEvent::MouseMove, QPoint(200, 150), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(200, 150), Qt::NoButton);
    QCOMPARE(t.w->mapScroll->horizontalScrollBar()->value(), 100);
    QCOMPARE(t.w->mapScroll->verticalScrollBar()->value(), 150);
    QVERIFY(!t.w->popupMenu->isVisible());
    mouse(QEvent::MouseButtonPress, QPoint(300, 300), Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, QPoint(300, 300), Qt::NoButton);
    QVERIFY(t.w->popupMenu->isVisible());
    t.w->popupMenu->hide();

    // Ctrl and the wheel zoom out, keeping the point under the pointer; not below the fitted size.
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    QCOMPARE(t.w->mapScale(), fitted);
    QCOMPARE(t.w->mapScroll->verticalScrollBar()->maximum(), 0);
    // "Rzeczywisty rozmiar mapy" and Ctrl+0 switch to natural size and back.
    t.w->naturalSizeAction->trigger();
    QCOMPARE(t.w->mapScale(), 1.0);
    QCOMPARE(t.w->markers[16]->pos(), QPoint(20 + 230 * 3, 40 + 270 * 3));
    QTest::keyClick(keys, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(t.w->mapScale(), fitted);
    // Dragging a name near the edge of a zoomed map scrolls it.
    QTest::keyClick(keys, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(keys, Qt::Key_Plus, Qt::ControlModifier);
    t.w->mapScroll->verticalScrollBar()->setValue(0);
    auto *map = t.w->mapScroll->findChild<MapCanvas *>();
    emit map->nameDraggedTo(map->mapFrom(viewport, QPoint(100, viewport->height() - 5)));
    QVERIFY(t.w->mapScroll->verticalScrollBar()->value() > 0);
}

void TestTestWindow::zoomAndPanWhileCarryingAName()
{
    BigMap t(QSize(1366, 768));
    t.load();
    QCoreApplication::processEvents();
    const double fitted = t.w->mapScale();
    NameSlot *slot = t.w->nameSlots[1];
    const QString name = slot->text();
    // The left button goes down on a name and the name is carried (the slot keeps the mouse).
    const auto send = [slot](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, slot->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(slot, &e);
    };
    const QPoint start = slot->mapToGlobal(QPoint(10, 10));
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    QWidget *viewport = t.w->mapScroll->viewport();
    send(QEvent::MouseMove, viewport->mapToGlobal(QPoint(200, 200)), Qt::NoButton, Qt::LeftButton);
    QVERIFY(slot->carrying());
    // Zoom by keys and by Ctrl and the wheel over the map, while carrying.
    QTest::keyClick(t.w->mapScroll, Qt::Key_Plus, Qt::ControlModifier);
    QWheelEvent wheel(QPointF(200, 200), viewport->mapToGlobal(QPointF(200, 200)), QPoint(), QPoint(0, 120),
                      Qt::LeftButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    QCOMPARE(t.w->mapScale(), fitted * 1.25 * 1.25);
    // The right button pans meanwhile.
    t.w->mapScroll->horizontalScrollBar()->setValue(0);
    t.w->mapScroll->verticalScrollBar()->setValue(0);
    const QPoint from = viewport->mapToGlobal(QPoint(300, 300));
    send(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseMove, from - QPoint(50, 40), Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    QCOMPARE(t.w->mapScroll->horizontalScrollBar()->value(), 50);
    QCOMPARE(t.w->mapScroll->verticalScrollBar()->value(), 40);
    // Let go over marker 6: the name is placed there.
    QWidget *box = t.w->markers[6];
    t.w->mapScroll->ensureWidgetVisible(box);
    send(QEvent::MouseButtonRelease, box->mapToGlobal(box->rect().center()), Qt::LeftButton, Qt::NoButton);
    QVERIFY(!slot->carrying());
    QTRY_COMPARE(t.w->markers[6]->text(), name);
    // Let go outside any marker: nothing placed.
    NameSlot *other = t.w->nameSlots[2];
    const auto sendOther = [other](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, other->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(other, &e);
    };
    sendOther(QEvent::MouseButtonPress, other->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::LeftButton);
    sendOther(QEvent::MouseMove, other->mapToGlobal(QPoint(5, 60)), Qt::NoButton, Qt::LeftButton);
    sendOther(QEvent::MouseButtonRelease, other->mapToGlobal(QPoint(5, 60)), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    QCOMPARE(t.w->round().remainingDrops(), 15);
}

void TestTestWindow::rightAnswersAfterTheResult()
{
    Launched t;
    t.load();
    QVERIFY(!t.w->answersAction->isEnabled());
    QCOMPARE(resultDialog()->closeTestCheck->toolTip(),
             QStringLiteral("Odznacz, aby po wyniku zobaczyć poprawne odpowiedzi"));
    // Warszawa right on 1; Łódź on 2 and Kraków on 3 are swapped; 4 and 5 stay empty.
    t.w->dropName(1, t.slotOf("Warszawa"));
    t.w->dropName(2, t.slotOf("Łódź"));
    t.w->dropName(3, t.slotOf("Kraków"));
    QCOMPARE(t.w->markers[1]->accessibleName(), QStringLiteral("Znacznik 1: Warszawa"));
    QCOMPARE(t.w->markers[4]->accessibleName(), QStringLiteral("Znacznik 4: pusty"));
    const Result r = t.result([&] { t.w->showResult(); }, [] {
        resultDialog()->closeTestCheck->setChecked(false); // the test window stays open
        resultDialog()->cancel();
    });
    QVERIFY(r.shown);
    QVERIFY(t.w);
    QVERIFY(t.w->answersAction->isEnabled());
    QCOMPARE(t.w->markers[1]->accessibleName(), QStringLiteral("Znacznik 1: Warszawa – dobrze"));
    QCOMPARE(t.w->markers[2]->accessibleName(), QStringLiteral("Znacznik 2: Łódź – źle"));
    QCOMPARE(t.w->markers[5]->accessibleName(), QStringLiteral("Znacznik 5: pusty – źle"));
    t.w->answersAction->trigger();
    QStringList corrections;
    for (int k = 1; k <= 5; ++k)
        corrections << t.w->markers[k]->correction();
    QCOMPARE(corrections, (QStringList{"", "Kraków", "Łódź", "Wrocław", "Poznań "}));
    // A new drop takes the correction off that box; reloading starts without any.
    t.w->dropName(2, 1);
    QCOMPARE(t.w->markers[2]->correction(), QString());
    t.w->reloadTest();
    QVERIFY(!t.w->answersAction->isEnabled());
    resultDialog()->closeTestCheck->setChecked(true);

    // Never in client mode while the teacher's test runs.
    session().setMode(Session::Mode::Client);
    t.w->activate();
    QVERIFY(!t.w->answersAction->isEnabled());
    t.w->showRightAnswers();
    QCOMPARE(t.w->markers[3]->correction(), QString());
    session().setMode(Session::Mode::Local);
}

void TestTestWindow::keyboardAnsweringGivesTheSameOutcome()
{
    // By mouse: 1, 2 right, 3 and 4 swapped, 5 right.
    const QList<int> order = {1, 2, 4, 3, 5}; // the name placed on marker k is Expected[order[k-1]]
    Result byMouse;
    {
        Launched t;
        t.load();
        for (int k = 1; k <= 4; ++k)
            t.w->dropName(k, t.slotOf(Expected[order[k - 1]]));
        byMouse = t.result([&] { t.w->dropName(5, t.slotOf(Expected[5])); });
    }
    Launched t;
    t.load();
    QWidget *focus = t.w->mapScroll;
    // Esc cancels a pick without closing the test.
    QTest::keyClick(focus, Qt::Key_Tab);
    QVERIFY(t.w->focusedSlot() > 0);
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(t.w->pickedSlot() > 0);
    QTest::keyClick(focus, Qt::Key_Escape);
    QCOMPARE(t.w->pickedSlot(), 0);
    QVERIFY(t.w->isVisible());
    QCOMPARE(t.w->hint->text(), QStringLiteral("Wybrano:?"));
    // A marker number that does not exist places nothing.
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClicks(focus, "9");
    QTest::keyClick(focus, Qt::Key_Return);
    QCOMPARE(t.w->round().remainingDrops(), 5);
    QTest::keyClick(focus, Qt::Key_Escape);

    const Result byKeyboard = t.result([&] {
        for (int k = 1; k <= 5; ++k) {
            const QString name = Expected[order[k - 1]];
            for (int i = 0; i < 6 && t.w->nameSlots[qMax(1, t.w->focusedSlot())]->text() != name; ++i)
                QTest::keyClick(focus, Qt::Key_Down);
            QCOMPARE(t.w->nameSlots[t.w->focusedSlot()]->text(), name);
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClicks(focus, QString::number(k));
            QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
        }
    });
    QVERIFY(byMouse.shown && byKeyboard.shown);
    QCOMPARE(byKeyboard.good, byMouse.good);
    QCOMPARE(byKeyboard.bad, byMouse.bad);
    QCOMPARE(byKeyboard.grade, byMouse.grade);
    QCOMPARE(byKeyboard.good, QStringLiteral("3"));
}

void TestTestWindow::studyModeShowsEveryAnswer()
{
    TestEnvironment env;
    PermanentWindows windows;
    for (const char *file : {"PM.dat", "PM_o.dat", "Polska_miasta.jpg"})
        QVERIFY(env.copyShipped(QString::fromLatin1(file)));
    settings().setOpensWizardAtStart(false);
    mainWindow()->show();
    mainWindow()->openStudy("miasta_polski");
    QPointer<MapTestWindow> w = mainWindow()->testWindow();
    QVERIFY(w);
    QVERIFY(w->run().studying());
    w->loadTick();
    QCOMPARE(session().testTitle(), QStringLiteral("Nauka: Polska - Największe miasta"));
    // All 16 names on their markers and in the list with their numbers; nothing to judge.
    QCOMPARE(w->round().markerCount(), 16);
    for (int k = 1; k <= 16; ++k) {
        const QString name = w->round().rightName(k);
        QVERIFY(!name.isEmpty());
        QVERIFY(w->markers[k]->isVisible());
        QCOMPARE(w->markers[k]->text(), name);
        QCOMPARE(w->nameSlots[k]->text(), QStringLiteral("%1. %2").arg(k).arg(name));
        QCOMPARE(w->markers[k]->accessibleName(), QStringLiteral("Znacznik %1: %2").arg(k).arg(name));
    }
    QVERIFY(w->resultButton->isHidden());
    QVERIFY(!w->resultAction->isEnabled() && !w->clock->isActive());
    QCOMPARE(w->namesLabel->text(), QStringLiteral("Nazwy i numery pól"));
    // A click on a marker, a click on a name or the marker's number points it out.
    QTest::mouseClick(w->markers[3], Qt::LeftButton);
    QCOMPARE(w->run().studyMarker(), 3);
    QCOMPARE(w->hint->text(), QStringLiteral("3: ") + w->round().rightName(3));
    QCOMPARE(w->nameSlots[3]->palette().color(QPalette::Base), QColor(255, 255, 0));
    QCOMPARE(w->markers[3]->palette().color(QPalette::Window), QColor(255, 230, 0));
    QTest::keyClicks(w->mapScroll, "16");
    QCOMPARE(w->run().studyMarker(), 16);
    QCOMPARE(w->markers[3]->palette().color(QPalette::Window), QColor(255, 255, 255));
    QTest::keyClick(w->mapScroll, Qt::Key_Down);
    QCOMPARE(w->run().studyMarker(), 1);
    w->pickName(5);
    QCOMPARE(w->run().studyMarker(), 5);
    // It zooms like the test.
    const double fitted = w->mapScale();
    QTest::keyClick(w->mapScroll, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(w->mapScale() > fitted);
    // Drops and the result do nothing; closing writes nothing anywhere.
    w->dropName(1, 2);
    QCOMPARE(w->markers[1]->text(), w->round().rightName(1));
    bool shown = watchResult([&] { w->showResult(); }).shown;
    QVERIFY(!shown);
    w->abort();
    QVERIFY(mainWindowIdle());
    QVERIFY(!QFile::exists(env.path("Wyniki.ovw")));
    QCOMPARE(QDir(env.path(".")).entryList({"Powtorki_*"}, QDir::Files), QStringList());

    // Not offered to a classroom client.
    session().setMode(Session::Mode::Client);
    mainWindow()->openStudy("miasta_polski");
    QVERIFY(!mainWindow()->testWindow());
    session().setMode(Session::Mode::Local);
    session().setLock(Session::Lock::Idle);
}

void TestTestWindow::mistakesShownThenPractised()
{
    Launched t;
    settings().setUsers(QStringList{"Ola Nowak"});
    t.load();
    QVERIFY(resultDialog()->closeTestCheck->isChecked()); // the default stays
    // Łódź and Kraków swapped on 2 and 3, the rest right: two wrong answers.
    const QStringList placed = {"", "Warszawa", "Łódź", "Kraków", "Wrocław", "Poznań "};
    for (int k = 1; k <= 4; ++k)
        t.w->dropName(k, t.slotOf(placed[k]));
    bool offered = false;
    const Result r = t.result([&] { t.w->dropName(5, t.slotOf(placed[5])); }, [&] {
        offered = resultDialog()->answersButton->isVisible();
        QCOMPARE(resultDialog()->goodMark->text(), QStringLiteral("✓"));
        QCOMPARE(resultDialog()->badMark->text(), QStringLiteral("✗"));
        resultDialog()->nameCombo->setCurrentIndex(0);
        resultDialog()->answersButton->click();
    });
    QVERIFY(r.shown);
    QVERIFY(offered);
    QCOMPARE(r.bad, QStringLiteral("2"));
    settleWindows();
    // The test window stays, with the two right names readable under the wrong boxes.
    QVERIFY(t.w && !t.w->isClosed());
    QCOMPARE(resultDialog()->ending(), ResultDialog::Ending::ShowAnswers);
    for (int k = 1; k <= 5; ++k) {
        QLabel *c = t.w->mapPanel->correctionLabel(k);
        const bool wrong = k == 2 || k == 3;
        QCOMPARE(t.w->markers[k]->mark(), wrong ? QStringLiteral("✗") : QStringLiteral("✓"));
        QCOMPARE(c->isVisible(), wrong);
        if (!wrong)
            continue;
        QCOMPARE(c->text(), QStringLiteral("✓ ") + Expected[k]);
        QCOMPARE(c->font().pointSize(), 8); // the size of the names
        QVERIFY(c->geometry().top() > t.w->markers[k]->geometry().bottom() - 1); // under the box, not over it
        QVERIFY(c->fontMetrics().horizontalAdvance(c->text()) <= c->contentsRect().width());
    }
    QCOMPARE(t.w->markers[2]->accessibleName(), QStringLiteral("Znacznik 2: Łódź – źle, poprawnie: Kraków"));
    // The practice command's button, with its name, in the names column above the result button.
    QToolButton *practise = t.w->namesPanel->practiceButton;
    QVERIFY(practise->isVisible());
    QCOMPARE(practise->text(), QStringLiteral("Powtórz błędne"));
    QVERIFY(t.w->namesPanel->rect().contains(practise->geometry()));
    QVERIFY(practise->geometry().bottom() < t.w->resultButton->geometry().top());
    QVERIFY(!QFile::exists(t.env.path("Wyniki.ovw")));
    // The pupil's two mistakes are remembered in the pupil's own file.
    MissedItems remembered(QStringLiteral("Ola Nowak"));
    QVERIFY(remembered.load(ProgramDir::writablePath()));
    QCOMPARE(remembered.items().size(), 2);

    // "Powtórz błędne": a round of exactly those two, at their places on the same map.
    QVERIFY(t.w->practiceAction->isEnabled());
    const QPoint at2 = t.w->markers[2]->pos(), at3 = t.w->markers[3]->pos();
    t.w->practiceAction->trigger();
    QCOMPARE(t.w->run().kind(), TestMode::Kind::Practice);
    QCOMPARE(t.w->round().markerCount(), 2);
    QCOMPARE(QStringList({t.w->round().rightName(1), t.w->round().rightName(2)}), (QStringList{"Kraków", "Łódź"}));
    QCOMPARE(t.w->markers[1]->pos(), at2);
    QCOMPARE(t.w->markers[2]->pos(), at3);
    QVERIFY(t.w->markers[3]->isHidden());
    // The markers keep the numbers printed beside them on the map, for the keyboard too.
    QCOMPARE(t.w->markers[2]->accessibleName(), QStringLiteral("Znacznik 3: pusty"));
    t.w->handleKey(Qt::Key_Tab);
    const QString picked = t.w->nameSlots[t.w->focusedSlot()]->text();
    t.w->handleKey(Qt::Key_Return);
    t.w->handleKey(Qt::Key_1);
    t.w->handleKey(Qt::Key_Return);
    QCOMPARE(t.w->hint->text(), QStringLiteral("Nie ma pola o numerze 1"));
    t.w->handleKey(Qt::Key_3);
    t.w->handleKey(Qt::Key_Return);
    QCOMPARE(t.w->markers[2]->text(), picked);
    t.w->undo();
    // Wrong again once, then right: no result window, nothing graded or saved.
    t.w->dropName(1, t.slotOf("Łódź"));
    Result again = t.result([&] { t.w->dropName(2, t.slotOf("Kraków")); });
    QVERIFY(!again.shown);
    QCOMPARE(t.w->hint->text(), QStringLiteral("Powtórka: dobrze 0 z 2"));
    QVERIFY(t.w->practiceAction->isEnabled());
    t.w->practiceAction->trigger();
    QCOMPARE(t.w->round().markerCount(), 2);
    t.w->dropName(1, t.slotOf("Kraków"));
    again = t.result([&] { t.w->dropName(2, t.slotOf("Łódź")); });
    QVERIFY(!again.shown);
    QCOMPARE(t.w->hint->text(), QStringLiteral("Powtórka: wszystko dobrze!"));
    QVERIFY(!t.w->practiceAction->isEnabled());
    QVERIFY(!QFile::exists(t.env.path("Wyniki.ovw")));
    // Put right in practice: off the pupil's list.
    QVERIFY(remembered.load(ProgramDir::writablePath()));
    QVERIFY(remembered.isEmpty());
    // Both rounds are in the results journal as the pupil's practice, none as a result.
    Journal journal;
    JournalTarget target;
    target.path = LocalJournal::path();
    QString error;
    QVERIFY2(journal.open(target, true, &error), qPrintable(error));
    JournalFilter filter;
    filter.pupil = QStringLiteral("Ola Nowak");
    QVERIFY(journal.entries(filter).isEmpty());
    filter.withPractice = true;
    const QList<JournalEntry> practice = journal.entries(filter, true);
    QCOMPARE(practice.size(), 2);
    for (const JournalEntry &e : practice) {
        QCOMPARE(e.kind, JournalEntry::Kind::Practice);
        QCOMPARE(e.answers.size(), 2);
    }
    QCOMPARE(practice.first().good, 0);
    QCOMPARE(practice.last().good, 2);
    settings().setUsers({});
}

void TestTestWindow::reviewOfRememberedMistakes()
{
    Launched t;
    t.w->abort();
    settleWindows();
    const QString pupil = QStringLiteral("Ola Nowak");
    QStringList messages;
    QVERIFY(MissedItems::remember(ProgramDir::writablePath(), pupil,
                                  {JudgedAnswer{"miasta_polski", 3, "Łódź", "Polska_miasta.jpg", false},
                                   JudgedAnswer{"miasta_polski", 5, "Poznań ", "Polska_miasta.jpg", false}},
                                  QDateTime::currentDateTime(), &messages));
    // "Do powtórki": a round of the remembered items on their map, at their places.
    mainWindow()->startReview(pupil, "Polska_miasta.jpg");
    QPointer<MapTestWindow> w = mainWindow()->testWindow();
    QVERIFY(w);
    w->loadTick();
    QCOMPARE(w->run().kind(), TestMode::Kind::Review);
    QCOMPARE(w->run().pupil(), pupil);
    QCOMPARE(w->round().markerCount(), 2);
    QCOMPARE(QSet<QString>({w->round().rightName(1), w->round().rightName(2)}), (QSet<QString>{"Łódź", "Poznań "}));
    const QPoint place3(10, 120), place5(100, 170); // FiveConfig's markers 3 and 5
    QVERIFY(QSet<QPoint>({w->markers[1]->pos(), w->markers[2]->pos()}) == (QSet<QPoint>{place3, place5}));
    w->abort();
    settleWindows();

    // A damaged file: set aside, reported, no round.
    const QString file = ProgramDir::writablePath() + "/" + MissedItems::fileNameFor(pupil);
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("zepsuty");
    f.close();
    mainWindow()->startReview(pupil, "Polska_miasta.jpg");
    QVERIFY(!mainWindow()->testWindow());
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(ProgramDir::writablePath()).entryList({MissedItems::fileNameFor(pupil) + ".uszkodzony-*"}).size(), 1);
    session().setLock(Session::Lock::Idle);
}

QTEST_MAIN(TestTestWindow)
#include "tst_maptestwindow.moc"
