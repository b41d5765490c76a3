// A lesson on 127.0.0.1: Orbivo's own classroom client (settings window, login window, server
// poll, ordered-test notice, result window) against the real teacher's server.

#include "doubles.h"
#include "lesson.h"

#include "core/classroomserver.h"
#include "net/classroomclient.h"
#include "net/clientserversettingsdialog.h"
#include "net/logindialog.h"
#include "net/serverconnection.h"
#include "net/servertestnotice.h"
#include "platform/textfile.h"
#include "quiz/catalogue.h"
#include "quiz/maptestwindow.h"
#include "quiz/outcome.h"
#include "results/resultdialog.h"
#include "results/resultsfile.h"
#include "session/session.h"
#include "shell/mainwindow.h"

#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// Another pupil's computer, as bytes on a socket.
struct OtherPupil
{
    QTcpSocket socket;
    // connectToHost() merely begins to connect. The name line may be written before that is done;
    // it waits in the socket's buffer until the connection stands.
    explicit OtherPupil(quint16 port) { socket.connectToHost(QHostAddress::LocalHost, port); }
    // Sends the login line, "1" followed by the encoded name, and returns the server's raw answer,
    // or an empty array if none came within five seconds. The wait keeps handling events, which
    // the server needs because it runs in this same process.
    QByteArray logIn(const QString &name)
    {
        socket.write("1" + TextFile::encode(name) + "\r\n");
        return QTest::qWaitFor([this] { return socket.bytesAvailable() > 0; }, 5000) ? socket.readAll() : QByteArray();
    }
};
} // namespace

// Each test makes its own Lesson, so ports, pupils and the results file start fresh. Orbivo's
// client handles server lines when tick() is called, while the other pupils are bare sockets.
// These are declared after the lesson, so they are gone before the server is.
class TestClassroom : public QObject
{
    Q_OBJECT
private slots:
    void discoveryFillsAddressAndPassword();
    void loginAcceptedAndRefusedAsDuplicate();
    void loginRefusedWhenFull();
    void orderStatusAndResult();
    void droppedClientFreesItsName();
    void overlongLineDropsOnlyThatClient();
};

void TestClassroom::discoveryFillsAddressAndPassword()
{
    {
        // The inner block ends this lesson before the second one is made. Its windows and server
        // are then gone and the environment variables are back, so the second way of finding the
        // server starts from nothing.
        Lesson lesson;
        ClientServerSettingsDialog *d = clientServerSettings();
        d->clientRadio->click();
        d->findButton->click();
        QVERIFY(lesson.waitFor([&] { return !lesson.env.dialogs.calls.isEmpty(); }));
        QCOMPARE(lesson.env.dialogs.last().text, QStringLiteral("Pobrano poprzez protokół UDP adres IP serwera Orbivo"));
        QCOMPARE(d->addressEdit->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(d->passEdit->text(), QStringLiteral("żółw^1"));
        QVERIFY(d->applyButton->isEnabled());
    }
    // The check by address fetches the password on its own port.
    Lesson second;
    ClientServerSettingsDialog *d = clientServerSettings();
    d->clientRadio->click();
    d->searchCheck->click();
    d->addressEdit->setText(QStringLiteral("127.0.0.1"));
    d->checkButton->click();
    // The answer comes over the network, so the test waits for the password to appear. The message
    // then names TCP where the search above named UDP, which tells the two ways apart.
    QVERIFY(second.waitFor([&] { return d->passEdit->text() == QStringLiteral("żółw^1"); }));
    QCOMPARE(second.env.dialogs.last().text, QStringLiteral("Pobrano poprzez protokół TCP adres IP serwera Orbivo"));
}

void TestClassroom::loginAcceptedAndRefusedAsDuplicate()
{
    Lesson lesson;
    OtherPupil ala(lesson.server->serverPort());
    QCOMPARE(ala.logIn(QStringLiteral("Ala")), QByteArray("02\r\n"));

    // The name differs from Ala in case and outer blanks alone and still counts as the same.
    QVERIFY(!lesson.logIn(QStringLiteral(" ALA "))); // refused: the connection ends
    QVERIFY(lesson.env.dialogs.last().text.startsWith(QStringLiteral("Nie możesz się zalogować, ponieważ użytkownik:\r\n[ ALA ]")));
    // A taken name leaves the program running and OK enabled for another try; a full lesson,
    // tested below, raises this count to 1.
    QCOMPARE(lesson.env.shell.ended, 0);
    QVERIFY(loginDialog()->okButton->isEnabled());

    QVERIFY(lesson.logIn(QStringLiteral("Ola")));
    QCOMPARE(session().pupilName(), QStringLiteral("Ola"));
    QCOMPARE(session().lock(), Session::Lock::ClientLock);
    QCOMPARE(lesson.server->presentNames(), (QStringList{"Ala", "Ola"}));
    // Rows follow the order of login: Ala has 0 and Ola 1. The refused attempt in between left no
    // row.
    const PupilsModel::Pupil &ola = lesson.server->pupils().pupil(1);
    QCOMPARE(ola.address, QStringLiteral("127.0.0.1"));
    QCOMPARE(PupilsModel::stateText(ola), QStringLiteral("nie rozwiązuje"));
}

void TestClassroom::loginRefusedWhenFull()
{
    // Room for one pupil, which Ala takes.
    Lesson lesson(1);
    OtherPupil ala(lesson.server->serverPort());
    QCOMPARE(ala.logIn(QStringLiteral("Ala")), QByteArray("02\r\n"));
    QVERIFY(!lesson.logIn(QStringLiteral("Ola")));
    QVERIFY(lesson.env.dialogs.last().text.startsWith(QStringLiteral("Nie możesz się teraz zalogować")));
    QCOMPARE(lesson.env.shell.ended, 1);
    QCOMPARE(lesson.server->presentNames(), QStringList{"Ala"});
}

void TestClassroom::orderStatusAndResult()
{
    Lesson lesson;
    QVERIFY(lesson.logIn(QStringLiteral("Uczeń 7")));
    lesson.shipTest(20);

    // The order opens the notice; its OK starts the test.
    QCOMPARE(lesson.server->orderTest(20), 1);
    QVERIFY(lesson.tick());
    ServerTestNotice *notice = serverTestNotice();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->testLabel->text(), QStringLiteral("Europa - Góry"));
    QCOMPARE(notice->userLabel->text(), QStringLiteral("Użytkowniku: Uczeń 7"));
    notice->okButton->click();
    QVERIFY(mainWindow()->testWindow());

    // The status answer updates the pupil's row.
    QCOMPARE(lesson.server->requestStatus(), 1);
    QVERIFY(lesson.tick());
    // tick() has the client read the request and answer it; the answer still has to travel back,
    // so the row is waited for.
    QVERIFY(lesson.waitFor([&] { return lesson.server->pupils().pupil(0).solving; }));
    QCOMPARE(PupilsModel::stateText(lesson.server->pupils().pupil(0)), QStringLiteral("rozwiązuje: Test: Europa - Góry"));

    // The result line becomes the same seven lines Orbivo itself would append.
    Outcome outcome;
    // The title is the running test's own, and the numbers agree with each other: 8 good and 1 bad
    // make 9 tasks.
    outcome.title = session().testTitle();
    outcome.tasks = 9;
    outcome.good = 8;
    outcome.bad = 1;
    outcome.time = QStringLiteral("2 min 5 sek");
    outcome.grade = QStringLiteral("Bardzo dobry minus (5-)");
    resultDialog()->setOutcome(outcome);
    resultDialog()->sendToServer();
    QVERIFY(lesson.waitFor([&] { return lesson.server->results().rowCount() == 1; }));
    // Orbivo's own code writes the same outcome to the local file, which then serves as the model
    // for the server's.
    QVERIFY(ResultsFile::append(ResultRecord::fromOutcome(QStringLiteral("Uczeń 7"), outcome)));
    QFile local(ResultsFile::path());
    QVERIFY(local.open(QIODevice::ReadOnly));
    const QByteArray expected = local.readAll();
    // Fixes the bytes themselves, since comparing the two files would miss an error common to
    // both: one byte for each Polish letter (F1 for ń, F3 for ó) and CR LF after each line. The
    // seventh line, the grade, is covered by the full comparison.
    QVERIFY(expected.startsWith("Ucze\xF1 7\r\nTest: Europa - G\xF3ry\r\n2 min 5 sek\r\n9\r\n8\r\n1\r\n"));
    QCOMPARE(lesson.resultsBytes(), expected);
    QCOMPARE(lesson.server->pupils().pupil(0).lastGrade, QStringLiteral("Bardzo dobry minus (5-)"));
    QVERIFY(!lesson.server->pupils().pupil(0).solving);
}

void TestClassroom::droppedClientFreesItsName()
{
    Lesson lesson;
    QVERIFY(lesson.logIn(QStringLiteral("Ala")));
    QCOMPARE(lesson.server->presentNames(), QStringList{"Ala"});
    classroomClient()->abandon(); // the pupil's computer goes away
    QVERIFY(lesson.waitFor([&] { return lesson.server->presentNames().isEmpty(); }));
    // The row stays in the table, marked as disconnected, while the name leaves the list of those
    // present and can be used again, as the new login shows.
    QCOMPARE(PupilsModel::stateText(lesson.server->pupils().pupil(0)), QStringLiteral("rozłączony"));
    OtherPupil again(lesson.server->serverPort());
    QCOMPARE(again.logIn(QStringLiteral("Ala")), QByteArray("02\r\n"));
}

void TestClassroom::overlongLineDropsOnlyThatClient()
{
    Lesson lesson;
    QVERIFY(lesson.logIn(QStringLiteral("Ala")));
    OtherPupil noisy(lesson.server->serverPort());
    QCOMPARE(noisy.logIn(QStringLiteral("Bolek")), QByteArray("02\r\n"));
    // Ten bytes over the limit and no line end, so the server has to act on the length alone,
    // without waiting for the line to finish.
    noisy.socket.write(QByteArray(Protocol::MaxLineLength + 10, 'x'));
    QVERIFY(lesson.waitFor([&] { return noisy.socket.state() == QAbstractSocket::UnconnectedState; }));
    QCOMPARE(lesson.server->presentNames(), QStringList{"Ala"});

    // Sent to one pupil: the dropped one no longer counts, and Ala's connection still works.
    QCOMPARE(lesson.server->sendMessage(QStringLiteral("Nadal jesteś połączona")), 1);
    QVERIFY(lesson.tick());
    QCOMPARE(lesson.env.dialogs.last().text, QStringLiteral("Wiadomość od Administratora - Nauczyciela:\r\nNadal jesteś połączona"));
    QVERIFY(lesson.connection().isOpen());
}

QTEST_MAIN(TestClassroom)
#include "tst_classroom.moc"
