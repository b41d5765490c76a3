#pragma once
// Finding the teacher's server from the client-server settings window: the discovery datagram
// and its reply (UDP), and the password fetch from a server named by host name or IP address
// (TCP). Nothing blocks: each search ends in one of the signals, and the window stays alive.

#include <QObject>

class QTcpSocket;
class QTimer;
class QUdpSocket;

class ServerDiscovery : public QObject
{
    Q_OBJECT
public:
    explicit ServerDiscovery(QObject *parent = nullptr);
    ~ServerDiscovery() override;

    // Sends the discovery datagram to the discovery address and port, and waits up to 30 s
    // for the reply.
    void searchUdp();
    bool searchingUdp() const;
    // The discovery wait ran out (the timer's handler; tests call it directly).
    void udpTimeout();

    // Connects to the password port of a host (a name or a dotted address).
    void fetchPassword(const QString &host);
    bool fetching() const;

    void cancel();

signals:
    // The reply datagram: "address^password".
    void udpReply(const QByteArray &reply);
    void udpTimedOut();
    void udpFailed();
    // The password port answered: the server's IPv4 address.
    void tcpConnected(const QString &address);
    // The bytes of the first read: the local-mode password.
    void passwordReceived(const QString &password);
    void tcpFailed();

private:
    void readDatagrams();

    QUdpSocket *m_udp;
    QTimer *m_udpTimer;
    QTcpSocket *m_echo;
};
