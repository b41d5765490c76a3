// The results viewer and the results filter as the teacher uses them from the main window.

#include "doubles.h"

#include "platform/textfile.h"
#include "results/resultsfilterdialog.h"
#include "results/resultsviewer.h"
#include "session/session.h"
#include "settings/settings.h"
#include "shell/mainwindow.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Builds one stored result of seven lines. Time, "17" and "2" are the same in each record, so
// records differ only in user, title, good answers and grade. Records are put one after another
// with + to form a whole results file.
QByteArray record(const QString &user, const QString &title, const QString &good, const QString &grade)
{
    return TextFile::joinLines({user, title, "2 min 5 sek", "17", good, "2", grade});
}

// The three records are chosen so that each order differs. The file order is Anna, Jan, Ewa; by
// good answers as text it is "12", "15", "3", so Jan, Ewa, Anna; by title it is Ewa, Anna, Jan. A
// wrong sort or a wrong source of the order therefore shows up.
const QByteArray Anna = record("Anna Nowak", "Test: Polska - Największe miasta", "3", "Dostateczny (3)");
const QByteArray Jan = record("Jan Kowalski", "Test: Świat - Góry", "12", "Dobry (4)");
const QByteArray Ewa = record("Ewa Żak", "Test: Europa - Stolice", "15", "Celujący (6)");

// Runs `act` once the dialog is shown (modal, opened by the code under test without a loop of
// its own).
void whenShown(QWidget *dialog, const std::function<void()> &act)
{
    // Waiting runs the event loop for up to two seconds. QVERIFY returns from this helper only:
    // after a timeout the test is marked as failed, `act` is not run, and the calling test goes on
    // with its next line.
    QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 2000));
    QVERIFY(dialog->isModal());
    act();
}

// One test's surroundings. `env` is declared before `windows`, so it is built first and destroyed
// last, and the windows have their environment for their whole life. The results are written after
// the windows exist, which is early enough because the viewer reads them when it opens.
struct Viewing
{
    TestEnvironment env;
    PermanentWindows windows;

    explicit Viewing(const QByteArray &results = Anna + Jan + Ewa)
    {
        // Null and empty differ here: QByteArray{} leaves the folder without Wyniki.ovw, while
        // QByteArray("") is not null and creates a file with no records.
        if (!results.isNull())
            env.writeBytes("Wyniki.ovw", results);
    }
    // Looked up again at each call, so it follows the viewer being opened and closed. It gives
    // null when there is none; a closed viewer is still found until its deferred deletion has run,
    // see flushDeletes().
    ResultsViewer *viewer() const { return mainWindow()->findChild<ResultsViewer *>(); }
    // A missing file and an empty one both give an empty array, so tests that care about the
    // difference use QFile::exists().
    QByteArray file(const QString &name = QStringLiteral("Wyniki.ovw")) const
    {
        QFile f(env.path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // First column of the model, from the top row down. Sorting reorders the model itself, so this
    // is the order the teacher sees. A viewer must be open, since the pointer is used unchecked.
    QStringList users() const
    {
        QStringList out;
        const ResultsTableModel &m = viewer()->model();
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, 0)).toString();
        return out;
    }
    // An object given to deleteLater() lives until its DeferredDelete event is handled. A test
    // function does not return to an event loop in between, so the event is sent by hand; without
    // it viewer() would still find the closed window.
    void flushDeletes() const { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    bool on(const char *command) const { return mainWindow()->command(QString::fromLatin1(command))->isEnabled(); }
};
} // namespace

// Each slot is one test, and a slot ending in _data supplies the rows for the test of the same
// name. Tests build their own Viewing, so no files or windows pass from one to the next.
class TestResultsViewer : public QObject
{
    Q_OBJECT
private slots:
    void openingWithoutResultsSaysSo();
    void openAndCloseSwitchTheMainWindowsCommands_data();
    void openAndCloseSwitchTheMainWindowsCommands();
    void columnClickSortsAscending();
    void printsTheReport();
    void deleteOne_data();
    void deleteOne();
    void deleteOneRefusedInFilterMode();
    void deleteAllClosesTheViewer();
    void filterOpensTheViewerOnItsCopy();
    void filterWithoutUsersSaysSo();
    void searchChoosesTheTestFound();
    void f6SwitchesToTheFilter();
};

void TestResultsViewer::openingWithoutResultsSaysSo()
{
    Viewing v(QByteArray{});
    mainWindow()->showResults();
    QVERIFY(!v.viewer());
    QCOMPARE(v.env.dialogs.last().text, QStringLiteral("Nie znaleziono żadnych wyników testów na Twoim dysku"));
}

void TestResultsViewer::openAndCloseSwitchTheMainWindowsCommands_data()
{
    QTest::addColumn<int>("how"); // 0 Esc, 1 pop-up "Zamknij okno", 2 the main window's close command
    QTest::newRow("Esc") << 0;
    QTest::newRow("pop-up menu") << 1;
    QTest::newRow("main window") << 2;
}

void TestResultsViewer::openAndCloseSwitchTheMainWindowsCommands()
{
    QFETCH(int, how);
    Viewing v;
    mainWindow()->showResults();
    QVERIFY(v.viewer());
    QCOMPARE(v.users(), (QStringList{"Anna Nowak", "Jan Kowalski", "Ewa Żak"}));
    QVERIFY(!v.viewer()->filterMode());
    QCOMPARE(session().lock(), Session::Lock::Test);
    // While the viewer is open the first three commands are off and printing is on; after closing,
    // each of the four must have changed back.
    QVERIFY(!v.on("wyniki2") && !v.on("ToolButton5") && !v.on("usun_wyniki") && v.on("druk_wyniki2"));
    v.env.touch("tmp.ovw"); // as if a filter had been applied meanwhile

    if (how == 0)
        QTest::keyClick(v.viewer()->table, Qt::Key_Escape);
    else if (how == 1)
        v.viewer()->closeAction->trigger();
    else
        mainWindow()->closeActiveChild();
    // Has to come before the next check, whichever of the three ways closed the window.
    v.flushDeletes();
    QVERIFY(!v.viewer());
    QVERIFY(!QFile::exists(v.env.path("tmp.ovw")));
    QCOMPARE(session().lock(), Session::Lock::Idle);
    QVERIFY(v.on("wyniki2") && v.on("ToolButton5") && v.on("usun_wyniki") && !v.on("druk_wyniki2"));
}

void TestResultsViewer::columnClickSortsAscending()
{
    Viewing v;
    // The clicks below are aimed at real header geometry, so the window is made wide and shown
    // before the sections are measured.
    mainWindow()->resize(1200, 700);
    mainWindow()->show();
    mainWindow()->showResults();
    QHeaderView *header = v.viewer()->table->horizontalHeader();
    const auto click = [&](int column) {
        // The middle of the section, in the viewport's coordinates. sectionViewportPosition()
        // takes horizontal scrolling into account, which the plain section position would not.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    click(4); // "Dobrych": as text, 12 before 3
    QCOMPARE(v.users(), (QStringList{"Jan Kowalski", "Ewa Żak", "Anna Nowak"}));
    click(1); // "Test": "Europa" < "Polska" < "Świat" (Ś after every a to z)
    QCOMPARE(v.users(), (QStringList{"Ewa Żak", "Anna Nowak", "Jan Kowalski"}));
    click(1); // no descending order: a second click keeps it ascending
    QCOMPARE(v.users(), (QStringList{"Ewa Żak", "Anna Nowak", "Jan Kowalski"}));
    // Sorting changes neither the file nor the report.
    QCOMPARE(v.file(), Anna + Jan + Ewa);
    // By now the table starts with Ewa, so Anna coming first in the report shows that it keeps the
    // file's order.
    QVERIFY(v.viewer()->reportText().indexOf("Anna Nowak") < v.viewer()->reportText().indexOf("Ewa Żak"));
}

void TestResultsViewer::printsTheReport()
{
    Viewing v(Jan);
    mainWindow()->showResults();
    // Printing by key and by the main window's command must each add one entry to `printed`, hence
    // two.
    QTest::keyClick(v.viewer()->table, Qt::Key_P, Qt::ControlModifier);
    mainWindow()->command("druk_wyniki2")->trigger(); // the main window prints the open viewer
    QCOMPARE(v.env.dialogs.printed.size(), 2);
    QCOMPARE(v.env.dialogs.printed.at(0), v.viewer()->reportText());
    QVERIFY(v.env.dialogs.printed.at(0).contains("\n          Użytkownik: Jan Kowalski\n"));
    QCOMPARE(v.env.dialogs.printed.at(0).count('\n'), 3 + 8);

    // Nothing to print: said instead of a page of headers.
    Viewing empty(QByteArray(""));
    // The file exists but holds no records, so the viewer opens and the message comes only when
    // printing is asked for.
    mainWindow()->showResults();
    empty.viewer()->printAction->trigger();
    QCOMPARE(empty.env.dialogs.last().text, QStringLiteral("Brak wyników do wydruku"));
    QVERIFY(empty.env.dialogs.printed.isEmpty());
}

void TestResultsViewer::deleteOne_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("sorted");
    QTest::newRow("No: the file stays as it was") << false << false;
    QTest::newRow("Yes") << true << false;
    QTest::newRow("Yes in a sorted table: the file keeps its order") << true << true;
}

void TestResultsViewer::deleteOne()
{
    QFETCH(bool, yes);
    QFETCH(bool, sorted);
    Viewing v;
    mainWindow()->showResults();
    if (sorted)
        v.viewer()->sortByColumn(4);
    // Looked up by name because the row depends on sorting. Sorted by column 4, Jan is in row 0
    // although his record is second in the file; a deletion that used the table row as a file
    // position would remove Anna.
    const int row = v.users().indexOf("Jan Kowalski");
    v.viewer()->table->selectRow(row);
    // A result saved while the viewer is open.
    const QByteArray later = record("Ola", "Test: Azja - Państwa", "9", "Mierny (2)");
    // The viewer has not read this fourth record. Deleting must work on the file as it is now;
    // writing back the three records loaded earlier would lose Ola's.
    v.env.writeBytes("Wyniki.ovw", Anna + Jan + Ewa + later);
    v.env.dialogs.answers = {yes ? Dialogs::Answer::Yes : Dialogs::Answer::No};
    v.viewer()->deleteOneAction->trigger();
    QCOMPARE(v.env.dialogs.last().text, QStringLiteral("Czy napewno chcesz usunąć wynik: Jan Kowalski"));
    QCOMPARE(v.env.dialogs.last().icon, Dialogs::Icon::Warning);
    if (!yes) {
        QCOMPARE(v.file(), Anna + Jan + Ewa + later);
        return;
    }
    QCOMPARE(v.file(), Anna + Ewa + later);
    QVERIFY(!v.users().contains("Jan Kowalski"));
    QVERIFY(v.users().contains("Ola"));
    QVERIFY(!v.viewer()->reportText().contains("Jan Kowalski")); // the report follows at once
}

void TestResultsViewer::deleteOneRefusedInFilterMode()
{
    Viewing v;
    // Written before the viewer opens: finding tmp.ovw at that moment is what puts it in filter
    // mode.
    v.env.writeBytes("tmp.ovw", Jan);
    mainWindow()->showResults();
    QVERIFY(v.viewer()->filterMode());
    QCOMPARE(v.users(), QStringList{"Jan Kowalski"});
    v.viewer()->table->selectRow(0);
    v.viewer()->deleteOneAction->trigger();
    QCOMPARE(v.env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(v.env.dialogs.last().text.startsWith("Jesteś w trybie filtracji wyników testów."));
    QCOMPARE(v.file(), Anna + Jan + Ewa);

    // After "Pokaż wszystkie wyniki" it is allowed; tmp.ovw stays until the viewer closes.
    v.viewer()->showAllAction->trigger();
    QVERIFY(!v.viewer()->filterMode());
    QCOMPARE(v.users().size(), 3);
    QVERIFY(QFile::exists(v.env.path("tmp.ovw")));
    v.viewer()->table->selectRow(0);
    // Row 0 is now Anna, from the full results. No answer is queued for the question, and the
    // deletion goes ahead.
    v.viewer()->deleteOneAction->trigger();
    QCOMPARE(v.file(), Jan + Ewa);
}

void TestResultsViewer::deleteAllClosesTheViewer()
{
    Viewing v;
    v.env.writeBytes("tmp.ovw", Jan); // works in filter mode too
    mainWindow()->showResults();
    // Only one answer is queued. The first Ctrl+U uses up the No and leaves the file alone; the
    // second finds no queued answer and deletes.
    v.env.dialogs.answers = {Dialogs::Answer::No};
    QTest::keyClick(v.viewer()->table, Qt::Key_U, Qt::ControlModifier);
    QCOMPARE(v.env.dialogs.last().text, QStringLiteral("Czy napewno chcesz usunąć wszystkie wyniki testów?"));
    QVERIFY(QFile::exists(v.env.path("Wyniki.ovw")));
    QTest::keyClick(v.viewer()->table, Qt::Key_U, Qt::ControlModifier);
    v.flushDeletes();
    QVERIFY(!QFile::exists(v.env.path("Wyniki.ovw")));
    QVERIFY(!v.viewer());
    QCOMPARE(session().lock(), Session::Lock::Idle);
}

void TestResultsViewer::filterOpensTheViewerOnItsCopy()
{
    Viewing v;
    ResultsFilterDialog *filter = resultsFilterDialog();
    mainWindow()->command("f_wyniki2")->trigger();
    whenShown(filter, [filter] {
        QVERIFY(!filter->okButton->isEnabled());
        filter->byGrade->click();
        QCOMPARE(filter->choices->count(), 6);
        QListWidgetItem *item = filter->choices->item(2); // "Dobry"
        filter->choices->setCurrentItem(item);
        // Selecting an item in code sends no click, so the slot is called directly; the OK button
        // becomes enabled through it.
        filter->entryClicked();
        QVERIFY(filter->okButton->isEnabled());
        filter->okButton->click();
    });
    QVERIFY(v.viewer());
    QVERIFY(v.viewer()->filterMode());
    QCOMPARE(v.users(), QStringList{"Jan Kowalski"});
    QCOMPARE(v.file("tmp.ovw"), Jan);
    QCOMPARE(session().lock(), Session::Lock::Test);

    QTest::keyClick(v.viewer()->table, Qt::Key_Escape);
    v.flushDeletes();
    QVERIFY(!QFile::exists(v.env.path("tmp.ovw")));
    // The filter shows what it had when it closed; "Anuluj" leaves the filter mode.
    mainWindow()->filterResults();
    // The same dialog object is shown again, so the grade choice and row 2 are still there and OK
    // is enabled from the start.
    whenShown(filter, [filter] {
        QVERIFY(filter->byGrade->isChecked());
        QCOMPARE(filter->choices->currentRow(), 2);
        QVERIFY(filter->okButton->isEnabled());
        filter->cancelButton->click();
    });
    QVERIFY(!filter->filterMode());
    QVERIFY(!v.viewer());
    QVERIFY(!QFile::exists(v.env.path("tmp.ovw")));
}

void TestResultsViewer::filterWithoutUsersSaysSo()
{
    Viewing v;
    ResultsFilterDialog *filter = resultsFilterDialog();
    // The users are cleared before the radio button is checked, because checking it is what fills
    // the list and gives the message.
    settings().setUsers({});
    filter->byUser->setChecked(true);
    QCOMPARE(v.env.dialogs.last().text, QStringLiteral("Brak zarejestrowanych użytkowników\r\nNajpierw zarejestruj użytkownika"));
    QCOMPARE(filter->choices->count(), 0);
    QVERIFY(!filter->okButton->isEnabled());
    settings().setUsers({"Jan Kowalski", "Anna Nowak"});
    // Checking a button that is already checked emits nothing. Going to the tests and back makes
    // the list load again with the two new users.
    filter->byTest->setChecked(true);
    filter->byUser->setChecked(true);
    QCOMPARE(filter->choices->count(), 2);
    QVERIFY(!filter->searchAction->isEnabled());
}

void TestResultsViewer::searchChoosesTheTestFound()
{
    Viewing v;
    ResultsFilterDialog *filter = resultsFilterDialog();
    filter->byTest->setChecked(true);
    QVERIFY(filter->searchAction->isEnabled());
    // Lower case, and without the "Test: " at the start of the entry: the search ignores letter
    // case and matches inside the text.
    v.env.dialogs.inputs = {"europa - w"};
    filter->searchAction->trigger();
    QCOMPARE(v.env.dialogs.last().caption, QStringLiteral("Filtruj wg testu..."));
    QCOMPARE(filter->choices->currentItem()->text(), QStringLiteral("Test: Europa - Wyspy"));
    QCOMPARE(filter->chosenEntry(), QStringLiteral("Test: Europa - Wyspy"));
    QVERIFY(filter->okButton->isEnabled());
    // Nothing found: the choice stays.
    v.env.dialogs.inputs = {"Mars"};
    filter->searchAction->trigger();
    QCOMPARE(filter->chosenEntry(), QStringLiteral("Test: Europa - Wyspy"));
}

void TestResultsViewer::f6SwitchesToTheFilter()
{
    Viewing v;
    mainWindow()->showResults();
    // Becomes true only if whenShown() really ran the action, which it does before returning, so
    // capturing by reference is fine.
    bool filterShown = false;
    ResultsFilterDialog *filter = resultsFilterDialog();
    QTest::keyClick(v.viewer()->table, Qt::Key_F6);
    v.flushDeletes();
    QVERIFY(!v.viewer()); // closed, the filter in its place
    whenShown(filter, [&] {
        filterShown = true;
        filter->cancelButton->click();
    });
    QVERIFY(filterShown);
}

QTEST_MAIN(TestResultsViewer)
#include "tst_resultsviewer.moc"
