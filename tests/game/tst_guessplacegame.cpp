/*
 * Plays whole rounds of the guess-the-place window with scripted draws and dialog answers, then
 * compares the window's state, the message texts and the bytes of the results file. Most tests
 * build a Game, which fills a program folder, opens the window and so has the first round running
 * before the test's own steps begin. From there they open covers, pick names and call the clock
 * tick directly, so the elapsed time is exact. The last test instead opens the game through the
 * main window's commands and checks what is left after closing it.
 */
#include "doubles.h"
#include "testrun.h"

#include "game/guessplacegame.h"
#include "game/landmarks.h"
#include "results/journal.h"
#include "results/journalwriter.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include "selection/testwizard.h"

#include <QtTest>
#include <memory>

namespace {

// Indexes 0 to 34 give hues 0 to 340. Neighbours differ by about 26 in one colour channel, well
// over the 12 that near() allows, so a photograph cannot pass for the next one.
QColor photoColour(int index)
{
    return QColor::fromHsv((index * 10) % 360, 200, 200);
}

// A program folder with Miasta.dat and plain photographs, and a game whose draws are scripted.
struct Game
{
    // Declared first, so it is built before the session, the settings and the window, and
    // destroyed after them.
    TestEnvironment env;
    Session session;
    Settings settings;
    // Shared with the draw callback, which takes the numbers from the front: {1, 2} makes landmark
    // 1 the first place and landmark 2 the next.
    std::shared_ptr<QList<int>> draws = std::make_shared<QList<int>>();
    QList<int> bounds; // what each draw was asked for
    QPointer<GuessPlaceGame> w;

    // names = false leaves Miasta.dat out, and photos lists the landmarks that get a picture. Both
    // must be settled here, because the first round is already running when the constructor ends.
    explicit Game(QList<int> drawn, bool names = true, const QList<int> &photos = allPhotos())
    {
        *draws = drawn;
        if (names)
            env.copyShipped("Miasta.dat");
        for (int i : photos) {
            QImage picture(600, 600, QImage::Format_RGB32);
            picture.fill(photoColour(i));
            picture.save(env.path(Landmarks::photo(i)), "JPEG");
        }
        auto list = draws;
        // The callback writes to bounds through this, so a Game must stay where it was built. Once
        // the script is used up, each further draw gives 0.
        w = new GuessPlaceGame(session, settings, [this, list](int bound) {
            bounds << bound;
            return list->isEmpty() ? 0 : list->takeFirst();
        });
        w->resize(1000, 700);
        w->show();
    }
    // The window goes before the members do, as its callback refers to them. If it has already
    // been deleted, the pointer is null and nothing happens.
    ~Game() { delete w.data(); }

    static QList<int> allPhotos()
    {
        QList<int> all;
        for (int i = 0; i < Landmarks::Count; ++i)
            all << i;
        return all;
    }

    // Selects the name's row as a pupil's click would; a name's index in names() is taken as its
    // row. QVERIFY2 returns from this helper only, so after an unknown name the test is marked
    // failed but carries on.
    void choose(const QString &name) const
    {
        const int row = int(w->names().indexOf(name));
        QVERIFY2(row >= 0, qPrintable(name));
        w->nameList->selectRow(row);
    }
    // Samples the middle of a 600 x 600 picture, a point that also lies inside one scaled to 600 x
    // 450. With no picture the colour is invalid, which near() rejects.
    QColor photoShown() const
    {
        const QPixmap pm = w->photo->pixmap();
        return pm.isNull() ? QColor() : pm.toImage().pixelColor(300, 300);
    }
    // True only for a round with no cover opened yet, since all 36 must still show. The round, the
    // clock and both actions are checked together because they have to change together.
    bool running() const
    {
        return w->round().running() && w->clock->isActive() && !w->drawAction->isEnabled()
            && w->answerAction->isEnabled() && w->coversShown() == 36;
    }
    // Covers are not looked at here; a test that cares checks them separately.
    bool betweenGames() const
    {
        return !w->round().running() && !w->clock->isActive() && w->drawAction->isEnabled()
            && !w->answerAction->isEnabled();
    }
    // A missing file and an empty one both read as empty, so an empty result means that nothing
    // was saved.
    QByteArray results() const
    {
        QFile f(env.path("Wyniki.ovw"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The margin takes up the small colour changes of JPEG compression.
bool near(const QColor &a, const QColor &b)
{
    return a.isValid() && b.isValid() && qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12
        && qAbs(a.blue() - b.blue()) < 12;
}

const QString MissingText = QStringLiteral("Błąd: Nie można załadować testu. Ponieważ brak pliku zdjęcia na Twoim dysku");

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data supplies the rows for the slot
// it is named after.
class TestGuessPlaceGame : public QObject
{
    Q_OBJECT
private slots:
    void windowAsDesigned();
    void wonGameSavedByteForByte();
    void gameEndings_data();
    void gameEndings();
    void doubleClickBetweenGamesChecksNothing();
    void missingNameFile();
    void missingPhotograph_data();
    void missingPhotograph();
    void largePhotographStaysUnderTheWindows();
    void search();
    void mainWindowCommand();
};

void TestGuessPlaceGame::windowAsDesigned()
{
    Game g({8});
    GuessPlaceGame *w = g.w;
    QCOMPARE(w->objectName(), QStringLiteral("Jaki_to_kraj"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Jakie to miejsce"));
    QCOMPARE(w->photoPanel->width(), 601);
    QCOMPARE(w->photoPanel->palette().color(QPalette::Window), QColor(Qt::black));

    // 36 navy windows of 100 x 100 with a lowered bevel over the photograph, 6 rows of 6.
    for (int i = 0; i < 36; ++i) {
        auto *cover = qobject_cast<QFrame *>(w->covers[i]);
        QVERIFY(cover && cover->isVisible());
        // Cover 17, for example, is in column 17 % 6 = 5 and row 17 / 6 = 2, so it starts at (500,
        // 200).
        QCOMPARE(cover->geometry(), QRect(100 * (i % 6), 100 * (i / 6), 100, 100));
        QCOMPARE(cover->palette().color(QPalette::Window), QColor(0, 0, 128));
        QCOMPARE(cover->frameShadow(), QFrame::Sunken);
        // With the same parent as the photograph, which sits at (0, 0), the cover positions count
        // from the picture's own corner.
        QCOMPARE(cover->parentWidget(), w->photo->parentWidget());
    }
    QVERIFY(g.running());
    QCOMPARE(w->clock->interval(), 1000);
    // One draw so far, and its bound is the number of names read from Miasta.dat.
    QCOMPARE(g.bounds, QList<int>({35}));
    QCOMPARE(w->round().answer(), QStringLiteral("Egipt - Giza"));
    QVERIFY(near(g.photoShown(), photoColour(8)));
    QCOMPARE(w->photo->pos(), QPoint(0, 0));

    // The names sorted, in one column "Dostępne nazwy".
    QStringList sorted = w->names();
    QCOMPARE(sorted.size(), 35);
    QCOMPARE(sorted.first(), QStringLiteral("Akropol - Ateny"));
    // Polish order puts Ł right after L. Sorting by character code would put this name behind
    // those starting with Z.
    QVERIFY(sorted.indexOf("Łuk triumfalny - Paryż") == sorted.indexOf("Luwr - Paryż") + 1);
    QCOMPARE(w->nameList->horizontalHeaderItem(0)->text(), QStringLiteral("Dostępne nazwy"));
    QCOMPARE(w->nameList->columnWidth(0), 250);
    QVERIFY(w->nameList->editTriggers() == QAbstractItemView::NoEditTriggers);

    // Toolbar and pop-up menu.
    QStringList toolbar;
    // Each action is flattened to "name:tooltip" and each separator to a bar, so one comparison
    // covers order, grouping and texts.
    for (QAction *a : w->toolBar->actions())
        toolbar << (a->isSeparator() ? "|" : a->objectName() + ":" + a->toolTip());
    QCOMPARE(toolbar, QStringList({"|", "zaladuj2:Wylosuj miejsce na Świecie", "|", "wynik2:Wynik testu", "|",
                                   "szukaj2:Szukaj nazwy...", "|", "stop:Zamknij..."}));
    QStringList menu;
    for (QAction *a : w->popupMenu->actions())
        menu << (a->isSeparator() ? "-" : a->text());
    QCOMPARE(menu, QStringList({"Wynik testu", "-", "Wylosuj miejsce na Świecie", "Szukaj nazwy...", "-",
                                "Zamknij okno"}));
    // The comparison is of pointers: the widgets carry the same action objects as the menu, so
    // disabling an action disables it everywhere.
    for (QWidget *target : {static_cast<QWidget *>(w->nameList), static_cast<QWidget *>(w->photo), w->covers[17]})
        QCOMPARE(target->actions(), w->popupMenu->actions());
    QVERIFY(g.env.dialogs.calls.isEmpty());
}

void TestGuessPlaceGame::wonGameSavedByteForByte()
{
    Game g({1, 2});
    GuessPlaceGame *w = g.w;
    QCOMPARE(w->round().answer(), QStringLiteral("Watykan"));

    // Three windows opened: one by a real click, two more by the click handler.
    QTest::mouseClick(w->covers[0], Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(!w->covers[0]->isVisible());
    w->openCover(7);
    w->openCover(35);
    w->openCover(7); // already open: nothing
    // Covers 0, 7 and 35 are open, which leaves 36 - 3 = 33; the repeated 7 must not count twice.
    QCOMPARE(w->round().closedWindows(), 33);

    // Two wrong guesses; the clock goes on after each.
    for (const char *name : {"Piza", "Wenecja"}) {
        g.choose(name);
        w->answerAction->trigger();
        QCOMPARE(g.env.dialogs.last().caption, QStringLiteral("Orbivo: Błędna odpowiedź"));
        QCOMPARE(g.env.dialogs.last().text,
                 QStringLiteral("Przykro mi, ale to nie jest poprawna odpowiedź.\r\nSpróbuj jeszcze raz"));
        QCOMPARE(g.env.dialogs.last().icon, Dialogs::Icon::Warning);
        QVERIFY(w->clock->isActive());
    }
    // 67 ticks make the "1 min 7 sek" expected in the message and in the file.
    for (int i = 0; i < 67; ++i)
        w->clockTick();

    // Forget the two wrong-guess messages, so that call 0 below is the result box.
    g.env.dialogs.clear();
    g.env.dialogs.answers = {Dialogs::Answer::Yes};
    g.env.dialogs.inputs = {"Łucja Żak"};
    // The covers have to be counted while the box is up: afterwards the next round closes all 36
    // again. Only message boxes are sampled, or the name prompt that follows would overwrite the
    // count.
    int coversWhileAsked = -1;
    g.env.dialogs.onCall = [&](const DialogCall &c) {
        if (c.kind == "message")
            coversWhileAsked = w->coversShown();
    };
    g.choose("Watykan");
    w->answerAction->trigger();
    QCOMPARE(coversWhileAsked, 0); // the whole photograph shows with the result
    QCOMPARE(g.env.dialogs.calls.size(), 2);
    const DialogCall box = g.env.dialogs.calls.at(0);
    QCOMPARE(box.caption, QStringLiteral("Orbivo: Wynik"));
    QCOMPARE(box.icon, Dialogs::Icon::Question);
    QCOMPARE(box.buttons, Dialogs::Buttons::YesNoCancel);
    QCOMPARE(box.text, QStringLiteral("POPRAWNA ODPOWIEDŹ! Brawo!!!\r\nCzas test: 1 min 7 sek\r\n"
                                      "Otwartych okienek: 3 z 36\r\nBłędnych wskazań: 2\r\n"
                                      "Twoja ocena: Bardzo dobry minus (5-)\r\n"
                                      "Czy zapisać wynik testu? Wciśnij: TAK/NIE\r\n"
                                      "Przycisk: Anuluj: Nie zapisuj - Następny test"));
    QCOMPARE(g.env.dialogs.calls.at(1).caption, QStringLiteral("Zapis wyniku..."));
    QCOMPARE(g.env.dialogs.calls.at(1).text, QStringLiteral("Wpisz swoje imię i nazwisko"));
    // The file is in cp1250, where Ł is A3 and Ż is AF. The literal is split after \xaf because
    // the following "a" would be read as another hex digit. The three numbers are all windows,
    // those still closed and those opened: 36 = 33 + 3.
    QCOMPARE(g.results(), QByteArray("\xa3ucja \xaf" "ak\r\nTest: Odgadnij miejsce na ziemi\r\n1 min 7 sek\r\n"
                                     "36\r\n33\r\n3\r\nBardzo dobry minus (5-)\r\n"));
    // Recorded like every result: the journal beside the results file holds it too.
    {
        Journal journal;
        JournalTarget target;
        target.path = LocalJournal::path();
        QString error;
        QVERIFY2(journal.open(target, true, &error), qPrintable(error));
        const QList<JournalEntry> entries = journal.entries({});
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().pupil, QStringLiteral("Łucja Żak"));
        // The journal counts the windows left closed as the good answers, as the file does.
        QCOMPARE(entries.first().good, 33);
    }

    // The next game started at once, from nothing.
    QVERIFY(g.running());
    QCOMPARE(w->round().answer(), QStringLiteral("Akropol - Ateny"));
    QCOMPARE(w->round().seconds(), 0);
    QCOMPARE(w->round().wrongGuesses(), 0);
    QVERIFY(w->round().chosen().isEmpty());
    // The old selection must go too, or the list would still show a name the new round does not
    // hold as chosen.
    QVERIFY(w->nameList->selectedItems().isEmpty());
    QVERIFY(near(g.photoShown(), photoColour(2)));
}

// Each row gives the button pressed in the result box, the name typed after it, and whether a
// record is written and a new round begins. After a win only No stops the play; after a loss only
// Cancel goes on.
void TestGuessPlaceGame::gameEndings_data()
{
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("nextGame");
    using A = Dialogs::Answer;
    QTest::newRow("won, cancel") << false << int(A::Cancel) << "" << false << true;
    QTest::newRow("won, no") << false << int(A::No) << "" << false << false;
    // Yes without a name saves nothing, yet a won game still moves on to the next.
    QTest::newRow("won, yes, no name") << false << int(A::Yes) << "" << false << true;
    QTest::newRow("lost, yes") << true << int(A::Yes) << "Jan" << true << false;
    // A name made of blanks counts as no name.
    QTest::newRow("lost, yes, no name") << true << int(A::Yes) << "  " << false << false;
    QTest::newRow("lost, no") << true << int(A::No) << "" << false << false;
    QTest::newRow("lost, cancel") << true << int(A::Cancel) << "" << false << true;
}

void TestGuessPlaceGame::gameEndings()
{
    QFETCH(bool, lost);
    QFETCH(int, answer);
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QFETCH(bool, nextGame);
    // Landmark 16 is the place to guess; 27 appears only once a second round starts.
    Game g({16, 27});
    GuessPlaceGame *w = g.w;
    g.env.dialogs.answers = {Dialogs::Answer(answer)};
    g.env.dialogs.inputs = {name};
    w->clockTick();
    if (lost) {
        g.choose("Piza");
        w->checkAnswer();
        // One closed window is enough to keep the round alive; opening the last one loses it.
        for (int i = 0; i < 35; ++i)
            w->openCover(i);
        QVERIFY(w->round().running());
        w->openCover(35);
        // Call 0 was the message for the wrong guess "Piza", so the result box is call 1.
        const DialogCall box = g.env.dialogs.calls.at(1);
        QVERIFY(box.text.startsWith("KONIEC TESTU - PRZEGRAŁEŚ!!!\r\nCzas test: 0 min 1 sek\r\n"
                                    "Otwartych okienek: 36 z 36\r\nBłędnych wskazań: 1\r\n"
                                    "Twoja ocena: Niedostateczny (1)\r\n"));
        QCOMPARE(box.buttons, Dialogs::Buttons::YesNoCancel);
    } else {
        // One window opened and no wrong guess still earns the top grade.
        w->openCover(4);
        g.choose("Wieża Eiffla");
        w->checkAnswer();
        QVERIFY(g.env.dialogs.calls.at(0).text.contains("Otwartych okienek: 1 z 36\r\nBłędnych wskazań: 0\r\n"
                                                        "Twoja ocena: Celujący (6)\r\n"));
    }
    // A lost game has no window left closed, hence 0 good and 36 bad. None of the won rows expects
    // a save, so they need no record.
    const QByteArray record = lost ? QByteArray("Jan\r\nTest: Odgadnij miejsce na ziemi\r\n0 min 1 sek\r\n"
                                                "36\r\n0\r\n36\r\nNiedostateczny (1)\r\n")
                                   : QByteArray();
    QCOMPARE(g.results(), saved ? record : QByteArray());
    if (nextGame) {
        QVERIFY(g.running());
        QCOMPARE(w->round().answer(), QStringLiteral("Opera w Sydney"));
    } else {
        QVERIFY(g.betweenGames());
        QCOMPARE(w->round().answer(), QStringLiteral("Wieża Eiffla")); // the place stays on show
        QCOMPARE(w->coversShown(), 0);
        QVERIFY(near(g.photoShown(), photoColour(16)));
        // Drawing by hand must bring the second scripted place, which shows that ending the round
        // did not already use it up.
        w->drawAction->trigger();
        QVERIFY(g.running());
        QCOMPARE(w->round().answer(), QStringLiteral("Opera w Sydney"));
    }
}

// A correct guess answered with No leaves the name list usable while no round runs. The double
// click must then raise no message, write no record and start nothing.
void TestGuessPlaceGame::doubleClickBetweenGamesChecksNothing()
{
    Game g({5});
    GuessPlaceGame *w = g.w;
    g.env.dialogs.answers = {Dialogs::Answer::No};
    g.choose("Kreml - Moskwa");
    w->checkAnswer();
    QVERIFY(g.betweenGames());
    // Emptied so that a box raised by the double click would be the only one in the list.
    g.env.dialogs.clear();
    // A double click on the answer now would grade a game that is over.
    const int row = int(w->names().indexOf("Kreml - Moskwa"));
    emit w->nameList->cellDoubleClicked(row, 0);
    QVERIFY(g.env.dialogs.calls.isEmpty());
    QVERIFY(g.results().isEmpty());
    QVERIFY(g.betweenGames());
}

void TestGuessPlaceGame::missingNameFile()
{
    // The scripted 30 must stay unused: with no names the draw callback is not called at all.
    Game g({30}, false);
    GuessPlaceGame *w = g.w;
    QCOMPARE(w->nameList->rowCount(), 0);
    QCOMPARE(g.bounds, QList<int>()); // nothing to draw from: landmark 0
    QCOMPARE(w->round().answer(), QStringLiteral("Golden Gate"));
    QVERIFY(near(g.photoShown(), photoColour(0)));
    // Nothing is selected, so the check only prompts. It counts as no wrong guess and the clock
    // keeps going.
    w->checkAnswer();
    QCOMPARE(g.env.dialogs.texts(), QStringList({"Wciśnij przycisk: Wylosuj miejsce na świecie"}));
    QCOMPARE(g.env.dialogs.last().icon, Dialogs::Icon::None);
    QCOMPARE(w->round().wrongGuesses(), 0);
    QVERIFY(w->clock->isActive());
}

// The expected caption is spelt differently for landmarks 0 and 1 than for the others tested. The
// rows cover both sides of that change and the last index, 34.
void TestGuessPlaceGame::missingPhotograph_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::newRow("0") << 0 << "Orbivo: Brak zdjęcia...";
    QTest::newRow("1") << 1 << "Orbivo: Brak zdjęcia...";
    QTest::newRow("2") << 2 << "Orbivo: Brak zdjecia...";
    QTest::newRow("34") << 34 << "Orbivo: Brak zdjecia...";
}

void TestGuessPlaceGame::missingPhotograph()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    // The first place must differ from the missing one: for index 0 the game opens on landmark 3,
    // otherwise on 0. Only that first photograph is put in the folder.
    const int shownFirst = index == 0 ? 3 : 0;
    Game g({shownFirst, index}, true, {shownFirst});
    GuessPlaceGame *w = g.w;
    QVERIFY(g.env.dialogs.calls.isEmpty());
    QVERIFY(near(g.photoShown(), photoColour(shownFirst)));

    // Cancel goes straight to the next round without asking for a name, so the only calls are the
    // result box and the missing-photograph message.
    g.env.dialogs.answers = {Dialogs::Answer::Cancel};
    g.choose(Landmarks::name(shownFirst));
    w->checkAnswer();
    QCOMPARE(g.env.dialogs.calls.size(), 2);
    const DialogCall missing = g.env.dialogs.last();
    QCOMPARE(missing.caption, caption);
    QCOMPARE(missing.text, MissingText);
    QCOMPARE(missing.icon, Dialogs::Icon::None);
    QCOMPARE(missing.buttons, Dialogs::Buttons::Ok);
    // The game runs with the new answer, and the last place's photograph is not left on show.
    QVERIFY(g.running());
    QCOMPARE(w->round().answer(), Landmarks::name(index));
    QVERIFY(w->photo->pixmap().isNull());
}

void TestGuessPlaceGame::largePhotographStaysUnderTheWindows()
{
    // The folder starts without photographs. The big one is added while the window is open and is
    // still found, so pictures are loaded when a place is drawn.
    Game g({0, 4}, true, {});
    QImage big(1200, 900, QImage::Format_RGB32);
    big.fill(photoColour(4));
    big.save(g.env.path("m4.jpg"), "JPEG");
    g.env.dialogs.answers = {Dialogs::Answer::Cancel};
    g.choose("Golden Gate");
    g.w->checkAnswer(); // the next game brings the big photograph
    QCOMPARE(g.w->round().answer(), QStringLiteral("Statuła wolności"));
    // 1200 x 900 is halved to 600 x 450, keeping its proportions. The scrolled area stays 600 x
    // 600, the size the 36 covers hide, so no part of the picture sticks out.
    QCOMPARE(g.w->photo->pixmap().size(), QSize(600, 450));
    QCOMPARE(g.w->photoScroll->widget()->size(), QSize(600, 600));
    QVERIFY(near(g.photoShown(), photoColour(4)));
}

void TestGuessPlaceGame::search()
{
    Game g({0});
    GuessPlaceGame *w = g.w;
    // A low window leaves the list too short for all its rows, so that finding a name has to
    // scroll it.
    w->resize(1000, 300);
    // One input for each search below: empty, without a match, and the start of a name in lower
    // case. The first two must leave both the selection and the chosen name untouched.
    g.env.dialogs.inputs = {"", "zzz", "kat"};
    w->searchAction->trigger();
    QCOMPARE(g.env.dialogs.last().caption, QStringLiteral("Szukanie nazwy..."));
    QCOMPARE(g.env.dialogs.last().text, QStringLiteral("Wpisz szukana nazwę..."));
    w->searchAction->trigger();
    QVERIFY(w->nameList->selectedItems().isEmpty());
    QVERIFY(w->round().chosen().isEmpty());

    w->searchAction->trigger();
    const int row = int(w->names().indexOf("Katedra w Barcelonie"));
    // A name near the top could not be scrolled to 50 pixels, so the position check below needs
    // enough rows above it.
    QVERIFY(row > 5);
    QCOMPARE(w->nameList->currentRow(), row);
    QCOMPARE(w->nameList->selectedItems().value(0)->text(), QStringLiteral("Katedra w Barcelonie"));
    QCOMPARE(w->round().chosen(), QStringLiteral("Katedra w Barcelonie"));
    QCOMPARE(w->nameList->rowViewportPosition(row), 50); // scrolled to 50 pixels below the top
}

// Both commands open the same game, and each pass closes it in a different way. Draws are not
// scripted here, so the test does not look at which place comes up.
void TestGuessPlaceGame::mainWindowCommand()
{
    TestEnvironment env;
    env.copyShipped("Miasta.dat");
    PermanentWindows windows;
    MainWindow *main = mainWindow();
    settings().setOpensWizardAtStart(true);
    main->show();

    for (const QString &command : {QStringLiteral("Jakie_miasto"), QStringLiteral("wylusuj_miasto")}) {
        // Cleared on each pass, so the single call counted below is the missing-photograph message
        // of this window.
        env.dialogs.clear();
        main->command(command)->trigger();
        QCOMPARE(session().lock(), Session::Lock::Test);
        QCOMPARE(main->titleLabel->text(), QStringLiteral("Test: Odgadnij jakie to miejsce"));
        QVERIFY(main->command("Zamknij_MDI")->isEnabled());
        QCOMPARE(main->mdi->subWindowList().size(), 1);
        QMdiSubWindow *sub = main->mdi->subWindowList().first();
        // Becomes null when the window is deleted, which is how the end of the loop proves that
        // closing destroys the game and does not merely hide it.
        QPointer<GuessPlaceGame> game = qobject_cast<GuessPlaceGame *>(sub->widget());
        QVERIFY(game);
        QVERIFY(sub->isMaximized());
        QVERIFY(game->round().running()); // the first game starts with the window
        QVERIFY(game->photo->pixmap().isNull()); // no photographs in this folder
        QCOMPARE(env.dialogs.calls.size(), 1);

        // Attached before either way of closing, so that a wizard request made during the close is
        // counted.
        QSignalSpy wizard(game.data(), &GuessPlaceGame::wizardRequested);
        if (command == QLatin1String("Jakie_miasto")) {
            game->stopAction->trigger(); // the game's own command: the wizard is asked for
            QCOMPARE(wizard.size(), 1);
            QVERIFY(::wizard()->isVisible());
            ::wizard()->closeWizard(); // the pupil closes the wizard: back to the idle main window
        } else {
            main->closeActiveChild(); // closed by the main window: back to idle only
            QCOMPARE(wizard.size(), 0);
        }
        QVERIFY(mainWindowIdle());
        QVERIFY(!game);
    }
}

// Supplies main() with an application object for the widgets. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestGuessPlaceGame)
#include "tst_guessplacegame.moc"
