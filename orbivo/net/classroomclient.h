#pragma once
// The classroom client: the login to the teacher's server, the poll that reads one server line
// per tick and carries out its command, and what happens when the connection ends. Widget-free:
// whatever touches the main window is asked for by a signal that the program wires up.

#include "session/session.h"

#include <QObject>
#include <functional>

class OwnTestReceiver;
class ServerConnection;

class ClassroomClient : public QObject
{
    Q_OBJECT
public:
    static const QString WaitingStatus;    // "Status: Oczekiwanie..."
    static const QString ConnectingStatus; // "Status: Nawiązywanie połączenia..."
    static const QString ConnectedStatus;  // "Połączono do serwera... Oczekiwanie na odpowiedź"

    ClassroomClient(Session &session, int systemKind, QObject *parent = nullptr);
    ~ClassroomClient() override;

    ServerConnection &connection() const { return *m_connection; }
    // Tells whether the main window has a child window open (the status answer needs it).
    void setChildWindowQuery(std::function<bool()> query) { m_childOpen = std::move(query); }

    // Starts a login under the name (sent as typed) to the server at the address; the session
    // becomes a client at once. The outcome arrives as loginStatus()/connectFailed(), and the
    // server's verdict through the poll.
    void login(const QString &name, const QString &address);

    // One tick of the server poll: handles at most one line. False when the poll must stop
    // (no connection, or it has just ended).
    bool poll();
    // Carries out one server line.
    void handleLine(const QString &line);

    // Leaves client mode for the rest of this run: an attempt or connection is dropped quietly.
    void abandon();
    // Closes the connection from this side and runs the disconnect handling.
    void disconnectFromServer();
    // True once the disconnect handling has ended the program.
    bool endingProgram() const { return m_ending; }

    // How a report to the pupil is shown.
    enum class Tone { Information, Warning, Error };

signals:
    // Something the pupil must be told (the teacher's message, a stopped test, why the connection
    // ended); the windows show it, and the program goes on once it has been read.
    void told(ClassroomClient::Tone tone, const QString &caption, const QString &text);
    void loginStatus(const QString &status);
    void connectFailed();
    // The connection is up: the poll timer starts.
    void pollRequested();
    void loginAccepted();                 // "02"
    void loginRefused();                  // "04": the login window takes another name
    void closeActiveChildRequested();     // "00"
    void stopTestRequested();             // "01": the test in progress closes as if its result was sent
    void testOrdered(int code);           // "1" + code
    // "7": the teacher's own test in this folder is ordered (its archive taken first if needed).
    void ownTestOrdered(const QString &folder, const QString &title);

private:
    void connected();
    void connectionLost();
    void handleDisconnect();

    Session &m_session;
    int m_systemKind;
    ServerConnection *m_connection;
    OwnTestReceiver *m_ownTests;
    std::function<bool()> m_childOpen;
    QString m_loginName;
    bool m_established = false;
    bool m_ending = false;
};
