#include "classroomserver.h"

#include "platform/textfile.h"
#include "replyaddress.h"
#include "serverjournal.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {
QString addressText(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}
} // namespace

struct ClassroomServer::Client
{
    enum class State { WaitingForLogin, LoggedIn, Disconnected };
    quint64 id = 0;
    QTcpSocket *socket = nullptr;
    QTimer *loginTimer = nullptr;
    Protocol::LineBuffer buffer;
    QString address;
    QString name; // once logged in; kept after the teacher's disconnect for late results
    State state = State::WaitingForLogin;
};

ClassroomServer::ClassroomServer(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_main(new QTcpServer(this)), m_passwordServer(new QTcpServer(this)),
      m_discovery(new QUdpSocket(this)), m_statusTimer(new QTimer(this)), m_retryTimer(new QTimer(this))
{
    m_main->setMaxPendingConnections(256);
    connect(m_main, &QTcpServer::newConnection, this, &ClassroomServer::acceptMainConnections);
    connect(m_passwordServer, &QTcpServer::newConnection, this, &ClassroomServer::acceptPasswordConnections);
    connect(m_discovery, &QUdpSocket::readyRead, this, &ClassroomServer::answerDiscovery);
    m_statusTimer->setInterval(m_options.statusIntervalMs);
    connect(m_statusTimer, &QTimer::timeout, this, &ClassroomServer::statusTick);
    m_retryTimer->setInterval(m_options.retryIntervalMs);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &ClassroomServer::retryTick);
}

ClassroomServer::~ClassroomServer()
{
    stop();
}

bool ClassroomServer::start(QString *error)
{
    const QString where = m_options.bind == QHostAddress(QHostAddress::AnyIPv4)
                              ? QStringLiteral("wszystkich adresach")
                              : QStringLiteral("adresie ") + m_options.bind.toString();
    const auto failed = [&](const QString &what, quint16 port, const QString &reason) {
        *error = QStringLiteral("Nie można otworzyć portu %1 %2 na %3: %4").arg(what).arg(port).arg(where, reason);
        stop();
        return false;
    };
    if (!m_discovery->bind(m_options.bind, m_options.discoveryPort))
        return failed(QStringLiteral("UDP"), m_options.discoveryPort, m_discovery->errorString());
    if (!m_passwordServer->listen(m_options.bind, m_options.passwordPort))
        return failed(QStringLiteral("TCP"), m_options.passwordPort, m_passwordServer->errorString());
    if (!m_main->listen(m_options.bind, m_options.serverPort))
        return failed(QStringLiteral("TCP"), m_options.serverPort, m_main->errorString());
    if (!m_journal) {
        m_journal = std::make_unique<ServerJournal>(m_options);
        connect(m_journal.get(), &ServerJournal::logged, this, &ClassroomServer::logged);
        connect(m_journal.get(), &ServerJournal::alert, this, &ClassroomServer::alert);
        QString journalError;
        if (!m_journal->start(&journalError)) {
            m_journal.reset();
            *error = journalError;
            stop();
            return false;
        }
    }
    if (m_options.statusIntervalMs > 0)
        m_statusTimer->start();
    emit logged(QStringLiteral("serwer uruchomiony na %1: szukanie serwera UDP %2, hasło TCP %3, połączenia TCP %4; wyniki: %5")
                    .arg(where)
                    .arg(discoveryPort())
                    .arg(passwordPort())
                    .arg(serverPort())
                    .arg(QDir::toNativeSeparators(m_options.resultsPath)));
    if (!hasPassword())
        emit alert(QStringLiteral("Nie ustawiono hasła trybu lokalnego: komputery uczniów nie mogą zostać skonfigurowane jako klienci."));
    return true;
}

void ClassroomServer::stop()
{
    m_statusTimer->stop();
    const QList<Client *> clients = m_clients.values();
    for (Client *c : clients)
        dropClient(c, QString());
    m_main->close();
    m_passwordServer->close();
    m_discovery->close();
}

bool ClassroomServer::isRunning() const
{
    return m_main->isListening();
}

quint16 ClassroomServer::discoveryPort() const
{
    return m_discovery->localPort();
}

quint16 ClassroomServer::passwordPort() const
{
    return m_passwordServer->serverPort();
}

quint16 ClassroomServer::serverPort() const
{
    return m_main->serverPort();
}

QStringList ClassroomServer::presentNames() const
{
    QStringList names;
    for (const Client *c : m_loginOrder)
        names << c->name;
    return names;
}

QString ClassroomServer::who(const Client *client) const
{
    return client->state == Client::State::LoggedIn || !client->name.isEmpty() ? client->name : client->address;
}

// --- discovery and password ---

void ClassroomServer::answerDiscovery()
{
    while (m_discovery->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_discovery->receiveDatagram(64);
        if (d.data() != Protocol::DiscoveryRequest)
            continue;
        const QString address = replyAddress(m_options.bind, d.destinationAddress(), d.senderAddress(), localAddresses());
        m_discovery->writeDatagram(Protocol::discoveryReply(address, m_password), d.senderAddress(), quint16(d.senderPort()));
        emit logged(QStringLiteral("szukanie serwera: odpowiedź dla %1 (adres serwera %2)").arg(addressText(d.senderAddress()), address));
    }
}

void ClassroomServer::acceptPasswordConnections()
{
    while (QTcpSocket *s = m_passwordServer->nextPendingConnection()) {
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        emit logged(QStringLiteral("hasło trybu lokalnego: wysłane do %1").arg(addressText(s->peerAddress())));
        if (!m_password.isEmpty())
            s->write(TextFile::encode(m_password));
        s->disconnectFromHost();
    }
}

// --- the main connection ---

void ClassroomServer::acceptMainConnections()
{
    while (QTcpSocket *s = m_main->nextPendingConnection()) {
        auto *c = new Client;
        c->id = m_nextId++;
        c->socket = s;
        c->address = addressText(s->peerAddress());
        c->loginTimer = new QTimer(s);
        c->loginTimer->setSingleShot(true);
        c->loginTimer->setInterval(m_options.loginTimeoutMs);
        m_clients.insert(s, c);
        connect(c->loginTimer, &QTimer::timeout, this, [this, s] {
            if (Client *c = m_clients.value(s); c && c->state == Client::State::WaitingForLogin)
                dropClient(c, QStringLiteral("brak logowania w ciągu %1 s, połączenie zamknięte").arg(m_options.loginTimeoutMs / 1000));
        });
        connect(s, &QTcpSocket::readyRead, this, [this, s] {
            if (Client *c = m_clients.value(s))
                readClient(c);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (Client *c = m_clients.value(s)) {
                readClient(c); // lines that came just before the end still count
                if (m_clients.value(s) == c)
                    dropClient(c, QStringLiteral("rozłączony"));
            }
        });
        c->loginTimer->start();
        emit logged(QStringLiteral("połączenie od %1").arg(c->address));
        if (s->bytesAvailable() > 0)
            readClient(c);
    }
}

void ClassroomServer::readClient(Client *client)
{
    QTcpSocket *socket = client->socket;
    client->buffer.append(socket->readAll());
    QByteArray bytes;
    // Each line is handled to its end (a result is written and flushed) before the next is read.
    while (m_clients.value(socket) == client && client->buffer.takeBytes(&bytes)) {
        QString line;
        if (!TextFile::decodeText(bytes, &line)) {
            emit logged(QStringLiteral("wiersz od %1 pominięty: to nie jest tekst w kodowaniu cp1250").arg(who(client)));
            continue;
        }
        handleLine(client, line);
    }
    if (m_clients.value(socket) == client && client->buffer.overflowed())
        dropClient(client, QStringLiteral("wiersz dłuższy niż %1 bajtów, połączenie zamknięte").arg(Protocol::MaxLineLength));
}

void ClassroomServer::handleLine(Client *client, const QString &line)
{
    using Kind = Protocol::ClientMessage::Kind;
    const Protocol::ClientMessage m = Protocol::parseClientLine(line);
    const bool known = !client->name.isEmpty();
    switch (m.kind) {
    case Kind::None:
        return;
    case Kind::Login:
        handleLogin(client, m.name);
        return;
    case Kind::Malformed:
        emit logged(QStringLiteral("błędny wiersz od %1 pominięty: %2").arg(who(client), m.problem));
        return;
    default:
        break;
    }
    if (!known) {
        emit logged(QStringLiteral("wiersz od %1 przed zalogowaniem pominięty").arg(client->address));
        return;
    }
    if (m.kind == Kind::Result) {
        handleResult(client, m.result);
    } else if (m.kind == Kind::Status) {
        if (client->state == Client::State::LoggedIn)
            m_pupils.setStatus(client->name, m.solving, m.title);
        emit logged(QStringLiteral("stan: %1 %2").arg(client->name, m.solving ? QStringLiteral("rozwiązuje: ") + m.title
                                                                           : QStringLiteral("nie rozwiązuje")));
    } else if (m.kind == Kind::MissingFile) {
        const QString test = m.title.isEmpty() ? m.report : m.title;
        emit logged(QStringLiteral("brak pliku testu u %1: %2").arg(client->name, m.report));
        emit alert(QStringLiteral("%1 nie może rozpocząć testu „%2”: na komputerze ucznia brakuje pliku tego testu.")
                       .arg(client->name, test));
    }
}

void ClassroomServer::handleLogin(Client *client, const QString &name)
{
    if (client->state != Client::State::WaitingForLogin) {
        emit logged(QStringLiteral("ponowne logowanie od %1 pominięte").arg(who(client)));
        return;
    }
    const QString key = PupilsModel::key(name);
    if (key.isEmpty()) {
        emit logged(QStringLiteral("logowanie bez nazwy od %1 pominięte").arg(client->address));
        return;
    }
    if (m_byName.contains(key)) {
        send(client, Protocol::controlLine(Protocol::Command::NameInUse));
        emit logged(QStringLiteral("odmowa logowania (nazwa zajęta): %1 z %2").arg(name, client->address));
        return;
    }
    if (m_byName.size() >= m_options.maxPupils) {
        send(client, Protocol::controlLine(Protocol::Command::TooManyPupils));
        emit logged(QStringLiteral("odmowa logowania (już %1 uczniów): %2 z %3").arg(m_options.maxPupils).arg(name, client->address));
        return;
    }
    send(client, Protocol::controlLine(Protocol::Command::LoginAccepted));
    client->loginTimer->stop();
    client->state = Client::State::LoggedIn;
    client->name = name;
    m_byName.insert(key, client);
    m_loginOrder.append(client);
    m_pupils.arrived(name, client->address, QDateTime::currentDateTime());
    emit logged(QStringLiteral("zalogowany: %1 z %2").arg(name, client->address));
}

void ClassroomServer::handleResult(Client *client, const QStringList &fields)
{
    const ResultRecord record = ResultRecord::fromLines(fields);
    emit logged(QStringLiteral("wynik: %1 | %2 | %3 | %4/%5 | %6")
                    .arg(record.user, record.title, record.time, record.good, record.tasks, record.grade));
    m_pupils.setResult(client->name, record.title, record.grade, record.good + QLatin1Char('/') + record.tasks);
    m_results.add(record, QDateTime::currentDateTime(), false);
    m_pending.append({record, m_results.rowCount() - 1});
    emit resultArrived(record);
    flushPending();
}

bool ClassroomServer::flushPending()
{
    while (!m_pending.isEmpty()) {
        const Pending &p = m_pending.first();
        QString error;
        if (!ResultsFile::appendTo(m_options.resultsPath, p.record, &error)) {
            emit logged(QStringLiteral("nie zapisano wyniku %1: %2").arg(p.record.user, error));
            emit alert(QStringLiteral("Nie można zapisać wyniku ucznia %1 w pliku %2: %3\nWyniki czekające na zapis: %4. "
                                      "Kolejna próba za %5 s.")
                           .arg(p.record.user, QDir::toNativeSeparators(m_options.resultsPath), error)
                           .arg(m_pending.size())
                           .arg(m_options.retryIntervalMs / 1000));
            m_retryTimer->start();
            return false;
        }
        m_results.markStored(p.row);
        if (m_journal)
            m_journal->record(p.record);
        m_pending.removeFirst();
    }
    m_retryTimer->stop();
    return true;
}

void ClassroomServer::retryTick()
{
    const int waiting = pendingResults();
    if (waiting > 0 && flushPending())
        emit logged(QStringLiteral("zapisano zaległe wyniki: %1").arg(waiting));
}

void ClassroomServer::dropClient(Client *client, const QString &why)
{
    QTcpSocket *socket = client->socket;
    if (m_clients.value(socket) != client)
        return;
    m_clients.remove(socket);
    m_loginOrder.removeOne(client);
    if (client->state == Client::State::LoggedIn) {
        m_byName.remove(PupilsModel::key(client->name));
        m_pupils.left(client->name, QDateTime::currentDateTime());
    }
    if (!why.isEmpty())
        emit logged(QStringLiteral("%1: %2").arg(who(client), why));
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    delete client;
}

void ClassroomServer::send(Client *client, const QString &line)
{
    client->socket->write(Protocol::encodeLine(line));
}

// --- the teacher's commands ---

QList<ClassroomServer::Client *> ClassroomServer::targets(const QStringList &names) const
{
    if (names.isEmpty())
        return m_loginOrder;
    QList<Client *> out;
    for (const QString &n : names) {
        Client *c = m_byName.value(PupilsModel::key(n));
        if (c && !out.contains(c))
            out.append(c);
    }
    return out;
}

int ClassroomServer::sendToAll(const QList<Client *> &clients, const QString &line)
{
    for (Client *c : clients)
        send(c, line);
    return int(clients.size());
}

int ClassroomServer::orderTest(int code, const QStringList &names)
{
    if (code < Protocol::FirstTestCode || code > Protocol::LastTestCode)
        return 0;
    const int n = sendToAll(targets(names), Protocol::testOrderLine(code));
    emit logged(QStringLiteral("polecenie testu %1 dla uczniów: %2").arg(code).arg(n));
    return n;
}

int ClassroomServer::sendMessage(const QString &text, const QStringList &names)
{
    const int n = sendToAll(targets(names), Protocol::messageLine(text));
    emit logged(QStringLiteral("wiadomość dla uczniów: %1").arg(n));
    return n;
}

int ClassroomServer::stopTest(const QStringList &names)
{
    const int n = sendToAll(targets(names), Protocol::controlLine(Protocol::Command::StopTest));
    emit logged(QStringLiteral("wyłączenie testu u uczniów: %1").arg(n));
    return n;
}

int ClassroomServer::requestStatus(const QStringList &names)
{
    return sendToAll(targets(names), Protocol::controlLine(Protocol::Command::StatusRequest));
}

int ClassroomServer::disconnectPupils(const QStringList &names)
{
    const QList<Client *> clients = targets(names);
    for (Client *c : clients) {
        send(c, Protocol::controlLine(Protocol::Command::Disconnect));
        // The name is free at once; the pupil's Orbivo closes the connection itself, and a
        // connection still open after a while is closed here. A result that comes meanwhile
        // is still stored.
        c->state = Client::State::Disconnected;
        m_byName.remove(PupilsModel::key(c->name));
        m_loginOrder.removeOne(c);
        m_pupils.left(c->name, QDateTime::currentDateTime());
        emit logged(QStringLiteral("rozłączony przez nauczyciela: %1").arg(c->name));
        QTcpSocket *s = c->socket;
        QTimer::singleShot(m_options.kickGraceMs, s, [this, s] {
            if (Client *c = m_clients.value(s))
                dropClient(c, QString());
        });
    }
    return int(clients.size());
}

int ClassroomServer::removeConfiguration(const QStringList &names)
{
    const int n = sendToAll(targets(names), Protocol::controlLine(Protocol::Command::RemoveConfiguration));
    emit logged(QStringLiteral("usunięcie konfiguracji klienta u uczniów: %1").arg(n));
    return n;
}

void ClassroomServer::statusTick()
{
    requestStatus();
}
