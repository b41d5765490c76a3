// A teacher's own test from end to end: made in the editor on the Europe base map with five
// markers, run from "Testy" > "Własne testy", graded, its result saved to the results file,
// exported, and imported into a fresh portable folder; the checker names a damaged one.
#include "doubles.h"
#include "testrun.h"

#include "owntests/owntestarchive.h"
#include "owntests/owntestcanvas.h"
#include "owntests/owntestdocument.h"
#include "owntests/owntesteditor.h"
#include "owntests/owntestlibrary.h"
#include "platform/programdir.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "results/resultdialog.h"
#include "results/resultsfilter.h"
#include "results/resultsfilterdialog.h"
#include "results/resultstore.h"
#include "selection/testfilecheck.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Drives the real editor, menu, test window and result dialog instead of calling the classes below
// them. In the first case each stage uses what the one before it produced: the saved folder is run
// from the menu, its result is looked up in the results file, and the same folder is then
// exported. The second case starts from a damaged folder written by hand.
class TestOwnTestFlow : public QObject
{
    Q_OBJECT
private slots:
    void europeTestFromEditorToResultsAndSharing();
    void damagedTestIsNamedAndSkipped();
};

void TestOwnTestFlow::europeTestFromEditorToResultsAndSharing()
{
    // The environment supplies the program folder and records dialogs, so it is set up before any
    // window is created.
    TestEnvironment env;
    PermanentWindows windows;
    settings().setOpensWizardAtStart(false);
    // The editor takes the base map from the program folder, so the picture has to be there before
    // chooseBaseMap().
    QVERIFY(env.copyShipped("Mapa_Europa.jpg"));

    // --- the editor ---
    auto *editor = new OwnTestEditor(settings());
    editor->show();
    QVERIFY(editor->chooseBaseMap(1)); // Europa
    QCOMPARE(editor->document().test().picture.size(), QImage(env.path("Mapa_Europa.jpg")).size());
    QTest::keyClicks(editor->titleEdit, "Stolice Europy");
    const QList<QPair<QString, QPoint>> capitals = {
        {"Paryż", {300, 560}}, {"Berlin", {480, 470}}, {"Rzym", {500, 760}}, {"Madryt", {160, 780}}, {"Warszawa", {600, 440}}};
    for (int i = 0; i < capitals.size(); ++i) {
        QTest::mouseClick(editor->canvas, Qt::LeftButton, {}, capitals.at(i).second);
        // The count after each click also shows that the click set a new marker and did not catch
        // a box placed earlier.
        QCOMPARE(editor->document().markerCount(), i + 1);
        // Changing the cell's text is what renames the marker in the document; the check of the
        // rules below would report a missing name otherwise.
        editor->markerList->item(i, 0)->setText(capitals.at(i).first); // as typed in the list
    }
    QVERIFY2(OwnTestRules::problems(editor->document().test()).isEmpty(),
             qPrintable(OwnTestRules::problems(editor->document().test()).join('\n')));
    // A box dragged where it reads better, undone and redone.
    const QPoint box = editor->document().test().markers.at(0).box;
    // The press is 10 pixels inside the box and the release 40 lower, so the box must move by (0,
    // 40) and keep its distance from the pointer instead of jumping its corner to it.
    QTest::mousePress(editor->canvas, Qt::LeftButton, {}, box + QPoint(10, 10));
    // Built by hand so that the event says the left button is still held, which is what makes the
    // movement a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(box + QPoint(10, 50)), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(editor->canvas, &move);
    QTest::mouseRelease(editor->canvas, Qt::LeftButton, {}, box + QPoint(10, 50));
    QCOMPARE(editor->document().test().markers.at(0).box, box + QPoint(0, 40));
    // One undo has to take back the whole drag, however many move events it had.
    editor->undoAction->trigger();
    QCOMPARE(editor->document().test().markers.at(0).box, box);
    editor->redoAction->trigger();
    QVERIFY(editor->save());
    // No dialog may have appeared up to here, neither a question nor an error.
    QCOMPARE(env.dialogs.calls.size(), 0);
    const QString folder = editor->folder();
    QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(OwnTestLibrary::root()).absoluteFilePath());
    editor->close();
    settleWindows();

    // --- "Testy" > "Własne testy" lists it; it runs, grades and is saved like any test ---
    auto *own = mainWindow()->findChild<QMenu *>("Wlasne_testy");
    QVERIFY(own);
    // The menu's entries are brought up to date when it is about to open, so the signal is sent by
    // hand in place of opening it.
    emit own->aboutToShow();
    QAction *item = nullptr;
    for (QAction *a : own->actions())
        if (a->text() == "Stolice Europy")
            item = a;
    QVERIFY(item);
    item->trigger();
    QCOMPARE(session().testTitle(), QStringLiteral("Test: Stolice Europy"));
    MapTestWindow *w = mainWindow()->testWindow();
    QVERIFY(w);
    // Carries out the loading step directly, so the test need not wait for it.
    w->loadTick();
    QCOMPARE(w->round().markerCount(), 5);
    // Finds the slot by the name it shows, so the test does not depend on the order in which names
    // are laid out. It returns 0 when no slot shows the name.
    const auto slotOf = [w](const QString &name) {
        for (int k = 1; k <= MapTestWindow::Slots; ++k)
            if (w->round().slotText(k) == name)
                return k;
        return 0;
    };
    // Three right, Warszawa and Madryt swapped.
    const ShownResult shown = watchResult(
        [&] {
            w->dropName(1, slotOf("Paryż"));
            w->dropName(2, slotOf("Berlin"));
            w->dropName(3, slotOf("Rzym"));
            // Markers are numbered as they were clicked, so 4 is Madryt and 5 is Warszawa. Each
            // gets the other's name, which makes 3 right and 2 wrong.
            w->dropName(4, slotOf("Warszawa"));
            w->dropName(5, slotOf("Madryt"));
        },
        [&] {
            // Saving from the dialog is what writes the record that the checks below read.
            resultDialog()->nameEdit->insert("Ania");
            resultDialog()->saveButton->click();
        });
    QVERIFY(shown.shown);
    QCOMPARE(shown.title, QStringLiteral("Test: Stolice Europy"));
    QCOMPARE(shown.good, QStringLiteral("3"));
    QCOMPARE(shown.bad, QStringLiteral("2"));
    settleWindows();
    const QStringList record = env.readLines("Wyniki.ovw");
    // The record holds the pupil's name and the test's title, then from its fourth line on the
    // number of markers, the right and the wrong answers. The third line is not compared.
    QCOMPARE(record.mid(0, 2), (QStringList{"Ania", "Test: Stolice Europy"}));
    QCOMPARE(record.mid(3, 3), (QStringList{"5", "3", "2"}));
    // The results filter offers the own test among the tests and finds its record.
    resultsFilterDialog()->chooseTests();
    const QList<QListWidgetItem *> found = resultsFilterDialog()->choices->findItems("Test: Stolice Europy", Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    ResultStore store;
    QVERIFY(store.load(env.path("Wyniki.ovw")));
    QCOMPARE(ResultsFilter::matching(store, ResultsFilter::Kind::Test, found.first()->text()).size(), size_t(1));

    // --- exported, and imported on a fresh portable folder ---
    QTemporaryDir share;
    const QString archive = share.filePath("stolice" + OwnTestArchive::Suffix);
    QString error;
    QVERIFY2(OwnTestArchive::exportTo(folder, archive, &error), qPrintable(error));
    QTemporaryDir fresh;
    // From here on the library is the empty folder. The exported original stays where it was, so
    // the two fingerprints can still be compared before the path is put back.
    const QString before = ProgramDir::setPath(fresh.path());
    OwnTestArchive::Imported imported;
    QVERIFY2(OwnTestArchive::importFrom(archive, OwnTestArchive::Existing::Refuse, &imported, &error), qPrintable(error));
    QCOMPARE(imported.title, QStringLiteral("Stolice Europy"));
    QVERIFY(imported.folder.startsWith(fresh.path()));
    QCOMPARE(OwnTestLibrary::usable().size(), 1);
    QCOMPARE(OwnTestArchive::fingerprint(imported.folder), OwnTestArchive::fingerprint(folder));
    ProgramDir::setPath(before);
}

void TestOwnTestFlow::damagedTestIsNamedAndSkipped()
{
    TestEnvironment env;
    PermanentWindows windows;
    QDir().mkpath(OwnTestLibrary::root() + "/Zepsuty");
    // Three markers are promised but there are coordinates for one, and the test's other files are
    // absent.
    env.writeLines(OwnTestLibrary::FolderName + "/Zepsuty/Test.dat", {"3", "Zepsuty", "10", "10"});
    auto *own = mainWindow()->findChild<QMenu *>("Wlasne_testy");
    emit own->aboutToShow();
    QStringList texts;
    for (QAction *a : own->actions())
        texts << (a->isEnabled() ? "+" : "-") + a->text();
    QVERIFY2(texts.contains("-Zepsuty (uszkodzony)"), qPrintable(texts.join('|')));
    QVERIFY(texts.contains("-(brak własnych testów)"));
    const QStringList lines = TestFileCheck::damagedOwnTestLines();
    // One line for the whole test, however many things are wrong with it, and it begins with the
    // test's name.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("Własny test „Zepsuty”: "), qPrintable(lines.first()));
}

QTEST_MAIN(TestOwnTestFlow)
#include "tst_owntestflow.moc"
