#pragma once
// A scripted teacher's server on 127.0.0.1 for the classroom client's tests: the main line
// connection, the password fetch and the discovery reply, each on a free port that it puts into
// the environment settings the client reads (the discovery address is set to 127.0.0.1 too).
// It speaks cp1250 byte for byte. Nothing leaves the loopback interface.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class FakeTeacherServer : public QObject
{
    Q_OBJECT
public:
    FakeTeacherServer();
    ~FakeTeacherServer() override;

    // What the password fetch sends once a client connects (nothing when empty).
    QByteArray passwordReply;
    // The reply to the discovery datagram; no reply when answerDiscovery is false.
    QByteArray discoveryReply;
    bool answerDiscovery = true;
    int discoveryRequests = 0;
    QByteArray lastDiscoveryDatagram;

    quint16 serverPort() const;
    quint16 passwordPort() const;
    quint16 discoveryPort() const;

    // The client's main connection (the latest accepted).
    bool waitForClient(int timeoutMs = 5000);
    // Raw bytes to the client.
    void send(const QByteArray &bytes);
    // One line in cp1250 with CR LF.
    void sendLine(const QString &line);
    // Closes the main connection from the server's side.
    void closeClient();
    // Every line received from the client so far (cp1250 decoded, CR LF stripped).
    QStringList lines() const;
    QByteArray received() const { return m_received; }
    bool waitForLines(int count, int timeoutMs = 5000);
    bool clientConnected() const;

private:
    QTcpServer *m_main;
    QTcpServer *m_password;
    QUdpSocket *m_discovery;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    QByteArray m_savedEnv[4];
};
