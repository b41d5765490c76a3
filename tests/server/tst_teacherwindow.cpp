// The teacher's window over a server on 127.0.0.1: pupils appear as they log in, the commands go
// to the selected pupils or to everyone, results and alerts show as they arrive.

#include "doubles.h"

#include "common/programstart.h"
#include "core/classroomserver.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "window/passworddialog.h"
#include "window/teacherwindow.h"
#include "window/testorderdialog.h"
#include "results/progresswindow.h"

#include <QAccessible>
#include <QComboBox>
#include <QHostInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTcpSocket>
#include <QtTest>

namespace {
// A bare socket client that logs in from its constructor. The login line is written right after
// connectToHost; Qt buffers it until the connection is up, so nothing here waits for connected().
struct Pupil
{
    QTcpSocket socket;
    // Grows for the whole life of the pupil and is not cleared. A waitFor may therefore match text
    // that came long before the call, and a check that some code is absent covers the whole
    // session.
    QByteArray received;
    Pupil(quint16 port, const QString &name)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write("1" + TextFile::encode(name) + "\r\n");
    }
    // qWaitFor runs the event loop while it waits, which lets the window's server in this same
    // process accept and answer. It gives up after 5 seconds and returns false.
    bool waitFor(const QByteArray &text) { return QTest::qWaitFor([&] { return received.contains(text); }, 5000); }
};

// A full disk for appends to the results file; the queue file is rewritten whole and still goes.
class FullDisk : public DiskWrites
{
public:
    // Takes the place of the current writer and remembers it. The destructor puts that one back,
    // so nested installs must be undone in reverse order, as stack objects are.
    FullDisk() { m_previous = DiskWrites::install(this); }
    ~FullDisk() override { DiskWrites::install(m_previous); }
    // Reports failure without touching the file, so whatever goes through this hook looks like a
    // write that stored nothing.
    qint64 write(QFileDevice &, const QByteArray &) override { return -1; }

private:
    DiskWrites *m_previous = nullptr;
};

// Keeps the results and password files in the test's temporary folder, so the folder has to be
// declared before the window and outlive it.
ServerOptions loopbackOptions(const QTemporaryDir &dir)
{
    ServerOptions o;
    o.bind = QHostAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port, so tests can run beside a real server. The number
    // is known only after start(), which is why the pupils ask serverPort().
    o.discoveryPort = o.passwordPort = o.serverPort = 0;
    o.resultsPath = dir.filePath(QStringLiteral("Wyniki.ovw"));
    o.passwordFile = dir.filePath(QStringLiteral("haslo.dat"));
    o.statusIntervalMs = 0;
    return o;
}
} // namespace

// QtTest runs the private slots as tests in the order declared. A failed QVERIFY or QCOMPARE
// returns from its slot at once, so the later steps of that test are skipped and its stack objects
// are destroyed.
class TestTeacherWindow : public QObject
{
    Q_OBJECT
private slots:
    void commandsForSelectedOrAll();
    void resultsAndAlertsArrive();
    void closingAsksWhileResultsWait();
    void passwordTypedTwice();
    void orderListHoldsEveryCode();
    void orderListTakesATestAddedInTheCatalogue();
    void screenReadersFindTheWindows();
};

// Ala logs in first and is expected at row 0, Ola at row 1. The row numbers below rest on that
// order.
void TestTeacherWindow::commandsForSelectedOrAll()
{
    TestEnvironment env;
    QTemporaryDir dir;
    TeacherWindow w(loopbackOptions(dir));
    QString error;
    QVERIFY(w.server().start(&error));
    Pupil ala(w.server().serverPort(), QStringLiteral("Ala"));
    Pupil ola(w.server().serverPort(), QStringLiteral("Ola"));
    QTRY_COMPARE(w.pupilsView->model()->rowCount(), 2);
    QVERIFY(ala.waitFor("02\r\n") && ola.waitFor("02\r\n"));

    // Nobody selected: a message, nothing sent.
    w.stopTest();
    QCOMPARE(env.dialogs.calls.size(), 1);
    QVERIFY(env.dialogs.last().text.startsWith(QStringLiteral("Zaznacz na liście")));

    w.pupilsView->selectRow(1);
    // Queued before the call, because sendMessage asks for its text through the replaced dialogs
    // and gets this answer.
    env.dialogs.inputs = {QStringLiteral("Tylko do Oli")};
    w.sendMessage();
    // On the wire a command is a two-digit code, then its text if it has one, then CR LF: here 05
    // and the message.
    QVERIFY(ola.waitFor("05Tylko do Oli\r\n"));

    // Ola is still selected in the list. Index 1 has to override that selection; index 0, set
    // again further down, goes back to the selected pupils.
    w.targetBox->setCurrentIndex(1); // everyone
    w.stopTest();
    QVERIFY(ala.waitFor("01\r\n") && ola.waitFor("01\r\n"));
    // Checked after 01 has reached Ala. That command was sent later than the message and TCP keeps
    // the order, so a 05 meant for her would already be here.
    QVERIFY(!ala.received.contains("05"));

    // Removing the configuration asks first; No sends nothing.
    env.dialogs.answers = {Dialogs::Answer::No};
    w.removeConfiguration();
    QCOMPARE(env.dialogs.last().icon, Dialogs::Icon::Warning);
    env.dialogs.answers = {Dialogs::Answer::Yes};
    w.targetBox->setCurrentIndex(0);
    // Row 0 is Ala, so the disconnect must reach her and leave Ola logged in.
    w.pupilsView->selectRow(0);
    w.disconnectPupils();
    QVERIFY(ala.waitFor("00\r\n"));
    QCOMPARE(w.server().presentNames(), QStringList{"Ola"});
    // Ola's whole session is searched: no 08 after the refused removal, although everyone was the
    // target then, and no 00 from the disconnect aimed at Ala.
    QVERIFY(!ola.received.contains("08") && !ola.received.contains("00"));
}

void TestTeacherWindow::resultsAndAlertsArrive()
{
    TestEnvironment env;
    QTemporaryDir dir;
    TeacherWindow w(loopbackOptions(dir));
    QString error;
    QVERIFY(w.server().start(&error));
    w.openResults();
    QVERIFY(env.dialogs.last().text.contains(QStringLiteral("nie zawiera jeszcze żadnych wyników")));

    // The class's name: the host name until the teacher gives one, which is kept and marks the
    // results from then on.
    QCOMPARE(w.classLabel->text(), QStringLiteral("Klasa: ") + QHostInfo::localHostName());
    // A name of blanks counts as no name: a message asks for one and the label keeps the host
    // name.
    env.dialogs.inputs = {QStringLiteral("  ")};
    w.changeClassName();
    QVERIFY(env.dialogs.last().text.startsWith(QStringLiteral("Podaj nazwę klasy")));
    QCOMPARE(w.classLabel->text(), QStringLiteral("Klasa: ") + QHostInfo::localHostName());
    // The blanks around the name are trimmed before it is shown and stored, so " 3b " becomes "3b"
    // in the label and in klasa.dat.
    env.dialogs.inputs = {QStringLiteral(" 3b ")};
    w.changeClassName();
    QCOMPARE(w.classLabel->text(), QStringLiteral("Klasa: 3b"));
    QCOMPARE(TextFile::firstLine(dir.filePath(QStringLiteral("klasa.dat"))), QStringLiteral("3b"));

    Pupil ala(w.server().serverPort(), QStringLiteral("Ala"));
    QVERIFY(ala.waitFor("02\r\n"));
    // A result is the digit 2 and fields parted by ^, in a single-byte code page where B9 is "ą".
    // The literal is split after \xB9 because the next letter, c, is a hex digit and would be read
    // as part of the escape.
    ala.socket.write("2Ala^Test: Polska - Rzeki^1 min 2 sek^8^8^0^Celuj\xB9" "cy (6)^\r\n");
    ala.socket.write("9UzytkownikAla Test: Europa - G\xF3ry brakuje pliku konfiguracyjnego\r\n");
    QTRY_COMPARE(w.resultsView->model()->rowCount(), 1);
    QCOMPARE(w.resultsView->model()->index(0, ResultsModel::Grade).data().toString(), QStringLiteral("Celujący (6)"));
    // The grade's icon is required only where celujacy.ico is in the program folder; without that
    // file the check passes with no icon.
    QVERIFY(!w.resultsView->model()->index(0, ResultsModel::Grade).data(Qt::DecorationRole).value<QIcon>().isNull()
            || !QFile::exists(env.path(QStringLiteral("celujacy.ico"))));
    QTRY_VERIFY(w.alertsList->count() >= 1);
    // Looks at the newest entry, because other alerts may stand before it in the list.
    QVERIFY(w.alertsList->item(w.alertsList->count() - 1)->text().contains(QStringLiteral("Test: Europa - Góry")));
    QVERIFY(w.summaryLabel->text().startsWith(QStringLiteral("Zalogowanych uczniów: 1 z 40")));

    // The result is in the server's journal too, and "Postępy" shows it.
    ProgressWindow *progress = w.openProgress();
    QVERIFY(progress);
    QCOMPARE(progress->pupilCombo->currentText(), QStringLiteral("Ala"));
    QCOMPARE(progress->journal().entries({}).size(), 1);
    QCOMPARE(progress->journal().entries({}).first().mode, JournalEntry::Mode::Classroom);
    // The entry carries the name given before the pupil logged in, not the host name the window
    // began with.
    QCOMPARE(progress->journal().entries({}).first().server, QStringLiteral("3b"));
    QCOMPARE(progress->classCombo->itemText(1), QStringLiteral("3b"));
    progress->close();
}

void TestTeacherWindow::closingAsksWhileResultsWait()
{
    TestEnvironment env;
    QTemporaryDir dir;
    // Declared before the window, so the hook is in place before the server writes anything and is
    // removed only after the window is gone.
    FullDisk full;
    TeacherWindow w(loopbackOptions(dir));
    QString error;
    QVERIFY(w.server().start(&error));
    w.show();
    QVERIFY(w.close()); // nothing waits: closes without a question
    QVERIFY(env.dialogs.calls.isEmpty());
    // start() is not called again, yet the pupil below logs in, so the server has to be usable
    // after a close and a new show.
    w.show();

    Pupil ala(w.server().serverPort(), QStringLiteral("Ala"));
    QVERIFY(ala.waitFor("02\r\n"));
    ala.socket.write("2Ala^Test: Polska - Rzeki^1 min 2 sek^8^8^0^Bardzo dobry (5)^\r\n");
    // The append fails, so the result stays in the queue and is counted as pending instead of
    // being lost.
    QTRY_COMPARE(w.server().pendingResults(), 1);
    QVERIFY(w.summaryLabel->text().contains(QStringLiteral("czeka na zapis: 1")));
    env.dialogs.answers = {Dialogs::Answer::No};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(env.dialogs.last().text.startsWith(QStringLiteral("Wyniki czekające na zapis w pliku wyników: 1.")));
    // The question names the queue file, which is the results path with ".kolejka" added.
    QVERIFY(env.dialogs.last().text.contains(QStringLiteral("Wyniki.ovw.kolejka")));
    // The disk is still full here, so Yes closes the window with the result still waiting.
    env.dialogs.answers = {Dialogs::Answer::Yes};
    QVERIFY(w.close());
}

void TestTeacherWindow::passwordTypedTwice()
{
    PasswordDialog d;
    d.first->setText(QStringLiteral("tajne"));
    d.second->setText(QStringLiteral("tajme"));
    d.accept();
    // Rejected is also the value a QDialog starts with; it shows that accept() did not finish the
    // dialog over the differing passwords.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(d.problem->text().startsWith(QStringLiteral("Hasła się różnią")));
    // Only the repeated password is cleared. The first stays, so the retry below fills in the
    // second field alone.
    QVERIFY(d.second->text().isEmpty());
    QCOMPARE(d.first->echoMode(), QLineEdit::Password);
    d.second->setText(QStringLiteral("tajne"));
    d.accept();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(d.password(), QStringLiteral("tajne"));
}

void TestTeacherWindow::orderListHoldsEveryCode()
{
    TestOrderDialog d;
    const int singles = Catalogue::tests().size();
    QCOMPARE(d.list->count(), singles + Catalogue::series().size());
    // The first tests 10 to 58, the tests added since after them, the series 59 to 65 last.
    for (int row = 0; row < 49; ++row)
        QCOMPARE(d.list->item(row)->data(Qt::UserRole).toInt(), 10 + row);
    // Tests added later must have codes outside the seed range and appear in catalogue order.
    for (int row = 49; row < singles; ++row) {
        const int code = d.list->item(row)->data(Qt::UserRole).toInt();
        QVERIFY(!isSeedCode(code));
        QCOMPARE(code, Catalogue::tests().at(row).code);
    }
    // The series codes run on from 59 wherever the tests end: with 50 tests, row 50 holds 59 and
    // row 56 holds 65.
    for (int row = singles; row < d.list->count(); ++row)
        QCOMPARE(d.list->item(row)->data(Qt::UserRole).toInt(), 59 + row - singles);
    // Row 10 counts from code 10, which gives code 20.
    d.list->setCurrentRow(10);
    QCOMPARE(d.code(), 20);
    QVERIFY(d.list->item(10)->text().contains(QStringLiteral("Europa - Góry")));
}

// A test added in the catalogue only is offered by its code, after the other tests and before
// the series.
void TestTeacherWindow::orderListTakesATestAddedInTheCatalogue()
{
    // The catalogue is shared by the whole process, so the test first puts it into the shipped
    // state. The count taken next is then the row where the added test must appear.
    useShippedCatalogue();
    const int singles = Catalogue::tests().size();
    const int code = freeServerCode();
    QJsonObject test{{"code", code}, {"key", "polska_miasta_woj"}, {"region", "Polska"}, {"item", "Miasta wojewódzkie"},
                     {"title", "Test: Polska - Miasta wojewódzkie"}, {"panel", "Test: Polska - Miasta wojewódzkie"},
                     {"config", "PMW.dat"}, {"description", "PMW_o.dat"}, {"picture", "Polska_miasta_woj.jpg"},
                     {"notice", "Polska - Miasta wojewódzkie"}, {"group", "P"}};
    QString error;
    QVERIFY2(Catalogue::loadData(shippedCatalogueWith(test), &error), qPrintable(error));
    {
        // The inner block destroys the dialog before the catalogue it was filled from is replaced.
        TestOrderDialog d;
        QCOMPARE(d.list->item(singles)->data(Qt::UserRole).toInt(), code);
        QCOMPARE(d.list->item(singles)->text(), QString::number(code) + QStringLiteral("   Test: Polska - Miasta wojewódzkie"));
        QCOMPARE(d.list->item(singles + 1)->data(Qt::UserRole).toInt(), 59);
        d.list->setCurrentRow(singles);
        QCOMPARE(d.code(), code);
    }
    // Puts the shipped catalogue back for whatever runs next in this process.
    QVERIFY2(Catalogue::loadData(shippedCatalogueBytes(), &error), qPrintable(error));
}

// As the program starts: the teacher's window and its dialogs are windows named by their titles
// for a screen reader.
void TestTeacherWindow::screenReadersFindTheWindows()
{
    // Called before the windows are made, since Qt caches an object's accessible interface once it
    // has been asked for.
    ProgramStart::exposeWindows();
    QTemporaryDir dir;
    TeacherWindow w(loopbackOptions(dir));
    PasswordDialog password;
    TestOrderDialog order;
    // The casts give the braced list one element type; with three different pointer types the loop
    // would not compile.
    for (QWidget *window : {static_cast<QWidget *>(&w), static_cast<QWidget *>(&password),
                            static_cast<QWidget *>(&order)}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
        QVERIFY(iface);
        QVERIFY(iface->role() == QAccessible::Window || iface->role() == QAccessible::Dialog);
        // Checked before the comparison, because an empty name and an empty title would also be
        // equal.
        QVERIFY(!window->windowTitle().isEmpty());
        QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
    }
}

QTEST_MAIN(TestTeacherWindow)
#include "tst_teacherwindow.moc"
