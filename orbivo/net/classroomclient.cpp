/*
 * Runs the pupil's side of a classroom connection. A login opens the connection; once it is up the
 * login line is sent and the poll is asked for, and from then on each tick takes a waiting line
 * and acts on it through the session, a signal or a reply. Every end of an established connection,
 * whether ordered by the server or noticed by the poll, meets in connectionLost(), which reports
 * it once. What the pupil is told, and whether the program ends, depends on the disconnect reason
 * in the session, so that reason has to be set before the connection is closed.
 */
#include "classroomclient.h"

#include "net/clientconfig.h"
#include "net/owntestreceiver.h"
#include "protocol/owntestlines.h"
#include "protocol/protocol.h"
#include "net/serverconnection.h"

#include "platform/shell.h"
#include "platform/system.h"

const QString ClassroomClient::WaitingStatus = QStringLiteral("Status: Oczekiwanie...");
const QString ClassroomClient::ConnectingStatus = QStringLiteral("Status: Nawiązywanie połączenia...");
const QString ClassroomClient::ConnectedStatus = QStringLiteral("Połączono do serwera... Oczekiwanie na odpowiedź");

namespace {
const QString Caption = QStringLiteral("Orbivo");
}

// The receiver of own tests gets a sender that reads m_connection at the time of the call, so its
// replies leave through the same connection as everything else.
ClassroomClient::ClassroomClient(Session &session, int systemKind, QObject *parent)
    : QObject(parent), m_session(session), m_systemKind(systemKind), m_connection(new ServerConnection(this)),
      m_ownTests(new OwnTestReceiver([this](const QString &line) { m_connection->sendLine(line); }, this))
{
    connect(m_ownTests, &OwnTestReceiver::ownTestOrdered, this, &ClassroomClient::ownTestOrdered);
    connect(m_connection, &ServerConnection::connected, this, &ClassroomClient::connected);
    connect(m_connection, &ServerConnection::connectFailed, this, [this] {
        // The reason is stored before the signal, so whoever handles connectFailed() already finds
        // it in the session.
        m_session.setDisconnectReason(Session::DisconnectReason::ConnectFailed);
        emit connectFailed();
    });
    m_session.setLink(m_connection);
}

ClassroomClient::~ClassroomClient()
{
    // The link is cleared only if it is still this client's; one set by someone else since then
    // stays.
    if (m_session.link() == m_connection)
        m_session.setLink(nullptr);
}

void ClassroomClient::login(const QString &name, const QString &address)
{
    m_loginName = name;
    m_session.setMode(Session::Mode::Client);
    // A refusal of an earlier attempt says nothing about this connection's end.
    m_session.setDisconnectReason(Session::DisconnectReason::NotConnected);
    // Until connected() sets this flag, poll() returns at once and closing the connection reports
    // nothing.
    m_established = false;
    m_connection->connectTo(address, Config::serverPort());
}

void ClassroomClient::connected()
{
    m_established = true;
    // The login line is sent before polling is asked for, because the server's verdict is read by
    // the poll.
    m_connection->sendLine(Protocol::loginLine(m_loginName));
    emit loginStatus(ConnectedStatus);
    emit pollRequested();
}

bool ClassroomClient::poll()
{
    if (!m_established)
        return false;
    QString line;
    // Waiting lines come before the check for a closed connection. A verdict that arrives just
    // before the server hangs up is therefore still carried out, and sets its own reason, instead
    // of being reported as a plain loss.
    if (m_connection->pollLine(&line)) {
        handleLine(line);
        // The pieces of an own test's archive are read on at once (they show nothing).
        while (m_established && OwnTestLines::parse(line).kind == OwnTestLines::Kind::Data && m_connection->pollLine(&line))
            handleLine(line);
        // Handling a line may have ended the connection, for example a refused name, so the flag
        // is read again instead of returning true.
        return m_established;
    }
    if (!m_connection->isOpen()) {
        connectionLost();
        return false;
    }
    return true;
}

void ClassroomClient::handleLine(const QString &line)
{
    using Kind = Protocol::ServerMessage::Kind;
    // The receiver sees each line first; a line it takes is not classified as an ordinary server
    // message.
    if (m_ownTests->handle(line))
        return;
    const Protocol::ServerMessage m = Protocol::classify(line);
    if (m.kind == Kind::TestOrder) {
        emit testOrdered(m.code);
        return;
    }
    // Empty, unknown and unreadable lines are passed over; the next one is read at the next tick.
    if (m.kind != Kind::Control)
        return;
    using Command = Protocol::Command;
    switch (m.command) {
    case Command::Disconnect:
        // The reason goes in first: disconnectFromServer() runs the disconnect handling before it
        // returns, and that handling chooses its message by it.
        m_session.setDisconnectReason(Session::DisconnectReason::ByTeacher);
        m_session.setPupilName(QString());
        emit closeActiveChildRequested();
        disconnectFromServer();
        break;
    case Command::StopTest:
        emit told(Tone::Information, QStringLiteral("Orbivo: Test przerwany..."),
                  QStringLiteral("Administrator - Nauczyciel: Wyłączył Tobie aktualny test który "
                                 "rozwiązywałeś(aś)"));
        emit stopTestRequested();
        m_session.setLock(Session::Lock::ClientLock);
        break;
    case Command::LoginAccepted:
        System::defaultCursor();
        m_session.setLock(Session::Lock::ClientLock);
        m_session.setPupilName(m_loginName);
        emit loginAccepted();
        break;
    case Command::NameInUse:
        System::defaultCursor();
        m_session.setDisconnectReason(Session::DisconnectReason::NameInUse);
        // Only the session's name is cleared. m_loginName stays, because the message shown during
        // the disconnect below quotes the refused name.
        m_session.setPupilName(QString());
        disconnectFromServer();
        // Emitted after the disconnect handling, so the report has been sent out before the login
        // window is asked for another name.
        emit loginRefused();
        break;
    case Command::Message:
        emit told(Tone::Information, QStringLiteral("Orbivo: Wiadomość"),
                  QStringLiteral("Wiadomość od Administratora - Nauczyciela:\r\n") + m.text);
        break;
    case Command::StatusRequest: {
        // Calling an empty std::function would throw, so without a query set the answer is "not
        // solving".
        const bool solving = m_childOpen && m_childOpen();
        m_connection->sendLine(Protocol::statusLine(solving, m_session.testTitle(), System::localIPv4()));
        break;
    }
    case Command::TooManyPupils:
        m_session.setDisconnectReason(Session::DisconnectReason::TooManyPupils);
        System::defaultCursor();
        disconnectFromServer();
        break;
    case Command::RemoveConfiguration:
        ClientConfig::remove(m_systemKind);
        break;
    }
}

// Clearing the flag first keeps this quiet: connectionLost() returns early for a connection that
// is not established, so there is no message and the program does not end.
void ClassroomClient::abandon()
{
    m_established = false;
    m_connection->disconnectFromServer();
    m_session.setMode(Session::Mode::Local);
}

void ClassroomClient::disconnectFromServer()
{
    m_connection->disconnectFromServer();
    // If the login never got as far as connected(), this does nothing more than the close above.
    connectionLost();
}

void ClassroomClient::connectionLost()
{
    if (!m_established)
        return;
    // The flag drops before anything is reported, so a further call, or a poll tick that comes
    // while the pupil reads the message, finds nothing left to handle.
    m_established = false;
    m_connection->disconnectFromServer(); // also a connection dropped for an over-long line
    handleDisconnect();
}

void ClassroomClient::handleDisconnect()
{
    using Reason = Session::DisconnectReason;
    // A name already in use is the one reason that lets the program go on, since the pupil can log
    // in again under another name.
    bool ends = true;
    switch (m_session.disconnectReason()) {
    case Reason::ByTeacher:
        emit told(Tone::Error, Caption, QStringLiteral("UWAGA: Zostełeś(aś) rozłączony przez Administratora - Nauczyciela\r\n"
                                           "Orbivo zostanie zamknięty"));
        break;
    case Reason::NameInUse:
        emit told(Tone::Information, Caption, QStringLiteral("Nie możesz się zalogować, ponieważ użytkownik:\r\n[")
                               + Ascii::upper(m_loginName)
                               + QStringLiteral("] jest już zalogowany w systemie\r\n"
                                                "Zmień swoją nazwę i spróbuj ponownie..."));
        ends = false;
        break;
    case Reason::TooManyPupils:
        emit told(Tone::Information, Caption, QStringLiteral("Nie możesz się teraz zalogować, ponieważ obecnie pewna ilość "
                                          "użytkowników rozwiązuje test. Odczekaj chwilkę i spróbuj za jakiś "
                                          "czas ponownie się zalogować\r\nOrbivo zostanie zamknięty"));
        break;
    case Reason::MissingFile:
        emit told(Tone::Warning, QStringLiteral("Orbivo: Brak pliku"),
                     QStringLiteral("Nie można załadować tego testu ponieważ, na Twoim dysku brak pliku "
                                    "konfiguracyjnego\r\nPowiedz o tym fakcie Administratorowi - Nauczycielowi"));
        break;
    // A connection that simply drops lands here, because login() resets the reason to NotConnected
    // and no command has changed it since.
    default:
        emit told(Tone::Error, Caption, QStringLiteral("BŁĄD: Nie można połączyć się z serwerem Orbivo\r\nW architekturze "
                                           "Klient-Server jest to konieczne.\r\nSkontaktuj się z "
                                           "Administratorem. Aplikacja zostanie zamknięta"));
        break;
    }
    if (ends) {
        // Set before the end is requested, so code that runs while the program closes already sees
        // endingProgram() as true.
        m_ending = true;
        Shell::get().endApplication();
    }
}
