// The random draw dialog: ranges and the pool-size label, the draw and its warnings, the growing
// title, and the command each drawn title starts.
#include "doubles.h"

#include "quiz/catalogue.h"
#include "selection/alltests.h"
#include "selection/drawrangebox.h"
#include "selection/randomdrawwindow.h"
#include "session/session.h"
#include "shell/mainwindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

// Drives the random draw dialog through its real buttons and reads back its labels, signals and
// result code. The path checked is range button, pool label, draw button, title label, then load
// button, which emits either testRequested with a key or seriesRequested with a number. A
// TestEnvironment is built before the window in each test, and its recorded dialogs stand for the
// message boxes a user would see. Order matters throughout: a range must be picked before
// selecting or drawing, and a title must be drawn before loading. The last test goes one step
// further and follows the drawn title through the main window into the session.
class TestRandomDrawWindow : public QObject
{
    Q_OBJECT
private slots:
    void rangesSetThePoolAndForgetTheTitle();
    void antarcticaAlternates();
    void chosenRangeWithAndWithoutSelection();
    void loadingBeforeADrawWarns();
    void titleGrowsThenTurnsBlue();
    void everyTitleStartsItsCommand();
    void escapeClosesWithoutStarting();
    void mainWindowCommandStartsTheDrawnTest();
};

namespace {
QString poolText(const RandomDrawWindow &w)
{
    return w.poolLabel->text();
}

// The label of a range whose whole pool is offered.
QString poolOf(AllTests::Range range)
{
    // The number comes from AllTests::pool and not from a constant, so tests added to the
    // catalogue do not break the label checks.
    return QStringLiteral("Dostępnych testów: ") + QString::number(AllTests::pool(range).size());
}
} // namespace

void TestRandomDrawWindow::rangesSetThePoolAndForgetTheTitle()
{
    TestEnvironment env;
    RandomDrawWindow w;
    QCOMPARE(poolText(w), poolOf(AllTests::Range::All));
    QVERIFY(w.ranges->button(AllTests::Range::All)->isChecked());
    // isHidden() is asked because the window is never shown here; isVisible() would be false for
    // every child and prove nothing.
    QVERIFY(w.ranges->list->isHidden());
    // A title has to be drawn first, otherwise the placeholder expected after the range change
    // would be there anyway.
    w.drawButton->click();
    QVERIFY(w.draw().hasDrawn());

    w.ranges->button(AllTests::Range::Poland)->click();
    QCOMPARE(poolText(w), poolOf(AllTests::Range::Poland));
    QCOMPARE(w.titleLabel->text(), QStringLiteral("Jeszcze nie losowano testu"));
    w.ranges->button(AllTests::Range::Antarctica)->click();
    QCOMPARE(poolText(w), poolOf(AllTests::Range::Antarctica));
    QVERIFY(env.dialogs.calls.isEmpty());
}

// The Antarctic pool holds two titles and a draw does not repeat the title before it, so the label
// has to flip on each click.
void TestRandomDrawWindow::antarcticaAlternates()
{
    TestEnvironment env;
    RandomDrawWindow w;
    w.ranges->button(AllTests::Range::Antarctica)->click();
    QString before;
    for (int i = 0; i < 10; ++i) {
        w.drawButton->click();
        QVERIFY(w.titleLabel->text().startsWith("Test: Antarktyda - "));
        QVERIFY(w.titleLabel->text() != before);
        // Keeps the title just shown, for the next draw to be compared with.
        before = w.titleLabel->text();
    }
}

void TestRandomDrawWindow::chosenRangeWithAndWithoutSelection()
{
    TestEnvironment env;
    RandomDrawWindow w;
    w.ranges->button(AllTests::Range::Chosen)->click();
    QVERIFY(!w.ranges->list->isHidden());
    // The list offers the rows of all tests, whatever range was active before, and starts with
    // nothing selected.
    QCOMPARE(w.ranges->list->count(), AllTests::rows().size());
    QVERIFY(w.ranges->list->selectedItems().isEmpty());

    // Drawing with an empty selection gives one information box, sets the pool label to 0 and
    // leaves the placeholder title in place.
    w.drawButton->click();
    QCOMPARE(env.dialogs.calls.size(), 1);
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Zacznij losować"));
    QCOMPARE(env.dialogs.last().text, QStringLiteral("NIe zaznaczono na liście żadnego testu"));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Information);
    QCOMPARE(poolText(w), QStringLiteral("Dostępnych testów: 0"));
    QCOMPARE(w.titleLabel->text(), QStringLiteral("Jeszcze nie losowano testu"));

    // Each click toggles one entry.
    for (int row : {3, 20, 50, 20, 20})
        w.ranges->list->item(row)->setSelected(!w.ranges->list->item(row)->isSelected());
    // Row 20 was toggled three times (on, off, on) and rows 3 and 50 once, so exactly these three
    // entries are selected.
    const QStringList chosen = {w.ranges->list->item(3)->text(), w.ranges->list->item(20)->text(),
                                w.ranges->list->item(50)->text()};
    for (int i = 0; i < 10; ++i) {
        w.drawButton->click();
        QVERIFY(chosen.contains(w.titleLabel->text()));
        // In this range the label counts the selected entries and not the length of the list.
        QCOMPARE(poolText(w), QStringLiteral("Dostępnych testów: 3"));
    }
    // Still the one box from the draw without a selection; the ten later draws added none.
    QCOMPARE(env.dialogs.calls.size(), 1);
}

void TestRandomDrawWindow::loadingBeforeADrawWarns()
{
    TestEnvironment env;
    RandomDrawWindow w;
    QSignalSpy tests(&w, &RandomDrawWindow::testRequested);
    w.show();
    w.loadButton->click();
    w.drawButton->click();
    w.ranges->button(AllTests::Range::Europe)->click(); // a range change forgets the title
    w.loadButton->click();
    // Two equal warnings: one for loading before the first draw, one for loading after the range
    // change. The draw between them shows no box of its own, or the list would be longer.
    QCOMPARE(env.dialogs.texts(), QStringList(2, "Nie wykosowano jeszcze żadnego testu. Wciśnij przycisk: Losuj"));
    QCOMPARE(env.dialogs.last().caption, QStringLiteral("Zacznij losować"));
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    QVERIFY(tests.isEmpty());
    QVERIFY(w.isVisible()); // the dialog stays open
}

void TestRandomDrawWindow::titleGrowsThenTurnsBlue()
{
    TestEnvironment env;
    RandomDrawWindow w;
    w.drawButton->click();
    // Drawing starts the animation at once, at 10 points and with a tick every 100 ms.
    QVERIFY(w.timer->isActive());
    QCOMPARE(w.timer->interval(), 100);
    QCOMPARE(w.titleLabel->font().pointSize(), 10);
    QVERIFY(w.titleLabel->font().bold());
    QList<int> sizes;
    for (int i = 0; i < 5; ++i) {
        // The tick is called directly, so the steps are checked without waiting for the timer.
        // Each one adds 2 points: 10 becomes 12, then 14, 16, 18 and 20 after the fifth.
        w.animationTick();
        sizes << w.titleLabel->font().pointSize();
        QVERIFY(w.timer->isActive());
        QVERIFY(!w.titleLabel->styleSheet().contains("blue"));
    }
    QCOMPARE(sizes, (QList<int>{12, 14, 16, 18, 20}));
    // The sixth tick ends the animation: it stops the timer and turns the title blue. Reaching 20
    // points on the fifth tick is not yet the end.
    w.animationTick();
    QVERIFY(!w.timer->isActive());
    QVERIFY(w.titleLabel->styleSheet().contains("blue"));
    // A new draw starts again from 10 points in navy.
    w.drawButton->click();
    QCOMPARE(w.titleLabel->font().pointSize(), 10);
    QVERIFY(w.titleLabel->styleSheet().contains("navy"));
}

void TestRandomDrawWindow::everyTitleStartsItsCommand()
{
    TestEnvironment env;
    const int singles = Catalogue::tests().size();
    for (int row = 0; row < AllTests::rows().size(); ++row) {
        // A fresh window for each row, so that no selection, drawn title or dialog result carries
        // over from the row before.
        RandomDrawWindow w;
        QSignalSpy tests(&w, &RandomDrawWindow::testRequested);
        QSignalSpy series(&w, &RandomDrawWindow::seriesRequested);
        w.ranges->button(AllTests::Range::Chosen)->click();
        // With a single entry selected the draw has one possible outcome, which lets the title be
        // compared exactly.
        w.ranges->list->item(row)->setSelected(true);
        w.drawButton->click();
        QCOMPARE(w.titleLabel->text(), AllTests::rows().at(row).titleText());
        w.loadButton->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Rows below singles are single tests and are requested by key; the rows after them are
        // series and are requested by number. Just one of the two signals may fire.
        if (row < singles) {
            QCOMPARE(tests.size(), 1);
            QCOMPARE(series.size(), 0);
            QCOMPARE(tests.first().first().toString(), AllTests::rows().at(row).keyText());
        } else {
            QCOMPARE(tests.size(), 0);
            QCOMPARE(series.size(), 1);
            // Series numbers start at 1: the row equal to singles gives singles - singles + 1 = 1.
            QCOMPARE(series.first().first().toInt(), row - singles + 1);
        }
    }
    QVERIFY(env.dialogs.calls.isEmpty());
}

void TestRandomDrawWindow::escapeClosesWithoutStarting()
{
    TestEnvironment env;
    RandomDrawWindow w;
    QSignalSpy tests(&w, &RandomDrawWindow::testRequested);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.drawButton->click();
    // The list is hidden until this range is picked, and a hidden widget cannot take the focus.
    w.ranges->button(AllTests::Range::Chosen)->click();
    w.ranges->list->setFocus();
    // The key goes to the list and not to the dialog, which shows that Escape still closes the
    // window while the list has the focus.
    QTest::keyClick(w.ranges->list, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(tests.isEmpty());
}

void TestRandomDrawWindow::mainWindowCommandStartsTheDrawnTest()
{
    TestEnvironment env;
    PermanentWindows windows;
    // Either Antarctic test may be drawn, so the three files of both are put in place before the
    // command runs.
    for (const TestEntry &e : Catalogue::tests()) {
        if (QString::fromUtf8(e.region) == QStringLiteral("Antarktyda")) {
            env.touch(e.files().config);
            env.touch(e.files().description);
            env.touch(e.files().picture);
        }
    }
    mainWindow()->command("Wylosuj_test")->trigger();
    // The command returns while its dialog is still open, so the test can find the dialog as the
    // active modal widget and operate it.
    auto *w = qobject_cast<RandomDrawWindow *>(QApplication::activeModalWidget());
    QVERIFY(w);
    w->ranges->button(AllTests::Range::Antarctica)->click();
    w->drawButton->click();
    // The title is copied before the load click ends the dialog; w is not used after that click.
    const QString drawn = w->titleLabel->text();
    w->loadButton->click();
    QCOMPARE(session().lock(), Session::Lock::Test);
    // The label and the session title can be compared directly because the Antarctic titles are
    // worded alike in the draw list and the catalogue.
    QCOMPARE(session().testTitle(), drawn);
    QVERIFY(mainWindow()->testWindow());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(env.dialogs.calls.isEmpty());
}

QTEST_MAIN(TestRandomDrawWindow)
#include "tst_randomdrawwindow.moc"
