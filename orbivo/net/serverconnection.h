#pragma once
// The main connection to the teacher's server (the designer's TCP_gl): a TCP client that sends
// lines and hands over the server's lines one at a time. Connecting does not block: the result
// arrives as connected() or connectFailed(), so the windows stay alive meanwhile.

#include "protocol/protocol.h"
#include "session/serverlink.h"

#include <QObject>

class QTcpSocket;
class QTimer;

class ServerConnection : public QObject, public ServerLink
{
    Q_OBJECT
public:
    // How long a connection attempt may take before it counts as failed (milliseconds).
    static constexpr int ConnectTimeoutMs = 15000;

    explicit ServerConnection(QObject *parent = nullptr);
    ~ServerConnection() override;

    // Starts connecting to host:port; a connection still open is dropped first.
    void connectTo(const QString &host, quint16 port);
    bool isConnecting() const;

    // ServerLink
    bool isOpen() const override;
    void sendLine(const QString &line) override;

    // The next complete line from the server, taking whatever bytes have arrived; false when no
    // line is complete yet. Lines that arrived before the server closed are still handed over.
    bool pollLine(QString *line);
    // True when a complete line is waiting (takes whatever bytes have arrived).
    bool lineReady();

    // Closes the connection from this side; nothing more is read.
    void disconnectFromServer();

signals:
    void connected();
    void connectFailed();

private:
    void readPending();
    void attemptFailed();

    QTcpSocket *m_socket;
    QTimer *m_connectTimer;
    Protocol::LineBuffer m_buffer;
};
