#include "serverconnection.h"

#include <QTcpSocket>
#include <QTimer>

ServerConnection::ServerConnection(QObject *parent)
    : QObject(parent), m_socket(new QTcpSocket(this)), m_connectTimer(new QTimer(this))
{
    m_socket->setObjectName(QStringLiteral("TCP_gl"));
    m_socket->setReadBufferSize(0);
    m_connectTimer->setSingleShot(true);
    m_connectTimer->setInterval(ConnectTimeoutMs);
    connect(m_connectTimer, &QTimer::timeout, this, &ServerConnection::attemptFailed);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_connectTimer->stop();
        emit connected();
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connectTimer->isActive())
            attemptFailed();
    });
    // Keep the bytes of a server that closes at once after its last line.
    connect(m_socket, &QTcpSocket::readyRead, this, &ServerConnection::readPending);
    connect(m_socket, &QTcpSocket::disconnected, this, &ServerConnection::readPending);
}

ServerConnection::~ServerConnection()
{
    m_socket->abort();
}

void ServerConnection::connectTo(const QString &host, quint16 port)
{
    m_socket->abort();
    m_buffer.clear();
    m_connectTimer->start();
    m_socket->connectToHost(host, port);
}

bool ServerConnection::isConnecting() const
{
    return m_connectTimer->isActive();
}

void ServerConnection::attemptFailed()
{
    m_connectTimer->stop();
    m_socket->abort();
    emit connectFailed();
}

bool ServerConnection::isOpen() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState && !m_buffer.overflowed();
}

void ServerConnection::sendLine(const QString &line)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write(Protocol::encodeLine(line));
    m_socket->flush();
}

void ServerConnection::readPending()
{
    if (m_socket->bytesAvailable() > 0)
        m_buffer.append(m_socket->readAll());
}

bool ServerConnection::pollLine(QString *line)
{
    readPending();
    return m_buffer.takeLine(line);
}

bool ServerConnection::lineReady()
{
    readPending();
    return m_buffer.hasLine();
}

void ServerConnection::disconnectFromServer()
{
    m_connectTimer->stop();
    m_socket->abort();
    m_buffer.clear();
}
