/*
 * Drives the result window as a pupil would, with clicks, keys and direct calls to its slots, and
 * checks what then reaches the results file, the server link, the sound double and the recorded
 * dialogs. The tests start from Finished, which sets up the environment and windows and hands over
 * an outcome; show() then puts the window in the state that fits the users, the session and the
 * grade. Settings, session and the window itself are reached through global accessors, so whatever
 * a test needs there must be set before show(). Timer ticks are called by hand, which spares the
 * tests any waiting.
 */
#include "doubles.h"

#include "platform/textfile.h"
#include "settings/usersdialog.h"
#include "shell/application.h"
#include "shell/mainwindow.h"
#include "shell/loadingwindow.h"
#include "results/resultdialog.h"
#include "settings/settingsdialog.h"
#include "settings/usersdialog.h"
#include "settings/settings.h"
#include "session/session.h"
#include "quiz/maptestwindow.h"
#include "quiz/markerwidgets.h"
#include "results/resultsfile.h"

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
// The ę makes the title a test of the encoding too. expectedRecord() spells the same title out in
// bytes, so a change here must be made there as well.
const QString Title = QStringLiteral("Test: Polska - Największe miasta");

// The permanent windows with the outcome of a finished test in the result window.
struct Finished
{
    // Members are built in this order and destroyed in reverse, so the environment exists before
    // the windows and outlives them.
    TestEnvironment env;
    PermanentWindows windows;

    // The users go into the settings before the outcome is set and the window shown, since they
    // decide whether a name is typed or chosen. The figures agree with each other: 125 seconds is
    // 2 min 5 sek, and 15 good plus 2 bad make 17 tasks.
    explicit Finished(const QStringList &users = {}, const QString &grade = QStringLiteral("Dobry (4)"))
    {
        settings().setUsers(users);
        Outcome o;
        o.title = Title;
        o.time = QStringLiteral("2 min 5 sek");
        o.seconds = 125;
        o.tasks = 17;
        o.good = 15;
        o.bad = 2;
        o.grade = grade;
        resultDialog()->setOutcome(o);
    }
    void show() { resultDialog()->show(); } // every showing starts with an activation
    // A file that cannot be opened and an empty one both give an empty array. Tests that must know
    // the file was not created ask QFile::exists() instead.
    QByteArray results() const
    {
        QFile f(env.path(QStringLiteral("Wyniki.ovw")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The record of Finished in cp1250 with CR LF, the user given as raw bytes.
QByteArray expectedRecord(const QByteArray &user)
{
    // Seven lines, each closed by CR LF, the last one too, so that a following record can be
    // appended directly.
    return user + "\r\nTest: Polska - Najwi\xea" "ksze miasta\r\n2 min 5 sek\r\n17\r\n15\r\n2\r\nDobry (4)\r\n";
}
} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data.
class TestResultDialog : public QObject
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

void TestResultDialog::nameIsRequired_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // An empty caption means that the test leaves the caption unchecked for this row.
    QTest::newRow("typed") << QStringList() << QString()
                           << "Aby zapisać wynik testu musisz wpisać (w polu na górze) swoje imię i nazwisko"
                           << int(Dialogs::Icon::None);
    QTest::newRow("chosen") << QStringList{"Anna Nowak"} << "Orbivo: Zapis..."
                            << "Aby zapisać wynik testu musisz wybrać (lista na górze) swoje imię i nazwisko"
                            << int(Dialogs::Icon::Information);
}

void TestResultDialog::nameIsRequired()
{
    QFETCH(QStringList, users);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    Finished f(users);
    f.show();
    // Without users the name is typed in the edit field, with users it is chosen from the list;
    // just one of the two is shown. isHidden() tells of the widget's own state, whatever its
    // parent's.
    QCOMPARE(resultDialog()->nameEdit->isHidden(), !users.isEmpty());
    QCOMPARE(resultDialog()->nameCombo->isHidden(), users.isEmpty());
    // Nobody is preselected, so a window with users also starts without a name and the click below
    // has to be refused.
    QCOMPARE(resultDialog()->nameCombo->currentIndex(), -1);

    QTest::mouseClick(resultDialog()->saveButton, Qt::LeftButton);
    QCOMPARE(f.env.dialogs.calls.size(), 1);
    QCOMPARE(f.env.dialogs.last().text, text);
    QCOMPARE(int(f.env.dialogs.last().icon), icon);
    if (!caption.isEmpty())
        QCOMPARE(f.env.dialogs.last().caption, caption);
    if (!users.isEmpty()) {
        QVERIFY(resultDialog()->nameCombo->view()->isVisible()); // the list is opened for the choice
        // An open popup takes the mouse and keyboard input, so it is closed before the test goes
        // on.
        resultDialog()->nameCombo->hidePopup();
    }
    // A refused save leaves the window open for another try and does not even create the file.
    QVERIFY(resultDialog()->isVisible());
    QVERIFY(!QFile::exists(f.env.path("Wyniki.ovw")));
}

void TestResultDialog::saveAppendsRecordByteForByte_data()
{
    QTest::addColumn<QStringList>("users");
    QTest::addColumn<QString>("typed");
    // Index in the user list, or -1 when the name is typed instead.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("user");
    QTest::newRow("typed, new file") << QStringList() << "Zażółć Gęślą" << -1 << QByteArray()
                                     << QByteArray("Za\xbf\xf3\xb3\xe6 G\xea\x9cl\xb9");
    // The literal is split after \xaf because the next letter, a, is a hex digit and would be read
    // as part of the escape. Index 1 picks the second user, and the file already holds one record
    // that must stay untouched.
    QTest::newRow("chosen, appended")
        << QStringList{"Anna Nowak", "Łukasz Żak"} << QString() << 1 << expectedRecord("Anna Nowak")
        << QByteArray("\xa3ukasz \xaf" "ak");
}

void TestResultDialog::saveAppendsRecordByteForByte()
{
    QFETCH(QStringList, users);
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, user);
    Finished f(users);
    // With nothing to write the file is left out altogether, so the first row also proves that
    // saving creates it.
    if (!before.isEmpty())
        f.env.writeBytes("Wyniki.ovw", before);
    f.show();
    if (chosen < 0)
        resultDialog()->nameEdit->insert(typed); // typed (keyClicks takes Latin-1 only)
    else
        resultDialog()->nameCombo->setCurrentIndex(chosen);

    QTest::keyClick(resultDialog()->saveButton, Qt::Key_S, Qt::ControlModifier); // Ctrl+S saves
    // A successful save is silent: no dialog, just a closed window.
    QCOMPARE(f.env.dialogs.calls.size(), 0);
    QCOMPARE(f.results(), before + expectedRecord(user));
    QVERIFY(!resultDialog()->isVisible());
    QCOMPARE(resultDialog()->ending(), ResultDialog::Ending::Saved);
}

void TestResultDialog::closingTheTestWindow_data()
{
    // The rows cross both ways of ending with both states of the box, since neither may influence
    // the other.
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("save, ticked") << true << true;
    QTest::newRow("save, cleared") << true << false;
    QTest::newRow("cancel, ticked") << false << true;
    QTest::newRow("cancel, cleared") << false << false;
}

void TestResultDialog::closingTheTestWindow()
{
    QFETCH(bool, save);
    QFETCH(bool, ticked);
    Finished f;
    f.show();
    QVERIFY(resultDialog()->closeTestCheck->isChecked()); // ticked at start
    resultDialog()->closeTestCheck->setChecked(ticked);
    QTest::keyClicks(resultDialog()->nameEdit, "Jan");
    QTest::mouseClick(save ? resultDialog()->saveButton : resultDialog()->cancelButton, Qt::LeftButton);

    QVERIFY(!resultDialog()->isVisible());
    QCOMPARE(resultDialog()->ending(), save ? ResultDialog::Ending::Saved : ResultDialog::Ending::Cancelled);
    // The choice about the test window counts after a cancel as well as after a save.
    QCOMPARE(resultDialog()->closesTest(), ticked);
    QCOMPARE(f.results(), save ? expectedRecord("Jan") : QByteArray());
    // The tick is put back because each row begins by checking that the box is ticked.
    resultDialog()->closeTestCheck->setChecked(true);
}

void TestResultDialog::failedAppendKeepsWindowAndFile()
{
    Finished f;
    QVERIFY(QDir(f.env.dir()).mkdir("Wyniki.ovw")); // cannot be appended to, even as root
    f.show();
    QTest::keyClicks(resultDialog()->nameEdit, "Jan");
    resultDialog()->save();

    QCOMPARE(f.env.dialogs.calls.size(), 1);
    QCOMPARE(f.env.dialogs.last().icon, Dialogs::Icon::Error);
    QVERIFY(f.env.dialogs.last().text.contains("Wyniki.ovw"));
    QVERIFY(resultDialog()->isVisible());
    // The folder is still empty, so the failed save left nothing inside it.
    QVERIFY(QDir(f.env.path("Wyniki.ovw")).isEmpty());

    // Once the folder is fixed, the same result is saved.
    QVERIFY(QDir(f.env.dir()).rmdir("Wyniki.ovw"));
    // The name is not typed again: the failed save must have kept it along with the outcome.
    resultDialog()->save();
    QCOMPARE(f.results(), expectedRecord("Jan"));
    QVERIFY(!resultDialog()->isVisible());
}

void TestResultDialog::clientCountdownSendsResult()
{
    Finished f;
    // A local object that the session only gets a pointer to, so it has to be detached before the
    // function ends.
    RecordingLink link;
    session().setLink(&link);
    session().setMode(Session::Mode::Client);
    session().setPupilName(QStringLiteral("Jan Kowalski"));
    session().setLock(Session::Lock::ClientLock);
    // Link, mode, pupil's name and lock are all in place by now, because the activation on showing
    // picks the client's layout and starts the countdown.
    f.show();
    QVERIFY(resultDialog()->countdownTimer->isActive());
    QVERIFY(!resultDialog()->soundTimer->isActive());
    QVERIFY(!resultDialog()->countdownLabel->isHidden() && !resultDialog()->okButton->isHidden());
    QVERIFY(resultDialog()->saveButton->isHidden() && resultDialog()->cancelButton->isHidden() && resultDialog()->closeTestCheck->isHidden());
    QVERIFY(resultDialog()->nameCombo->isHidden());
    QVERIFY(resultDialog()->nameEdit->isReadOnly());
    QCOMPARE(resultDialog()->nameEdit->text(), QStringLiteral("Jan Kowalski"));

    // Enabled on purpose: otherwise the check further down that the command is disabled could pass
    // without the closing having done anything.
    mainWindow()->command("ust")->setEnabled(true); // closing puts the main window back into its client lock
    QTest::keyClick(resultDialog()->nameEdit, Qt::Key_S, Qt::ControlModifier); // never saved locally
    QVERIFY(resultDialog()->isVisible());

    QStringList shown;
    // Tick n shows 31 - n seconds: the first shows 30, the thirtieth shows 1, and nothing has been
    // sent by then.
    for (int tick = 1; tick <= 30; ++tick) {
        resultDialog()->countdownTick();
        shown << resultDialog()->countdownLabel->text();
    }
    QCOMPARE(shown.first(), QStringLiteral("Zamknięcie okna za: 30 sekund"));
    QCOMPARE(shown.last(), QStringLiteral("Zamknięcie okna za: 1 sekund"));
    QCOMPARE(link.lines, QStringList());
    QVERIFY(resultDialog()->isVisible());

    resultDialog()->countdownTick(); // the 31st tick sends
    // After the leading 2 come the seven values in the order of the file's record, each followed
    // by ^, the grade included.
    QCOMPARE(link.lines, QStringList{"2Jan Kowalski^" + Title + "^2 min 5 sek^17^15^2^Dobry (4)^"});
    QVERIFY(!resultDialog()->isVisible());
    QVERIFY(!resultDialog()->countdownTimer->isActive());
    QCOMPARE(resultDialog()->ending(), ResultDialog::Ending::SentToServer);
    // Sending the result closes the window but does not end the client mode.
    QVERIFY(session().isClient());
    QCOMPARE(mainWindow()->panelText(2), QStringLiteral("Tryb: Klient-Server"));
    QVERIFY(!mainWindow()->command("ust")->isEnabled());
    QVERIFY(!QFile::exists(f.env.path("Wyniki.ovw")));
    // The link is destroyed on return, so the session must not keep pointing to it.
    session().setLink(nullptr);
}

void TestResultDialog::topGradeSound_data()
{
    QTest::addColumn<QString>("grade");
    QTest::addColumn<bool>("soundFile");
    QTest::addColumn<bool>("played");
    QTest::newRow("top grade") << "Celujący (6)" << true << true;
    QTest::newRow("top grade, no file") << "Celujący (6)" << false << false;
    // The sound file exists here, so the grade alone keeps it silent. The text starts like the top
    // grade and also has a 6, which a loose comparison would accept.
    QTest::newRow("other grade") << "Celujący minus (6-)" << true << false;
}

void TestResultDialog::topGradeSound()
{
    QFETCH(QString, grade);
    QFETCH(bool, soundFile);
    QFETCH(bool, played);
    Finished f({}, grade);
    if (soundFile)
        f.env.touch("Cel.wav");
    // The path is set even when the file was not created; that is the case of the second row.
    settings().setTopGradeSound(f.env.path("Cel.wav"));
    f.show();
    // The timer starts for every row, whatever the grade or file; whether anything is played shows
    // only at the tick.
    QVERIFY(resultDialog()->soundTimer->isActive());
    QCOMPARE(resultDialog()->soundTimer->interval(), 1000);
    QCOMPARE(f.env.sound.played, QStringList()); // not at once
    resultDialog()->soundTick();
    QCOMPARE(f.env.sound.played, played ? QStringList{f.env.path("Cel.wav")} : QStringList());
    // One tick is all there is: the timer stops even when nothing was played.
    QVERIFY(!resultDialog()->soundTimer->isActive());
}

void TestResultDialog::newUserSelectableAtOnce_data()
{
    QTest::addColumn<QStringList>("users");
    // Here the window must change from the edit field to the list; in the other row the list just
    // grows by one.
    QTest::newRow("no users yet") << QStringList();
    QTest::newRow("one user") << QStringList{"Anna Nowak"};
}

void TestResultDialog::newUserSelectableAtOnce()
{
    QFETCH(QStringList, users);
    Finished f(users);
    f.show();
    // The answer is queued first, as addUser() will ask for the name and take it from here.
    f.env.dialogs.inputs << "Ola Lis";
    QTest::mouseClick(resultDialog()->newUserButton, Qt::LeftButton);
    // The click returns while the users window is still open, so it is modal without blocking, and
    // the test can work it from outside.
    auto *w = resultDialog()->findChild<UsersDialog *>();
    QVERIFY(w && w->isModal() && w->isVisible());
    w->addUser();
    w->finish();
    // A deleteLater() waits for the event loop, which does not run here, so the pending deletions
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!resultDialog()->findChild<UsersDialog *>()); // destroyed on close

    const QStringList now = users + QStringList{"Ola Lis"};
    QCOMPARE(settings().users(), now);
    QVERIFY(resultDialog()->nameEdit->isHidden());
    QCOMPARE(resultDialog()->nameCombo->count(), now.size());
    // Refilling the list selects nobody, not even the user just added.
    QCOMPARE(resultDialog()->nameCombo->currentIndex(), -1);
    QVERIFY(resultDialog()->soundTimer->isActive()); // activated again
    // New users go to the end: index 0 in the first row, 1 in the second.
    resultDialog()->nameCombo->setCurrentIndex(now.size() - 1);
    resultDialog()->save();
    QCOMPARE(f.results(), expectedRecord("Ola Lis"));
}

void TestResultDialog::recordsSplitIntoSevens()
{
    // Nine lines: the first seven make a full record, the other two start a second one, which is
    // filled up with five empty strings. The cut goes by count, not by content.
    const QStringList lines = {"Jan", "Test: A", "1 min 0 sek", "3", "2", "1", "Dobry (4)", "Ola", "Test: B"};
    const QList<ResultRecord> records = ResultsFile::split(lines);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).lines(), lines.mid(0, 7));
    QCOMPARE(records.at(1).lines(), (QStringList{"Ola", "Test: B", "", "", "", "", ""}));
}

// The class is defined in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(TestResultDialog)
#include "tst_resultdialog.moc"
