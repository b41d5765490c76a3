/*
 * Drives the window that shows the result of a finished test: asking for a name, appending the
 * record to Wyniki.ovw, closing the test window, sending the result in client mode, playing the
 * top grade sound and adding a user. The window tests build a Finished, which sets up the
 * environment and fills the labels, and then show the window. They press its buttons or call its
 * handlers directly, then compare file bytes, recorded dialogs, sent lines and played sounds. The
 * record splitting test needs no window and works on plain lines.
 */
#include "doubles.h"

#include "platform/textfile.h"
#include "results/tuzytkownicy_programu.h"
#include "shell/app.h"
#include "test/resultsfile.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
const QString Title = QStringLiteral("Test: Polska - Największe miasta");

// The permanent windows with a finished test: a stand-in test window open as the main window's
// child and the result labels filled as the test window fills them.
struct Finished
{
    // Members are built in this order and destroyed in reverse, so the environment exists before
    // the permanent windows and outlives them.
    TestEnvironment env;
    PermanentWindows windows;
    // The QPointer turns null when the widget is destroyed, which is how testWindowOpen() tells a
    // closed test window from an open one.
    QPointer<QWidget> testWindow = new QWidget;

    explicit Finished(const QStringList &users = {}, const QString &grade = QStringLiteral("Dobry (4)"))
    {
        // The users must be set before show(): with an empty list the tests expect the typed name
        // field, otherwise the combo box.
        Form1->settings.users = users;
        Form1->Label1->setText(Title);
        Form1->addChild(testWindow);
        wynik_test->lbl_czas->setText(QStringLiteral("2 min 5 sek"));
        wynik_test->zadan->setText(QStringLiteral("17"));
        wynik_test->lbl_dobre->setText(QStringLiteral("15"));
        wynik_test->lbl_zle->setText(QStringLiteral("2"));
        wynik_test->ocena->setText(grade);
    }
    void show() { wynik_test->show(); } // every showing starts with an activation
    QByteArray results() const
    {
        // A file that is missing or can't be opened reads as empty, so a test that must prove the
        // file was not created checks QFile::exists instead.
        QFile f(env.path(QStringLiteral("Wyniki.ovw")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool testWindowOpen() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // closed children are freed
        return !testWindow.isNull();
    }
};

// The record of Finished in cp1250 with CR LF, the user given as raw bytes.
QByteArray expectedRecord(const QByteArray &user)
{
    // One record is seven lines in a fixed order: user, test title, time, number of tasks, good
    // answers, bad answers, grade. Each line ends in CR LF, the last one too, so records can be
    // appended one after another.
    return user + "\r\nTest: Polska - Najwi\xea" "ksze miasta\r\n2 min 5 sek\r\n17\r\n15\r\n2\r\nDobry (4)\r\n";
}
} // namespace

class TestResultWindow : public QObject
{
    Q_OBJECT
private slots:
    void nameIsRequired_data();
    void nameIsRequired();
    void saveAppendsRecordByteForByte_data();
    void saveAppendsRecordByteForByte();
    void closingTheTestWindow_data();
    void closingTheTestWindow();
    void failedAppendKeepsWindowAndFile();
    void clientCountdownSendsResult();
    void topGradeSound_data();
    void topGradeSound();
    void newUserSelectableAtOnce_data();
    void newUserSelectableAtOnce();
    void recordsSplitIntoSevens();
};

void TestResultWindow::nameIsRequired_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // This row leaves the caption empty, which makes the test skip the caption check; the text and
    // icon are still compared.
    QTest::newRow("typed") << QStringList() << QString()
                           << "Aby zapisać wynik testu musisz wpisać (w polu na górze) swoje imię i nazwisko"
                           << int(Dialogs::Icon::None);
    QTest::newRow("chosen") << QStringList{"Anna Nowak"} << "Orbivo: Zapis..."
                            << "Aby zapisać wynik testu musisz wybrać (lista na górze) swoje imię i nazwisko"
                            << int(Dialogs::Icon::Information);
}

void TestResultWindow::nameIsRequired()
{
    QFETCH(QStringList, users);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    Finished f(users);
    f.show();
    QCOMPARE(wynik_test->imie->isHidden(), !users.isEmpty());
    QCOMPARE(wynik_test->cmb_imie->isHidden(), users.isEmpty());
    // Nothing is preselected even when users exist, so saving at once has to ask for a choice
    // instead of storing the first user.
    QCOMPARE(wynik_test->cmb_imie->currentIndex(), -1);

    QTest::mouseClick(wynik_test->Zapisz, Qt::LeftButton);
    QCOMPARE(f.env.dialogs.calls.size(), 1);
    QCOMPARE(f.env.dialogs.last().text, text);
    QCOMPARE(int(f.env.dialogs.last().icon), icon);
    if (!caption.isEmpty())
        QCOMPARE(f.env.dialogs.last().caption, caption);
    if (!users.isEmpty()) {
        QVERIFY(wynik_test->cmb_imie->view()->isVisible()); // the list is opened for the choice
        wynik_test->cmb_imie->hidePopup();
    }
    QVERIFY(wynik_test->isVisible());
    // closeState is still 2 because the refused save did not close the window. Other tests here
    // find 0 after saving or cancelling and 1 after the client has sent its result.
    QCOMPARE(wynik_test->closeState, 2);
    QCOMPARE(wynik_test->testFinished, 1);
    QVERIFY(!QFile::exists(f.env.path("Wyniki.ovw")));
    QVERIFY(f.testWindowOpen());
}

void TestResultWindow::saveAppendsRecordByteForByte_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("user");
    // A chosen value of -1 means the name is typed; any other value is an index into users.
    QTest::newRow("typed, new file") << QStringList() << "Zażółć Gęślą" << -1 << QByteArray()
                                     << QByteArray("Za\xbf\xf3\xb3\xe6 G\xea\x9cl\xb9");
    // Index 1 picks the second user, and the file already holds a record for the first. The last
    // literal is split before "ak" because a is a hex digit and would otherwise be read as part of
    // the \xaf escape.
    QTest::newRow("chosen, appended")
        << QStringList{"Anna Nowak", "Łukasz Żak"} << QString() << 1 << expectedRecord("Anna Nowak")
        << QByteArray("\xa3ukasz \xaf" "ak");
}

void TestResultWindow::saveAppendsRecordByteForByte()
{
    QFETCH(QStringList, users);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, user);
    Finished f(users);
    if (!before.isEmpty())
        f.env.writeBytes("Wyniki.ovw", before);
    f.show();
    if (chosen < 0)
        wynik_test->imie->insert(typed); // typed (keyClicks takes Latin-1 only)
    else
        wynik_test->cmb_imie->setCurrentIndex(chosen);

    QTest::keyClick(wynik_test->Zapisz, Qt::Key_S, Qt::ControlModifier); // Ctrl+S saves
    QCOMPARE(f.env.dialogs.calls.size(), 0);
    // Comparing the whole file shows both that the earlier bytes are untouched and that exactly
    // one record was added at the end.
    QCOMPARE(f.results(), before + expectedRecord(user));
    QVERIFY(!wynik_test->isVisible());
    QCOMPARE(wynik_test->closeState, 0);
}

void TestResultWindow::closingTheTestWindow_data()
{
    // The four rows show that the two choices are independent: the button decides whether a record
    // is written, the check box decides whether the test window closes.
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("save, ticked") << true << true;
    QTest::newRow("save, cleared") << true << false;
    QTest::newRow("cancel, ticked") << false << true;
    QTest::newRow("cancel, cleared") << false << false;
}

void TestResultWindow::closingTheTestWindow()
{
    QFETCH(bool, save);
    QFETCH(bool, ticked);
    Finished f;
    f.show();
    QVERIFY(wynik_test->Check->isChecked()); // ticked at start
    wynik_test->Check->setChecked(ticked);
    QTest::keyClicks(wynik_test->imie, "Jan");
    QTest::mouseClick(save ? wynik_test->Zapisz : wynik_test->Anuluj, Qt::LeftButton);

    QVERIFY(!wynik_test->isVisible());
    QCOMPARE(wynik_test->closeState, 0);
    QCOMPARE(f.testWindowOpen(), !ticked);
    QCOMPARE(f.results(), save ? expectedRecord("Jan") : QByteArray());
    // Puts the box back to ticked, the state each row checks for at its start.
    wynik_test->Check->setChecked(true);
}

void TestResultWindow::failedAppendKeepsWindowAndFile()
{
    Finished f;
    QVERIFY(QDir(f.env.dir()).mkdir("Wyniki.ovw")); // cannot be appended to, even as root
    f.show();
    QTest::keyClicks(wynik_test->imie, "Jan");
    wynik_test->ZapiszClick();

    QCOMPARE(f.env.dialogs.calls.size(), 1);
    QCOMPARE(f.env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(f.env.dialogs.last().text.contains("Wyniki.ovw"));
    QVERIFY(wynik_test->isVisible());
    QCOMPARE(wynik_test->closeState, 2);
    QVERIFY(f.testWindowOpen());
    // The folder stands where the file should be, so its being empty shows that nothing was
    // written into it instead.
    QVERIFY(QDir(f.env.path("Wyniki.ovw")).isEmpty());

    // Once the folder is fixed, the same result is saved.
    QVERIFY(QDir(f.env.dir()).rmdir("Wyniki.ovw"));
    // The name typed before the failure is still in the field, so the second attempt needs no new
    // input and yields the full record.
    wynik_test->ZapiszClick();
    QCOMPARE(f.results(), expectedRecord("Jan"));
    QVERIFY(!wynik_test->isVisible());
}

void TestResultWindow::clientCountdownSendsResult()
{
    Finished f;
    RecordingLink link;
    // The link, the client mode and the pupil's name are all in place before show(), since the
    // checks that follow expect the countdown, the hidden buttons and the read-only name as soon
    // as the window is up.
    Form1->link = &link;
    Form1->clientMode = 1;
    Form1->pupilName = QStringLiteral("Jan Kowalski");
    Form1->clientLock();
    f.show();
    QVERIFY(wynik_test->Timer2->isActive());
    QVERIFY(!wynik_test->Timer1->isActive());
    QVERIFY(!wynik_test->Label7->isHidden() && !wynik_test->Ok_KS->isHidden());
    QVERIFY(wynik_test->Zapisz->isHidden() && wynik_test->Anuluj->isHidden() && wynik_test->Check->isHidden());
    QVERIFY(wynik_test->cmb_imie->isHidden());
    QVERIFY(wynik_test->imie->isReadOnly());
    QCOMPARE(wynik_test->imie->text(), QStringLiteral("Jan Kowalski"));

    Form1->action("ust")->setEnabled(true); // closing puts the main window back into its client lock
    QTest::keyClick(wynik_test->imie, Qt::Key_S, Qt::ControlModifier); // never saved locally
    QVERIFY(wynik_test->isVisible());

    QStringList shown;
    for (int tick = 1; tick <= 30; ++tick) {
        // The handler is called directly, so the test does not wait for real seconds. Tick n shows
        // 31 - n: the first tick shows 30, the 30th shows 1, and nothing has been sent by then.
        wynik_test->Timer2Timer();
        shown << wynik_test->Label7->text();
    }
    QCOMPARE(shown.first(), QStringLiteral("Zamknięcie okna za: 30 sekund"));
    QCOMPARE(shown.last(), QStringLiteral("Zamknięcie okna za: 1 sekund"));
    QCOMPARE(link.lines, QStringList());
    QVERIFY(wynik_test->isVisible());

    wynik_test->Timer2Timer(); // the 31st tick sends
    // The message is the digit 2 followed by the same seven fields as a saved record, in the same
    // order, each closed by a ^, the last one too.
    QCOMPARE(link.lines, QStringList{"2Jan Kowalski^" + Title + "^2 min 5 sek^17^15^2^Dobry (4)^"});
    QVERIFY(!wynik_test->isVisible());
    QVERIFY(!wynik_test->Timer2->isActive());
    QCOMPARE(wynik_test->closeState, 1);
    QCOMPARE(Form1->clientMode, 1);
    QCOMPARE(Form1->panelText(2), QStringLiteral("Tryb: Klient-Server"));
    QVERIFY(!Form1->action("ust")->isEnabled());
    QVERIFY(!f.testWindowOpen());
    QVERIFY(!QFile::exists(f.env.path("Wyniki.ovw")));
    // The link is a local object of this test, so the main window must drop its pointer before the
    // function returns.
    Form1->link = nullptr;
    Form1->clientMode = 0;
}

void TestResultWindow::topGradeSound_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("soundFile");
    QTest::addColumn<bool>("played");
    QTest::newRow("top grade") << "Celujący (6)" << true << true;
    QTest::newRow("top grade, no file") << "Celujący (6)" << false << false;
    // This grade begins with the same word as the top one but must stay silent, so matching only
    // the start of the text would fail here.
    QTest::newRow("other grade") << "Celujący minus (6-)" << true << false;
}

void TestResultWindow::topGradeSound()
{
    QFETCH(QString, grade);
    QFETCH(bool, soundFile);
    QFETCH(bool, played);
    Finished f({}, grade);
    if (soundFile)
        f.env.touch("Cel.wav");
    // The path is set even when the file was not made, so the second row tests a missing file and
    // not a missing setting.
    Form1->settings.topGradeSound = f.env.path("Cel.wav");
    f.show();
    QVERIFY(wynik_test->Timer1->isActive());
    QCOMPARE(wynik_test->Timer1->interval(), 1000);
    QCOMPARE(f.env.sound.played, QStringList()); // not at once
    // Calls the timer's handler by hand in place of waiting for the 1000 ms interval to pass.
    wynik_test->Timer1Timer();
    QCOMPARE(f.env.sound.played, played ? QStringList{f.env.path("Cel.wav")} : QStringList());
    // The timer has to stop after one tick whether or not a sound was played; otherwise the sound
    // would repeat every second.
    QVERIFY(!wynik_test->Timer1->isActive());
}

void TestResultWindow::newUserSelectableAtOnce_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::newRow("no users yet") << QStringList();
    QTest::newRow("one user") << QStringList{"Anna Nowak"};
}

void TestResultWindow::newUserSelectableAtOnce()
{
    QFETCH(QStringList, users);
    Finished f(users);
    f.show();
    // Queues the answer to the name prompt that adding a new user brings up.
    f.env.dialogs.inputs << "Ola Lis";
    bool driven = false;
    // The click on Button1 does not return while the modal users window is open, so these steps
    // are queued beforehand and run inside that window's loop. A failing QVERIFY here leaves only
    // the lambda, which is why the driven flag is checked after the click.
    QTimer::singleShot(0, [&] {
        auto *w = wynik_test->findChild<TUzytkownicy_programu *>();
        QVERIFY(w && w->isModal() && w->isVisible());
        w->NowyClick();
        w->OKClick();
        driven = true;
    });
    QTest::mouseClick(wynik_test->Button1, Qt::LeftButton);
    QVERIFY(driven);
    QVERIFY(!wynik_test->findChild<TUzytkownicy_programu *>()); // destroyed on close

    const QStringList now = users + QStringList{"Ola Lis"};
    QCOMPARE(Form1->settings.users, now);
    QVERIFY(wynik_test->imie->isHidden());
    QCOMPARE(wynik_test->cmb_imie->count(), now.size());
    // The refilled list again has no selection, so the new user can be picked but is not chosen
    // automatically.
    QCOMPARE(wynik_test->cmb_imie->currentIndex(), -1);
    QVERIFY(wynik_test->Timer1->isActive()); // activated again
    // The new user is expected last: with one earlier user the list holds two names and index 1 is
    // picked.
    wynik_test->cmb_imie->setCurrentIndex(now.size() - 1);
    wynik_test->ZapiszClick();
    QCOMPARE(f.results(), expectedRecord("Ola Lis"));
}

void TestResultWindow::recordsSplitIntoSevens()
{
    const QStringList lines = {"Jan", "Test: A", "1 min 0 sek", "3", "2", "1", "Dobry (4)", "Ola", "Test: B"};
    const QList<ResultRecord> records = ResultsFile::split(lines);
    // Nine lines give two records: the first takes seven, the second gets the remaining two and is
    // filled up with five empty fields.
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).lines(), lines.mid(0, 7));
    QCOMPARE(records.at(1).lines(), (QStringList{"Ola", "Test: B", "", "", "", "", ""}));
}

QTEST_MAIN(TestResultWindow)
#include "tst_resultwindow.moc"
