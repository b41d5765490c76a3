#include "fakeserver.h"

#include "platform/textfile.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {
const char *const EnvNames[4] = {"ORBIVO_SERVER_PORT", "ORBIVO_PASSWORD_PORT", "ORBIVO_DISCOVERY_PORT",
                                 "ORBIVO_DISCOVERY_ADDRESS"};
}

FakeTeacherServer::FakeTeacherServer()
    : m_main(new QTcpServer(this)), m_password(new QTcpServer(this)), m_discovery(new QUdpSocket(this))
{
    for (int i = 0; i < 4; ++i)
        m_savedEnv[i] = qgetenv(EnvNames[i]);
    m_main->listen(QHostAddress::LocalHost, 0);
    m_password->listen(QHostAddress::LocalHost, 0);
    m_discovery->bind(QHostAddress::LocalHost, 0);
    qputenv(EnvNames[0], QByteArray::number(serverPort()));
    qputenv(EnvNames[1], QByteArray::number(passwordPort()));
    qputenv(EnvNames[2], QByteArray::number(discoveryPort()));
    qputenv(EnvNames[3], "127.0.0.1");

    connect(m_main, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_main->nextPendingConnection()) {
            m_client = s;
            connect(s, &QTcpSocket::readyRead, this, [this, s] { m_received += s->readAll(); });
        }
    });
    connect(m_password, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_password->nextPendingConnection()) {
            if (!passwordReply.isEmpty())
                s->write(passwordReply);
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    connect(m_discovery, &QUdpSocket::readyRead, this, [this] {
        while (m_discovery->hasPendingDatagrams()) {
            const QNetworkDatagram d = m_discovery->receiveDatagram();
            ++discoveryRequests;
            lastDiscoveryDatagram = d.data();
            // Replies only ever go back to a loopback sender.
            if (answerDiscovery && d.senderAddress().isLoopback())
                m_discovery->writeDatagram(discoveryReply, d.senderAddress(), quint16(d.senderPort()));
        }
    });
}

FakeTeacherServer::~FakeTeacherServer()
{
    for (int i = 0; i < 4; ++i) {
        if (m_savedEnv[i].isNull())
            qunsetenv(EnvNames[i]);
        else
            qputenv(EnvNames[i], m_savedEnv[i]);
    }
}

quint16 FakeTeacherServer::serverPort() const { return m_main->serverPort(); }
quint16 FakeTeacherServer::passwordPort() const { return m_password->serverPort(); }
quint16 FakeTeacherServer::discoveryPort() const { return m_discovery->localPort(); }

bool FakeTeacherServer::waitForClient(int timeoutMs)
{
    return QTest::qWaitFor([this] { return clientConnected(); }, timeoutMs);
}

bool FakeTeacherServer::clientConnected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void FakeTeacherServer::send(const QByteArray &bytes)
{
    if (m_client) {
        m_client->write(bytes);
        m_client->flush();
    }
}

void FakeTeacherServer::sendLine(const QString &line)
{
    send(TextFile::encode(line) + "\r\n");
}

void FakeTeacherServer::closeClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

QStringList FakeTeacherServer::lines() const
{
    QStringList out;
    QByteArray bytes = m_received;
    while (true) {
        const int lf = bytes.indexOf("\r\n");
        if (lf < 0)
            break;
        out << TextFile::decode(bytes.left(lf));
        bytes.remove(0, lf + 2);
    }
    return out;
}

bool FakeTeacherServer::waitForLines(int count, int timeoutMs)
{
    return QTest::qWaitFor([this, count] { return lines().size() >= count; }, timeoutMs);
}
