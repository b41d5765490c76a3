#include "serverdiscovery.h"

#include "protocol/protocol.h"

#include "platform/system.h"
#include "platform/textfile.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

ServerDiscovery::ServerDiscovery(QObject *parent)
    : QObject(parent), m_udp(new QUdpSocket(this)), m_udpTimer(new QTimer(this)), m_echo(new QTcpSocket(this))
{
    m_udp->setObjectName(QStringLiteral("UDP"));
    m_echo->setObjectName(QStringLiteral("echo"));
    m_udpTimer->setSingleShot(true);
    m_udpTimer->setInterval(Protocol::DiscoveryWaitMs);
    connect(m_udpTimer, &QTimer::timeout, this, &ServerDiscovery::udpTimeout);
    connect(m_udp, &QUdpSocket::readyRead, this, &ServerDiscovery::readDatagrams);
    connect(m_udp, &QUdpSocket::errorOccurred, this, [this] {
        if (!m_udpTimer->isActive())
            return;
        m_udpTimer->stop();
        m_udp->abort();
        emit udpFailed();
    });

    connect(m_echo, &QTcpSocket::connected, this, [this] {
        QHostAddress peer = m_echo->peerAddress();
        bool ok = false;
        const quint32 v4 = peer.toIPv4Address(&ok);
        emit tcpConnected(ok ? QHostAddress(v4).toString() : peer.toString());
    });
    connect(m_echo, &QTcpSocket::readyRead, this, [this] {
        const QByteArray bytes = m_echo->readAll();
        m_echo->abort();
        emit passwordReceived(TextFile::decode(bytes));
    });
    connect(m_echo, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing the fetch after its answer is no failure.
        if (error == QAbstractSocket::RemoteHostClosedError)
            return;
        m_echo->abort();
        emit tcpFailed();
    });
}

ServerDiscovery::~ServerDiscovery()
{
    cancel();
}

void ServerDiscovery::searchUdp()
{
    m_udp->abort();
    if (!m_udp->bind(QHostAddress::AnyIPv4, 0)) {
        emit udpFailed();
        return;
    }
    m_udpTimer->start();
    const qint64 sent = m_udp->writeDatagram(Protocol::DiscoveryRequest, QHostAddress(Config::discoveryAddress()),
                                             Config::discoveryPort());
    if (sent < 0) {
        m_udpTimer->stop();
        m_udp->abort();
        emit udpFailed();
    }
}

bool ServerDiscovery::searchingUdp() const
{
    return m_udpTimer->isActive();
}

void ServerDiscovery::readDatagrams()
{
    while (m_udp->hasPendingDatagrams()) {
        const QByteArray reply = m_udp->receiveDatagram().data();
        if (reply.isEmpty() || !m_udpTimer->isActive())
            continue;
        m_udpTimer->stop();
        m_udp->abort();
        emit udpReply(reply);
        return;
    }
}

void ServerDiscovery::udpTimeout()
{
    m_udpTimer->stop();
    m_udp->abort();
    emit udpTimedOut();
}

void ServerDiscovery::fetchPassword(const QString &host)
{
    m_echo->abort();
    m_echo->connectToHost(host, Config::passwordPort());
}

bool ServerDiscovery::fetching() const
{
    return m_echo->state() != QAbstractSocket::UnconnectedState;
}

void ServerDiscovery::cancel()
{
    m_udpTimer->stop();
    m_udp->abort();
    m_echo->abort();
}
