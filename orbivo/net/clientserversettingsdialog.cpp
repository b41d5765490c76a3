/*
 * Lets the user switch this computer between local work and work as a classroom client. Choosing
 * client mode keeps "Zastosuj" closed until a server has answered, either to a UDP search or to a
 * TCP fetch from a typed name or address; the answer fills in the address and the password.
 * Applying then writes both to the client files and offers a restart, while applying local mode
 * deletes them. The search object reports through queued signals, and the enabled state of the
 * widgets is what leads the user through these steps in order.
 */
#include "clientserversettingsdialog.h"

#include "net/clientconfig.h"
#include "protocol/protocol.h"
#include "net/serverdiscovery.h"

#include "platform/dialogs.h"
#include "platform/shell.h"
#include "platform/system.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString ClientServerSettingsDialog::ExampleHost = QStringLiteral("serwer-pracowni");

namespace {
const QString Caption = QStringLiteral("Orbivo");
const QString NotFoundText = QStringLiteral("Przykro mi, ale nie mogę odszukać serwera.\r\n- Sprawdź czy serwer Orbivo jest "
                                            "uruchomiony\r\n- Czy jesteś w sieci");

// Auto-default is switched off because a QDialog otherwise lets Enter in a text field press one of
// its buttons, which could start a search or apply the settings by accident.
QPushButton *flatButton(const QString &name, const QString &text, const QString &hint, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setFlat(true);
    b->setAutoDefault(false);
    return b;
}

QRadioButton *radio(const QString &name, const QString &text, bool bold, QWidget *parent)
{
    auto *r = new QRadioButton(text, parent);
    r->setObjectName(name);
    if (bold) {
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
    }
    return r;
}

// Takes a braced list, so each step of the dialog can open or close a whole group of widgets in
// one call.
void setAllEnabled(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *w : widgets)
        w->setEnabled(enabled);
}
} // namespace

// The window flags leave a title bar without the close button, so the ways out are "Anuluj",
// Escape and the dialog's own closing after applying.
ClientServerSettingsDialog::ClientServerSettingsDialog(int systemKind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_systemKind(systemKind),
      m_discovery(new ServerDiscovery(this))
{
    setObjectName(QStringLiteral("A_KS"));
    setWindowTitle(QStringLiteral("Architektura Klient-Server"));

    auto *modes = new QGroupBox(QStringLiteral(" Tryby pracy "), this);
    localRadio = radio(QStringLiteral("Lokalny"), QStringLiteral("Tryb lokalny (na jedno stanowisko komputerowe)"), true, modes);
    clientRadio = radio(QStringLiteral("Automat"),
                        QStringLiteral("Tryb w architekturze Klient-Server (praca jako KLIENT)"), true, modes);
    // Local mode is the starting choice. It is set before the signals are connected, and the
    // handlers listen to clicked(), which setChecked() does not emit.
    localRadio->setChecked(true);
    auto *modesLayout = new QVBoxLayout(modes);
    modesLayout->addWidget(localRadio);
    modesLayout->addWidget(clientRadio);

    auto *options = new QGroupBox(QStringLiteral("Opcje Klient-Server"), this);
    auto *warning = new QLabel(
        QStringLiteral("UWAGA: Komputer pracujący jako Serwer musi być uruchomiony w sieci LAN lub Internet"), options);
    auto *hint = new QLabel(QStringLiteral("Wprowadź adres IP serwera lub wcisnij przycisk: Znajdź Serwer"), options);
    warning->setWordWrap(true);
    hint->setWordWrap(true);
    auto *addressLabel = new QLabel(QStringLiteral("Adres serwera:"), options);
    addressEdit = new QLineEdit(options);
    addressEdit->setObjectName(QStringLiteral("adres"));
    checkButton = flatButton(QStringLiteral("sprawdz"), QStringLiteral("Sprawdź połączenie (Adres IP)"),
                             QStringLiteral("Sprawdź polączenie do serwera poprzez IP"), options);
    searchCheck = new QCheckBox(QStringLiteral("Sam przeszukaj sieć i znajdź serwer..."), options);
    searchCheck->setObjectName(QStringLiteral("Check1"));
    // Ticked from the start, so the first switch to client mode opens the search widgets and not
    // the address field; chooseClient() reads this box.
    searchCheck->setChecked(true);
    // Radio buttons with the same parent exclude one another. These two belong to the options box
    // and the mode buttons to the other one, so choosing a protocol does not change the mode.
    udpRadio = radio(QStringLiteral("R_UDP"), QStringLiteral("Znajdź serwer poprzez protokół UDP"), false, options);
    tcpRadio = radio(QStringLiteral("R_TCP"), QStringLiteral("Znajdź serwer poprzez protokół TCP/IP (nazwa domenowa)"),
                     false, options);
    udpRadio->setChecked(true);
    findButton = flatButton(QStringLiteral("znajdz_s"), QStringLiteral("Znajdź Serwer"),
                            QStringLiteral("Sam odszukaj serwer (UDP/TCP)"), options);
    auto *passLabel = new QLabel(QStringLiteral("Hasło przejścia z Architektury Klient-Server na tryb lokalny"), options);
    passEdit = new QLineEdit(options);
    passEdit->setObjectName(QStringLiteral("pass"));
    passEdit->setEchoMode(QLineEdit::Password);
    // The password is not typed here: it comes from the server's answer through setText(), which
    // works on a read-only field.
    passEdit->setReadOnly(true);
    for (QPushButton *b : {checkButton, findButton}) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        // A style sheet colour would also apply to a disabled button, so the gray has to be given
        // explicitly for a closed button to look closed.
        b->setStyleSheet(QStringLiteral("QPushButton { color: navy; } QPushButton:disabled { color: gray; }"));
    }

    auto *grid = new QGridLayout(options);
    grid->addWidget(warning, 0, 0, 1, 3);
    grid->addWidget(hint, 1, 0, 1, 3);
    grid->addWidget(addressLabel, 2, 0);
    grid->addWidget(addressEdit, 2, 1);
    grid->addWidget(checkButton, 2, 2);
    grid->addWidget(searchCheck, 3, 0, 1, 3);
    auto *ways = new QVBoxLayout;
    ways->addWidget(udpRadio);
    ways->addWidget(tcpRadio);
    grid->addLayout(ways, 4, 0, 1, 2);
    grid->addWidget(findButton, 4, 2);
    grid->addWidget(passLabel, 5, 0, 1, 3);
    grid->addWidget(passEdit, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    applyButton = new QPushButton(QStringLiteral("Zastosuj"), this);
    applyButton->setObjectName(QStringLiteral("zastosuj"));
    applyButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("Button1"));
    cancelButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);

    auto *top = new QVBoxLayout(this);
    top->addWidget(modes);
    top->addWidget(options);
    top->addLayout(buttons);
    // The designed size, grown where this system's fonts need more room.
    const QSize hintSize = sizeHint();
    setFixedSize(qMax(541, hintSize.width()), qMax(333, hintSize.height()));

    // The designed state: only the mode, "Zastosuj" and "Anuluj" are open.
    setAllEnabled({addressEdit, checkButton, searchCheck, udpRadio, tcpRadio, findButton, passEdit}, false);

    // clicked() is emitted for the user's action and not for changes made by the code, so these
    // handlers run only when somebody chooses something.
    connect(localRadio, &QRadioButton::clicked, this, &ClientServerSettingsDialog::chooseLocal);
    connect(clientRadio, &QRadioButton::clicked, this, &ClientServerSettingsDialog::chooseClient);
    connect(searchCheck, &QCheckBox::clicked, this, &ClientServerSettingsDialog::searchToggled);
    connect(findButton, &QPushButton::clicked, this, &ClientServerSettingsDialog::find);
    connect(checkButton, &QPushButton::clicked, this, &ClientServerSettingsDialog::check);
    connect(applyButton, &QPushButton::clicked, this, &ClientServerSettingsDialog::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    // Answers are handled once the socket's own handler has returned.
    connect(m_discovery, &ServerDiscovery::udpReply, this, [this](const QByteArray &reply) {
        // One UDP reply carries both the password and the address. Both fields are filled before
        // serverFound() opens "Zastosuj", as apply() reads its values from them.
        const Protocol::DiscoveryReply r = Protocol::splitDiscoveryReply(reply);
        passEdit->setText(r.password);
        addressEdit->setText(r.address);
        Msg::plain(QStringLiteral("Pobrano poprzez protokół UDP adres IP serwera Orbivo"));
        serverFound();
        System::defaultCursor();
    }, Qt::QueuedConnection);
    connect(m_discovery, &ServerDiscovery::udpTimedOut, this, [this] {
        // The busy cursor was set when the search began; each way a search can finish has to put
        // the normal one back.
        System::defaultCursor();
        Msg::warning(Caption, QStringLiteral("Przykro mi, ale upłynął maksymalny czas (30 sekund) oczekiwania na "
                                             "odpowiedź serwera\r\nSpróbuj poszukać serwera poprzez protokół TCP"));
        // Removes the guessed broadcast address that searchUdp() left in the field, which is not a
        // server's address.
        addressEdit->clear();
    }, Qt::QueuedConnection);
    connect(m_discovery, &ServerDiscovery::udpFailed, this, &ClientServerSettingsDialog::searchFailed,
            Qt::QueuedConnection);
    connect(m_discovery, &ServerDiscovery::tcpConnected, this, [this](const QString &address) {
        System::defaultCursor();
        // Over TCP the address and the password arrive by separate signals; the password is put in
        // its field by the passwordReceived connection below. If it has not come yet, apply()
        // stops at its check for an empty password.
        addressEdit->setText(address);
        Msg::plain(QStringLiteral("Pobrano poprzez protokół TCP adres IP serwera Orbivo"));
        serverFound();
    }, Qt::QueuedConnection);
    connect(m_discovery, &ServerDiscovery::passwordReceived, passEdit, &QLineEdit::setText, Qt::QueuedConnection);
    connect(m_discovery, &ServerDiscovery::tcpFailed, this, &ClientServerSettingsDialog::searchFailed,
            Qt::QueuedConnection);
}

// Local mode needs nothing from a server, so "Zastosuj" opens at once and the search widgets
// close.
void ClientServerSettingsDialog::chooseLocal()
{
    applyButton->setEnabled(true);
    setAllEnabled({findButton, addressEdit, udpRadio, tcpRadio, searchCheck, passEdit}, false);
}

void ClientServerSettingsDialog::chooseClient()
{
    // Closed again even if it was open for local mode: from here on only serverFound() opens it,
    // so client mode is applied after a server has answered.
    applyButton->setEnabled(false);
    searchCheck->setEnabled(true);
    if (searchCheck->isChecked()) {
        setAllEnabled({findButton, udpRadio, tcpRadio}, true);
        addressEdit->setEnabled(false);
    }
}

void ClientServerSettingsDialog::searchToggled()
{
    // The box chooses between two ways to an address: ticked, the search finds it; unticked, the
    // user types it and has it tested with the check button. The two sets of widgets are therefore
    // always enabled in opposition.
    const bool search = searchCheck->isChecked();
    setAllEnabled({udpRadio, tcpRadio, findButton}, search);
    checkButton->setEnabled(!search);
    addressEdit->setEnabled(!search);
    if (search) {
        // A typed address is dropped when the search takes over, so it cannot be mistaken for a
        // found one.
        addressEdit->clear();
    } else {
        addressEdit->setFocus();
    }
}

void ClientServerSettingsDialog::find()
{
    // The two protocol buttons exclude each other and one is ticked at the start, so "not UDP"
    // means the search by name.
    if (udpRadio->isChecked())
        searchUdp();
    else
        searchByName();
}

void ClientServerSettingsDialog::searchUdp()
{
    // The guess is put in the field for the user to see; searchUdp() is not given it. A reply
    // replaces it, and a timeout or a failure clears it.
    addressEdit->setText(Protocol::broadcastGuess(System::localIPv4()));
    System::busyCursor();
    m_discovery->searchUdp();
}

void ClientServerSettingsDialog::searchByName()
{
    // The answer comes through the callback, so everything that depends on the typed name has to
    // happen inside it and not after this call.
    Dialogs::get().input(QStringLiteral("Wpisz nazwę..."), QStringLiteral("Wpisz nazwę domenową serwera np. ") + ExampleHost,
                         QString(), this, [this](bool given, const QString &typed) {
                             const QString host = typed.trimmed();
                             // A cancelled entry and one made only of spaces are treated alike:
                             // the user is told what is needed and no connection is tried.
                             if (!given || host.isEmpty()) {
                                 System::defaultCursor();
                                 Msg::plain(QStringLiteral("Musisz wpisać nazwę domenową serwera Orbivo np. ") + ExampleHost
                                            + QStringLiteral("\r\nJeżeli nie wiesz jaka jest nazwa serwera, spytaj "
                                                             "Administratora sieci lub Nauczyciela"));
                                 return;
                             }
                             startFetch(host);
                         });
}

// Tests a typed address by fetching the password from it, the same route as the search by name.
// Success therefore ends in the same handlers, which fill the fields and open "Zastosuj".
void ClientServerSettingsDialog::check()
{
    const QString address = addressEdit->text().trimmed();
    if (address.isEmpty()) {
        Msg::plain(QStringLiteral("Muszisz wpisać adres IP serwera Orbivo np. 169.214.15.25\r\nJeżeli nie wiesz jaki "
                                  "jest Adres IP serwera, spytaj Administratora sieci lub nauczyciela"));
        // With the field empty there is nothing to apply, so the button closes until a check
        // succeeds.
        applyButton->setEnabled(false);
        addressEdit->setFocus();
        return;
    }
    startFetch(address);
}

void ClientServerSettingsDialog::startFetch(const QString &host)
{
    // The cursor stays busy after this function returns; the handler of a connection or of a
    // failure restores it, or done() if the dialog is closed first.
    System::busyCursor();
    m_discovery->fetchPassword(host);
}

// Locks the address and the search widgets, so that the address written by apply() is the one that
// answered, and only then opens "Zastosuj".
void ClientServerSettingsDialog::serverFound()
{
    setAllEnabled({addressEdit, searchCheck, udpRadio, tcpRadio, findButton}, false);
    applyButton->setEnabled(true);
}

// Shared by UDP and TCP failures. The address is cleared, while the search widgets stay as they
// were so the user can try again.
void ClientServerSettingsDialog::searchFailed()
{
    System::defaultCursor();
    Msg::error(Caption, NotFoundText);
    addressEdit->clear();
}

void ClientServerSettingsDialog::apply()
{
    if (localRadio->isChecked()) {
        // Without the address file the next start is local, so leaving client mode is a matter of
        // deleting the files; no server and no password field are involved.
        ClientConfig::remove(m_systemKind);
        close();
        return;
    }
    // Checked before anything is written, so a missing password leaves the existing files as they
    // are.
    if (passEdit->text().isEmpty()) {
        Msg::info(Caption, QStringLiteral("Musisz wpisać hasło dostępu które będzie potrzebne przy przejściu z "
                                          "architektury Klient-Server na tryb lokalny"));
        return;
    }
    const QString address = addressEdit->text().trimmed();
    if (address.isEmpty()) {
        // A client without a server address could never log in.
        Msg::info(Caption, QStringLiteral("Nie znam adresu serwera Orbivo. Znajdź serwer lub wpisz jego adres IP i "
                                          "sprawdź połączenie."));
        return;
    }
    QString error;
    // The order matters: the address file alone turns the computer into a client. If the password
    // cannot be written, the || skips the address, and a computer is not made a client without the
    // password needed to go back. For kind 0 the first call writes nothing and succeeds.
    if (!ClientConfig::writePassword(m_systemKind, passEdit->text(), &error)
        || !ClientConfig::writeServerAddress(address, &error)) {
        Msg::error(Caption, QStringLiteral("Nie udało się zapisać ustawień Klient-Server.\r\n") + error);
        return;
    }
    // The settings are already saved at this point, so the question is only about when they take
    // effect. The first callback is the yes branch and tries the restart; the second is the no
    // branch and just closes the dialog.
    Msg::yesNo(
        Caption,
        QStringLiteral("Architektura Klient-Server będzie dostępna po ponownym uruchomieniu "
                       "programu Orbivo\r\nCzy mam teraz ponownie uruchomic program?"),
        this,
        // When the program is not there, the window stays open.
        [] {
            QString missing;
            // A failed restart gives its reason in `missing`, which is shown as it is.
            if (!Shell::restartOrbivo(&missing))
                Msg::plain(missing);
        },
        [this] { close(); }, Dialogs::Icon::Information);
}

void ClientServerSettingsDialog::activate()
{
    // On a computer that is not a client the state set by the constructor stays.
    if (!ClientConfig::isClient())
        return;
    addressEdit->setText(ClientConfig::serverAddress());
    // On a computer that is already a client the stored address is only shown: the mode buttons
    // and "Zastosuj" are closed, so nothing can be applied from here, and "Anuluj" remains.
    setAllEnabled({applyButton, localRadio, clientRadio}, false);
    passEdit->setEnabled(true);
}

// QDialog sends closing and rejecting through done(), so "Anuluj", Escape and close() after
// applying all pass here. Cancelling the search first keeps it from running on behind a closed
// dialog, and the cursor is reset in case that search had left it busy.
void ClientServerSettingsDialog::done(int result)
{
    m_discovery->cancel();
    System::defaultCursor();
    QDialog::done(result);
}

void ClientServerSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Run at each showing and not in the constructor, so the widgets follow the address file as it
    // is at that moment.
    activate();
}

void ClientServerSettingsDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same way out as "Anuluj". The event is accepted and not passed on, so the
    // base class does not handle the key a second time; other keys keep their usual meaning.
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
