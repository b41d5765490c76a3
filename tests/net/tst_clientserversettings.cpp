// The client-server settings window against a scripted teacher's server on 127.0.0.1: its
// control rules, UDP discovery, the password fetch by name and by IP address, and applying
// client or local mode (Net_konf.dat and the password file, then the restart offer).

#include "doubles.h"
#include "fakeserver.h"

#include "net/clientconfig.h"
#include "net/clientserversettingsdialog.h"
#include "protocol/protocol.h"
#include "net/serverdiscovery.h"
#include "platform/shell.h"
#include "platform/system.h"
#include "shell/mainwindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

namespace {
// Writes no Net_konf.dat, so the settings window starts out unconfigured, in local mode. A test
// that needs a configured client writes the file itself.
struct Setup
{
    TestEnvironment env;
    QTemporaryDir systemDir;
    QByteArray savedSystemDir = qgetenv("ORBIVO_SYSTEM_DIR");
    FakeTeacherServer server;
    PermanentWindows windows;
    // Has to stay below the windows member: the pointer is fetched during construction, when the
    // window must already exist.
    ClientServerSettingsDialog *dialog = clientServerSettings();

    Setup() { qputenv("ORBIVO_SYSTEM_DIR", systemDir.path().toUtf8()); }
    ~Setup()
    {
        if (savedSystemDir.isNull())
            qunsetenv("ORBIVO_SYSTEM_DIR");
        else
            qputenv("ORBIVO_SYSTEM_DIR", savedSystemDir);
    }
    QString passwordFile() const { return ClientConfig::passwordPath(mainWindow()->systemKind()); }
    // Counts every box since the list was last cleared, not just new ones. A test that has already
    // seen a box must clear the list or ask for a higher count.
    bool waitForMessage(int count = 1)
    {
        return QTest::qWaitFor([this, count] { return env.dialogs.calls.size() >= count; }, 5000);
    }
    // Unchecks "search the network" and checks a typed address on the password port.
    void checkAddress(const QString &address)
    {
        // The order matters, because click does nothing on a disabled button and the search box is
        // disabled in local mode. The second click toggles, so the search is unchecked only when
        // it was checked before, as in a fresh window.
        dialog->clientRadio->click();
        dialog->searchCheck->click();
        dialog->addressEdit->setText(address);
        dialog->checkButton->click();
    }
};

// Gives the object names of the enabled controls in the fixed order of the list below, so one
// comparison checks both what is enabled and what is not.
QStringList enabledOf(const ClientServerSettingsDialog *d)
{
    QStringList out;
    // The controls have different types, so the list's element type is spelled out as QWidget
    // pointers; it could not be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{d->localRadio, d->clientRadio, d->addressEdit, d->checkButton,
                                                        d->searchCheck, d->udpRadio, d->tcpRadio, d->findButton,
                                                        d->passEdit, d->applyButton, d->cancelButton}) {
        if (w->isEnabled())
            out << w->objectName();
    }
    return out;
}

const QString NotFoundText = QStringLiteral(
    "Przykro mi, ale nie mogę odszukać serwera.\r\n- Sprawdź czy serwer Orbivo jest uruchomiony\r\n- Czy jesteś w sieci");
} // namespace

// Each test, and each block inside a test, makes its own Setup, so controls, files and the
// server's replies start afresh.
class TestClientServerSettings : public QObject
{
    Q_OBJECT
private slots:
    void controlRules();
    void udpDiscoveryAndApply();
    void udpTimeout();
    void passwordFetchByName();
    void checkByAddress();
    void applyRefusals();
    void applyLocalModeAndRestart();
};

void TestClientServerSettings::controlRules()
{
    Setup s;
    ClientServerSettingsDialog *d = s.dialog;
    // Here Lokalny and Automat are the two mode buttons, zastosuj applies and Button1 cancels.
    // Local mode needs no further data, so it can be applied at once.
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "zastosuj", "Button1"}));
    QVERIFY(d->localRadio->isChecked() && d->searchCheck->isChecked() && d->udpRadio->isChecked());

    d->clientRadio->click();
    // Client mode takes "zastosuj" away, since there is no password yet. It comes back after a
    // successful fetch.
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "Check1", "R_UDP", "R_TCP", "znajdz_s", "Button1"}));
    d->searchCheck->click();
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "adres", "sprawdz", "Check1", "Button1"}));
    d->addressEdit->setText(QStringLiteral("10.1.1.1"));
    // Going back to the search empties the typed address, so an address nobody checked cannot be
    // applied later.
    d->searchCheck->click();
    QVERIFY(d->addressEdit->text().isEmpty());
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "Check1", "R_UDP", "R_TCP", "znajdz_s", "Button1"}));
    d->localRadio->click();
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "zastosuj", "Button1"}));
}

void TestClientServerSettings::udpDiscoveryAndApply()
{
    Setup s;
    ClientServerSettingsDialog *d = s.dialog;
    // The reply is the address, "^" and the password. Byte BF is ż. The literal is split because a
    // "c" right after it would be read as a further hex digit of the escape.
    s.server.discoveryReply = QByteArray("192.168.1.10^a\xBF" "c");
    d->clientRadio->click();
    d->findButton->click();
    // While it searches, the window shows its own address ending in 255.
    QCOMPARE(d->addressEdit->text(), Protocol::broadcastGuess(System::localIPv4()));
    QVERIFY(s.waitForMessage());
    QCOMPARE(s.server.lastDiscoveryDatagram, QByteArray("d"));
    QCOMPARE(s.server.discoveryRequests, 1);
    QCOMPARE(s.env.dialogs.last().text, QStringLiteral("Pobrano poprzez protokół UDP adres IP serwera Orbivo"));
    QCOMPARE(d->addressEdit->text(), QStringLiteral("192.168.1.10"));
    QCOMPARE(d->passEdit->text(), QStringLiteral("ażc"));
    QCOMPARE(d->passEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(enabledOf(d), (QStringList{"Lokalny", "Automat", "zastosuj", "Button1"}));

    // Applied, no restart: both files written, the password only as its digest.
    s.env.dialogs.answers = {Dialogs::Answer::No};
    d->applyButton->click();
    QCOMPARE(s.env.dialogs.last().icon, Dialogs::Icon::Information);
    QCOMPARE(s.env.dialogs.last().buttons, Dialogs::Buttons::YesNo);
    QCOMPARE(s.env.readLines(QStringLiteral("Net_konf.dat")), QStringList{QStringLiteral("192.168.1.10")});
    QString stored;
    QVERIFY(ClientConfig::readPassword(mainWindow()->systemKind(), &stored));
    // The salted digest cannot be compared with a fixed text, so the test checks its prefix, that
    // the password does not appear in it, and that passwordMatches accepts the password.
    QVERIFY(stored.startsWith(QStringLiteral("PBKDF2-SHA256$")));
    QVERIFY(!stored.contains(QStringLiteral("ażc")));
    QVERIFY(ClientConfig::passwordMatches(stored, QStringLiteral("ażc")));
    QVERIFY(s.env.shell.started.isEmpty());

    // Shown again: the stored address, every control locked.
    d->activate();
    QCOMPARE(d->addressEdit->text(), QStringLiteral("192.168.1.10"));
    QCOMPARE(enabledOf(d), (QStringList{"pass", "Button1"}));
}

void TestClientServerSettings::udpTimeout()
{
    Setup s;
    s.server.answerDiscovery = false;
    s.dialog->clientRadio->click();
    s.dialog->findButton->click();
    // Waits until the request has reached the server, so the timeout below strikes a search that
    // is really under way.
    QTRY_COMPARE(s.server.discoveryRequests, 1);
    QVERIFY(s.dialog->discovery().searchingUdp());
    // Calls the timeout's handler directly instead of waiting out the half minute.
    s.dialog->discovery().udpTimeout(); // the 30 seconds are over
    QVERIFY(s.waitForMessage());
    QCOMPARE(s.env.dialogs.last().icon, Dialogs::Icon::Warning);
    QCOMPARE(s.env.dialogs.last().text, QStringLiteral("Przykro mi, ale upłynął maksymalny czas (30 sekund) oczekiwania "
                                                       "na odpowiedź serwera\r\nSpróbuj poszukać serwera poprzez "
                                                       "protokół TCP"));
    QVERIFY(s.dialog->addressEdit->text().isEmpty());
}

void TestClientServerSettings::passwordFetchByName()
{
    Setup s;
    ClientServerSettingsDialog *d = s.dialog;
    d->clientRadio->click();
    d->tcpRadio->click();
    // No name: the message with the example, nothing searched.
    d->findButton->click();
    // The prompt for the name is recorded as a call like any box, so the refusal is the second
    // one. The successful fetch below waits for 2 for the same reason.
    QCOMPARE(s.env.dialogs.calls.size(), 2);
    QCOMPARE(s.env.dialogs.calls.at(0).caption, QStringLiteral("Wpisz nazwę..."));
    QCOMPARE(s.env.dialogs.calls.at(0).text,
             QStringLiteral("Wpisz nazwę domenową serwera np. ") + ClientServerSettingsDialog::ExampleHost);
    QVERIFY(s.env.dialogs.calls.at(1).text.startsWith(QStringLiteral("Musisz wpisać nazwę domenową serwera Orbivo np. ")));

    s.env.dialogs.clear();
    // The password itself contains "^". Over TCP the whole reply is the password and is not split
    // as the UDP reply is, so "żółw^1" must arrive complete.
    s.server.passwordReply = QByteArray("\xBF\xF3\xB3w^1");
    s.env.dialogs.inputs = {QStringLiteral("127.0.0.1")};
    d->findButton->click();
    QVERIFY(s.waitForMessage(2));
    QCOMPARE(s.env.dialogs.last().text, QStringLiteral("Pobrano poprzez protokół TCP adres IP serwera Orbivo"));
    QCOMPARE(d->addressEdit->text(), QStringLiteral("127.0.0.1"));
    // Retried because the box about the address may come before the password has been read from
    // the connection.
    QTRY_COMPARE(d->passEdit->text(), QStringLiteral("żółw^1"));
    QVERIFY(d->applyButton->isEnabled());
    // Gives the server's close time to arrive, so that an error box caused by it would be counted
    // on the next line.
    QTest::qWait(50);
    QCOMPARE(s.env.dialogs.calls.size(), 2); // the server closing the fetch is no error
}

void TestClientServerSettings::checkByAddress()
{
    Setup s;
    ClientServerSettingsDialog *d = s.dialog;
    s.checkAddress(QString());
    QCOMPARE(s.env.dialogs.last().text,
             QStringLiteral("Muszisz wpisać adres IP serwera Orbivo np. 169.214.15.25\r\nJeżeli nie wiesz jaki jest Adres "
                            "IP serwera, spytaj Administratora sieci lub nauczyciela"));
    QVERIFY(!d->applyButton->isEnabled());

    // Nobody on the password port: the error box, the address emptied.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QByteArray deadPort = QByteArray::number(probe.serverPort());
    probe.close();
    // The variable holds the fake server's password port. It is kept here and put back below for
    // the second half of the test, which needs a server that answers.
    const QByteArray livePort = qgetenv("ORBIVO_PASSWORD_PORT");
    qputenv("ORBIVO_PASSWORD_PORT", deadPort);
    s.env.dialogs.clear();
    d->addressEdit->setText(QStringLiteral("127.0.0.1"));
    d->checkButton->click();
    QVERIFY(s.waitForMessage());
    QCOMPARE(s.env.dialogs.last().icon, Dialogs::Icon::Error);
    QCOMPARE(s.env.dialogs.last().text, NotFoundText);
    // An address that did not answer is removed, so it has to be typed again before the next
    // check, as the test does.
    QVERIFY(d->addressEdit->text().isEmpty());

    qputenv("ORBIVO_PASSWORD_PORT", livePort);
    s.server.passwordReply = "tajne";
    s.env.dialogs.clear();
    d->addressEdit->setText(QStringLiteral("127.0.0.1"));
    d->checkButton->click();
    QVERIFY(s.waitForMessage());
    QTRY_COMPARE(d->passEdit->text(), QStringLiteral("tajne"));
    QVERIFY(d->applyButton->isEnabled());
    // After a successful fetch the address is locked, so the address stored is the one the
    // password came from.
    QVERIFY(!d->addressEdit->isEnabled());
}

void TestClientServerSettings::applyRefusals()
{
    {
        // The server answers the fetch with nothing: no password, no files.
        Setup s;
        s.checkAddress(QStringLiteral("127.0.0.1"));
        QVERIFY(s.waitForMessage());
        // The click reaches the refusal, so the button is enabled even without a password; the
        // check happens when applying.
        s.dialog->applyButton->click();
        QCOMPARE(s.env.dialogs.last().text, QStringLiteral("Musisz wpisać hasło dostępu które będzie potrzebne przy "
                                                           "przejściu z architektury Klient-Server na tryb lokalny"));
        QVERIFY(!QFile::exists(s.env.path(QStringLiteral("Net_konf.dat"))));
        QVERIFY(!QFile::exists(s.passwordFile()));
    }
    {
        // A reply without "^": the password, but no address to store.
        Setup s;
        s.server.discoveryReply = "samohaslo";
        s.dialog->clientRadio->click();
        s.dialog->findButton->click();
        QVERIFY(s.waitForMessage());
        QCOMPARE(s.dialog->passEdit->text(), QStringLiteral("samohaslo"));
        QVERIFY(s.dialog->addressEdit->text().isEmpty());
        s.dialog->applyButton->click();
        // The first box reports the reply, the second refuses to apply. Neither file is written,
        // so a password is not stored without the address that belongs to it.
        QCOMPARE(s.env.dialogs.calls.size(), 2);
        QVERIFY(!QFile::exists(s.env.path(QStringLiteral("Net_konf.dat"))));
        QVERIFY(!QFile::exists(s.passwordFile()));
    }
}

void TestClientServerSettings::applyLocalModeAndRestart()
{
    {
        // Client mode applied with a restart: the program starts anew and this one ends.
        Setup s;
        // The restart looks for the program in the test's folder, so a file of that name has to be
        // there. No answer is queued, and the restart goes ahead, unlike in udpDiscoveryAndApply.
        s.env.touch(Shell::executableName(QStringLiteral("Orbivo")));
        s.server.passwordReply = "tajne";
        s.checkAddress(QStringLiteral("127.0.0.1"));
        QVERIFY(s.waitForMessage());
        QTRY_VERIFY(!s.dialog->passEdit->text().isEmpty());
        s.dialog->applyButton->click();
        QCOMPARE(s.env.shell.started.size(), 1);
        QVERIFY(s.env.shell.started.first().first.endsWith(Shell::executableName(QStringLiteral("Orbivo"))));
        QCOMPARE(s.env.shell.ended, 1);
    }
    {
        // No program to restart: said so, and the window stays open.
        Setup s;
        s.server.passwordReply = "tajne";
        s.checkAddress(QStringLiteral("127.0.0.1"));
        QVERIFY(s.waitForMessage());
        QTRY_VERIFY(!s.dialog->passEdit->text().isEmpty());
        // Shown first, because the check that the window stays open would mean nothing for a
        // window that was never visible.
        s.dialog->show();
        s.dialog->applyButton->click();
        QCOMPARE(s.env.dialogs.last().text, QStringLiteral("Nie mogę odszukać na Twoim dysku programu: Orbivo [Klient]"));
        QVERIFY(s.dialog->isVisible());
        QCOMPARE(s.env.shell.ended, 0);
        // The configuration is written before the program is looked for, so it stays in force even
        // though the restart failed.
        QVERIFY(QFile::exists(s.env.path(QStringLiteral("Net_konf.dat"))));
        s.dialog->close();
    }
    {
        // Local mode applied: both files go, silently; the main window's command opens the window.
        Setup s;
        s.env.writeLines(QStringLiteral("Net_konf.dat"), {QStringLiteral("10.0.0.1")});
        QVERIFY(ClientConfig::writePassword(mainWindow()->systemKind(), QStringLiteral("x")));
        mainWindow()->clientServerSettings();
        QVERIFY(s.dialog->isVisible());
        QVERIFY(s.dialog->isModal());
        QCOMPARE(s.dialog->addressEdit->text(), QStringLiteral("10.0.0.1")); // configured: locked
        QVERIFY(!s.dialog->applyButton->isEnabled());
        QTest::keyClick(s.dialog, Qt::Key_Escape);
        QVERIFY(!s.dialog->isVisible());
        // The configured window has locked this button, and click does nothing on a disabled one,
        // so the test unlocks it to reach local mode.
        s.dialog->localRadio->setEnabled(true);
        s.dialog->localRadio->click();
        s.dialog->apply();
        QVERIFY(!QFile::exists(s.env.path(QStringLiteral("Net_konf.dat"))));
        QVERIFY(!QFile::exists(s.passwordFile()));
        // No box at all means that no restart was offered either, unlike when client mode is
        // applied.
        QVERIFY(s.env.dialogs.calls.isEmpty());
    }
}

QTEST_MAIN(TestClientServerSettings)
#include "tst_clientserversettings.moc"
