/*
 * Runs the teacher's side of a classroom: answers discovery, hands out the local-mode password and
 * keeps one Client for each main connection. Socket signals put a connection's id into m_ready;
 * serviceClients then takes lines in bounded turns through handleBytes and handleLine to the
 * login, status and result handlers. Accepted results collect in m_pending, which flushPending
 * writes as one batch, falling back to the queue file and a retry timer when that fails. Deferred
 * calls carry ids rather than pointers, because dropClient deletes a Client at once. A queue left
 * on disk is taken up at the end of start.
 */
#include "classroomserver.h"

#include "core/classname.h"

#include "protocol/owntestlines.h"

#include "platform/sharedfile.h"
#include "platform/textfile.h"
#include "core/replyaddress.h"
#include "core/resultcheck.h"
#include "core/serverjournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QNetworkDatagram>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {
// An IPv4 peer taken by an IPv6 socket comes as a mapped address; it is turned back into plain
// IPv4, so that one computer has one text. The limit on waiting connections compares these texts.
QString addressText(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4).toString() : a.toString();
}

// A school's worth of pupils may connect at the same moment.
constexpr int ListenBacklog = 4096;
// Bytes taken from a connection at a time, and held by its socket at most.
constexpr qint64 ReadChunk = 16 * 1024;
constexpr qint64 SocketBuffer = 2 * Protocol::MaxLineLength + 1024;
// Discovery datagrams of a whole school arriving together.
constexpr int DiscoveryBuffer = 1024 * 1024;

// Bytes that have no character in cp1250.
bool hasUndefinedByte(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Where char is signed, the byte 0x81 reads as -127 and would not equal 0x81; the cast
        // brings it back to 0..255.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return true;
    }
    return false;
}

// A login name as shown and stored: every control and format character (a soft hyphen, a
// zero-width space, a direction mark) taken out, so that two names that look the same are one name.
QString cleanName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    }
    return out;
}
} // namespace

// One pupil's connection, held in m_clients by id from its accept until dropClient deletes it.
// m_byName and m_loginOrder point to it only while its state is LoggedIn, so whatever changes that
// state must also take it out of both.
struct ClassroomServer::Client
{
    // Disconnected means that the teacher ended the session while the socket may still be open; a
    // connection ended by the pupil's side is marked by closed instead.
    enum class State { WaitingForLogin, LoggedIn, Disconnected };
    quint64 id = 0;
    QTcpSocket *socket = nullptr;
    // The login wait, and once logged in the wait for the answer to a status request.
    QTimer *waitTimer = nullptr;
    Protocol::LineBuffer buffer;
    QString address;
    QString name; // once logged in; kept after the teacher's disconnect for late results
    QString key;  // PupilsModel::key(name)
    // The key of this client in m_loginOrder, given at login from a rising counter: a later login
    // has a greater number.
    quint64 loginSerial = 0;
    State state = State::WaitingForLogin;
    bool queued = false; // waits in m_ready
    bool closed = false; // the pupil's side closed: dropped once its lines are handled
    // Refused logins count here too; at LinesBeforeLogin the connection is dropped.
    int linesBeforeLogin = 0;
    // Goes on rising after problem() has stopped logging, so that dropClient can give the total.
    int problems = 0;
    int missingReports = 0; // missing-file reports
    QList<qint64> resultTimes; // when the last results came (ms of the server's clock)
};

// Sets limits and connects signals; no port opens before start(). The sockets and timers are
// children of this object, so they still exist when the destructor calls stop().
ClassroomServer::ClassroomServer(const ServerOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_main(new QTcpServer(this)), m_passwordServer(new QTcpServer(this)),
      m_discovery(new QUdpSocket(this)), m_statusTimer(new QTimer(this)), m_retryTimer(new QTimer(this))
{
    // handleResult compares times taken from this clock at different results, so it must not be
    // restarted while clients are connected.
    m_clock.start();
    m_main->setMaxPendingConnections(ListenBacklog);
    m_main->setListenBacklogSize(ListenBacklog);
    m_passwordServer->setMaxPendingConnections(ListenBacklog);
    m_passwordServer->setListenBacklogSize(ListenBacklog);
    m_pupils.setGoneLimit(m_options.maxPupils);
    connect(m_main, &QTcpServer::newConnection, this, &ClassroomServer::acceptMainConnections);
    connect(m_passwordServer, &QTcpServer::newConnection, this, &ClassroomServer::acceptPasswordConnections);
    connect(m_discovery, &QUdpSocket::readyRead, this, &ClassroomServer::answerDiscovery);
    m_statusTimer->setInterval(m_options.statusIntervalMs);
    connect(m_statusTimer, &QTimer::timeout, this, &ClassroomServer::statusTick);
    m_retryTimer->setInterval(m_options.retryIntervalMs);
    // One failed write arms one more try; flushPending starts the timer again if that fails too.
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &ClassroomServer::retryTick);
}

ClassroomServer::~ClassroomServer()
{
    // Whoever listens may be gone already: the last lines are handled without a word.
    blockSignals(true);
    // Clients are plain objects without a QObject parent: they are freed by the dropClient calls
    // in here.
    stop();
}

QString ClassroomServer::className() const
{
    // There is no journal until start() has opened one; stop() keeps it, so afterwards its name
    // also answers for a stopped server.
    return m_journal ? m_journal->className() : ClassName::current(m_options);
}

bool ClassroomServer::setClassName(const QString &name, QString *error)
{
    // The file comes first: when it cannot be written, neither the options nor the journal change.
    if (!ClassName::save(m_options, name, error))
        return false;
    // ClassName::current prefers the option to the file. An older command-line name left here
    // would go on being answered while there is no journal, and start() would then write it over
    // the new one.
    m_options.className = name.trimmed();
    if (m_journal)
        m_journal->setClassName(m_options.className);
    emit logged(QStringLiteral("klasa: %1").arg(m_options.className));
    return true;
}

// Opens the three ports, then the journal, then starts the status timer and takes up the queue. A
// failure goes through stop(), which closes whatever was open already, so false leaves the server
// closed. The journal is made once and kept over stop(), so a later start does not open it again.
// The error pointer must not be null.
bool ClassroomServer::start(QString *error)
{
    const QString where = m_options.bind == QHostAddress(QHostAddress::AnyIPv4)
                              ? QStringLiteral("wszystkich adresach")
                              : QStringLiteral("adresie ") + m_options.bind.toString();
    const auto failed = [&](const QString &what, quint16 port, const QString &reason) {
        *error = QStringLiteral("Nie można otworzyć portu %1 %2 na %3: %4").arg(what, QString::number(port), where, reason);
        stop();
        return false;
    };
    if (!m_discovery->bind(m_options.bind, m_options.discoveryPort))
        return failed(QStringLiteral("UDP"), m_options.discoveryPort, m_discovery->errorString());
    m_discovery->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, DiscoveryBuffer);
    if (!m_passwordServer->listen(m_options.bind, m_options.passwordPort))
        return failed(QStringLiteral("TCP"), m_options.passwordPort, m_passwordServer->errorString());
    // The main port comes last: isRunning() looks at it alone, so it tells true only when the
    // other two are open.
    if (!m_main->listen(m_options.bind, m_options.serverPort))
        return failed(QStringLiteral("TCP"), m_options.serverPort, m_main->errorString());
    if (!m_journal) {
        // A name given on the command line is kept, as one given in the teacher's window.
        QString classError;
        // Written only when the file holds something else. A failure is no more than an alert, and
        // the server still starts.
        if (!m_options.className.isEmpty() && m_options.className != TextFile::firstLine(ClassName::filePath(m_options)).trimmed()
            && !ClassName::save(m_options, m_options.className, &classError))
            emit alert(classError);
        m_journal = std::make_unique<ServerJournal>(m_options);
        connect(m_journal.get(), &ServerJournal::logged, this, &ClassroomServer::logged);
        connect(m_journal.get(), &ServerJournal::alert, this, &ClassroomServer::alert);
        QString journalError;
        // Its signals are connected before this call, so that what it reports while starting is
        // passed on. After a failure the object is thrown away, and the next start() makes a new
        // one.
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
                    .arg(where, QString::number(discoveryPort()), QString::number(passwordPort()),
                         QString::number(serverPort()), QDir::toNativeSeparators(m_options.resultsPath)));
    if (!hasPassword())
        emit alert(QStringLiteral("Nie ustawiono hasła trybu lokalnego: komputery uczniów nie mogą zostać skonfigurowane jako klienci."));
    // Must come after the journal is open, because it may call flushPending, which gives the
    // results to the journal's writer as well.
    takeUpQueue();
    return true;
}

// Also undoes a half-finished start() and runs in the destructor, so each step has to bear a
// server that is closed already. Without a listening main port no lines are read.
void ClassroomServer::stop()
{
    m_statusTimer->stop();
    // Lines that have come already are handled, so that a result on its way is not lost.
    if (m_main->isListening()) {
        // Ids are copied and looked up again one by one, because handling a line can drop a client
        // and change m_clients. Each connection gets one round of at most LinesPerTurn lines, so a
        // pupil who keeps sending cannot hold up the stop.
        const QList<quint64> ids = m_clients.keys();
        for (const quint64 id : ids) {
            if (Client *c = m_clients.value(id))
                serviceClient(c, LinesPerTurn);
        }
        flushPending();
    }
    // dropClient takes entries out of m_clients, so the loop needs its own copy. The empty reason
    // keeps the usual closing line out of the log.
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

// The port really bound: with 0 in the options the system chooses one, and this tells which.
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

// Connections waiting for a login never enter m_loginOrder, and a pupil disconnected by the
// teacher leaves it at once, even while the socket is still open.
QStringList ClassroomServer::presentNames() const
{
    QStringList names;
    for (const auto &entry : m_loginOrder)
        names << entry.second->name;
    return names;
}

QList<ClassroomServer::Client *> ClassroomServer::loggedIn() const
{
    QList<Client *> clients;
    clients.reserve(qsizetype(m_loginOrder.size()));
    for (const auto &entry : m_loginOrder)
        clients << entry.second;
    return clients;
}

// The queue lies beside the results file, as wyniki.txt.kolejka would beside wyniki.txt.
QString ClassroomServer::queuePath() const
{
    return m_options.resultsPath + QStringLiteral(".kolejka");
}

// A pupil disconnected by the teacher still goes by name; a connection that has not logged in goes
// by its address.
QString ClassroomServer::who(const Client *client) const
{
    return client->state == Client::State::LoggedIn || !client->name.isEmpty() ? client->name : client->address;
}

// --- discovery and password ---

void ClassroomServer::answerDiscovery()
{
    // The computer's addresses are read once for all the datagrams that have come together (a
    // whole school may ask at once) and at most once a second.
    if (!m_localsAge.isValid() || m_localsAge.hasExpired(1000)) {
        m_locals = localAddresses();
        m_localsAge.start();
    }
    while (m_discovery->hasPendingDatagrams()) {
        // At most 64 bytes of a datagram are taken. Whatever is not exactly the request is used up
        // without an answer, so it cannot block those behind it.
        const QNetworkDatagram d = m_discovery->receiveDatagram(64);
        if (d.data() != Protocol::DiscoveryRequest)
            continue;
        // Worked out for each datagram from its two ends, the bound address and the computer's own
        // addresses, so two askers may be told different ones.
        const QString address = replyAddress(m_options.bind, d.destinationAddress(), d.senderAddress(), m_locals);
        m_discovery->writeDatagram(Protocol::discoveryReply(address, m_password), d.senderAddress(), quint16(d.senderPort()));
        emit logged(QStringLiteral("szukanie serwera: odpowiedź dla %1 (adres serwera %2)").arg(addressText(d.senderAddress()), address));
    }
}

void ClassroomServer::acceptPasswordConnections()
{
    // The connection itself is the request; nothing is read from it. disconnectFromHost() lets the
    // written bytes go out before it closes, and the disconnected signal then frees the socket.
    // With an empty password the other side sees only the end of the connection.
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
        const QString from = addressText(s->peerAddress());
        // Connections from this computer itself are exempt unless limitLoopback is set.
        const bool limited = m_options.limitLoopback || !s->peerAddress().isLoopback();
        int waiting = 0;
        // The exemption sits in the loop's condition: an exempt connection skips the count, and
        // waiting stays 0.
        for (auto it = m_clients.cbegin(); limited && it != m_clients.cend(); ++it) {
            if (it.value()->state == Client::State::WaitingForLogin && it.value()->address == from)
                ++waiting;
        }
        // Connections that have logged in do not count, so the limit holds back only those that
        // stay open without a login. The new one is refused before a Client exists for it.
        if (waiting >= WaitingPerAddress) {
            // insert() tells true only for the first refusal, which gives one log line for a whole
            // run of them; the next accepted connection from that address takes the mark away.
            if (m_floodedAddresses.insert(from).second)
                emit logged(QStringLiteral("zbyt wiele połączeń bez logowania z %1: kolejne są zamykane").arg(from));
            s->abort();
            s->deleteLater();
            continue;
        }
        m_floodedAddresses.erase(from);
        auto *c = new Client;
        // Ids rise and are not given again, so a late timer or an old entry in m_ready finds
        // nothing in m_clients rather than another pupil.
        const quint64 id = c->id = m_nextId++;
        c->socket = s;
        c->address = addressText(s->peerAddress());
        // What a pupil sends beyond this waits in the system until its lines are handled.
        s->setReadBufferSize(SocketBuffer);
        // A child of the socket, so it is freed together with it.
        c->waitTimer = new QTimer(s);
        c->waitTimer->setSingleShot(true);
        m_clients.insert(id, c);
        // One timer serves two waits, told apart by the state when it fires. In the Disconnected
        // state it does nothing, because disconnectPupils has its own timer for closing.
        connect(c->waitTimer, &QTimer::timeout, this, [this, id] {
            Client *c = m_clients.value(id);
            if (!c)
                return;
            if (c->state == Client::State::WaitingForLogin) {
                dropClient(c, QStringLiteral("brak logowania w ciągu %1 s, połączenie zamknięte")
                                  .arg(m_options.loginTimeoutMs / 1000));
            } else if (c->state == Client::State::LoggedIn) {
                // Rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2, and 400 ms
                // gives 1 rather than 0.
                const QString seconds = QString::number((m_options.statusAnswerMs + 999) / 1000);
                // Told before dropClient, which deletes c and the name with it.
                emit alert(QStringLiteral("%1 nie odpowiada na pytanie o stan od %2 s: połączenie zamknięte, miejsce zwolnione.")
                               .arg(c->name, seconds));
                dropClient(c, QStringLiteral("brak odpowiedzi na pytanie o stan w ciągu %1 s, połączenie zamknięte").arg(seconds));
            }
        });
        connect(s, &QTcpSocket::readyRead, this, [this, id] {
            if (Client *c = m_clients.value(id))
                enqueue(c);
        });
        connect(s, &QTcpSocket::disconnected, this, [this, id] {
            // Lines that came just before the end still count: the connection goes once they
            // are handled.
            if (Client *c = m_clients.value(id)) {
                c->closed = true;
                enqueue(c);
            }
        });
        c->waitTimer->start(m_options.loginTimeoutMs);
        emit logged(QStringLiteral("połączenie od %1").arg(c->address));
        // Bytes may have come, or the connection ended, before the slots above were connected. No
        // signal would follow for that, so the state is read here once.
        if (s->bytesAvailable() > 0 || s->state() != QAbstractSocket::ConnectedState) {
            c->closed = s->state() != QAbstractSocket::ConnectedState;
            enqueue(c);
        }
    }
}

// The queued flag keeps an id in m_ready at most once, and m_serviceScheduled keeps one call
// posted at most, so a burst of readyRead signals costs a single turn. The lines are handled later
// from the event loop, not inside the socket's signal.
void ClassroomServer::enqueue(Client *client)
{
    if (!client->queued) {
        client->queued = true;
        m_ready.push_back(client->id);
    }
    if (!m_serviceScheduled) {
        m_serviceScheduled = true;
        QMetaObject::invokeMethod(this, &ClassroomServer::serviceClients, Qt::QueuedConnection);
    }
}

// Half a line in the buffer is not work: it waits for the next readyRead, and on a closed
// connection it goes with the client.
bool ClassroomServer::hasWork(const Client *client) const
{
    return client->buffer.hasLine() || client->buffer.overflowed() || client->socket->bytesAvailable() > 0;
}

void ClassroomServer::serviceClients()
{
    // Cleared before any line is handled, so that an enqueue during this turn can post the next
    // one.
    m_serviceScheduled = false;
    // The limit lets new connections, timers and discovery have their time between turns, however
    // much the pupils send.
    int budget = LinesPerTurn;
    // Each connection waiting now gets one go in this turn; what is left waits for the next.
    for (size_t round = m_ready.size(); round > 0 && budget > 0 && !m_ready.empty(); --round) {
        const quint64 id = m_ready.front();
        m_ready.pop_front();
        Client *c = m_clients.value(id);
        if (!c)
            continue;
        c->queued = false;
        // A pupil gets no more lines than the turn has left: with 3 left, at most 3. A go that
        // finds no whole line still costs 1.
        budget -= qMax(1, serviceClient(c, qMin(budget, LinesPerPupilPerTurn)));
        // A handled line may have dropped the client, so the old pointer is only compared here,
        // not followed.
        if (m_clients.value(id) != c)
            continue;
        if (hasWork(c)) {
            c->queued = true;
            m_ready.push_back(id);
        } else if (c->closed) {
            dropClient(c, QStringLiteral("rozłączony"));
        }
    }
    // The results of this turn reach the results file together.
    flushPending();
    // An enqueue during the turn may have posted the next call already; a second one is not
    // needed.
    if (!m_ready.empty() && !m_serviceScheduled) {
        m_serviceScheduled = true;
        QMetaObject::invokeMethod(this, &ClassroomServer::serviceClients, Qt::QueuedConnection);
    }
}

// Handles up to quota lines and returns how many. Bytes leave the socket only when the buffer has
// no whole line to give, so a fast sender's surplus stays in the socket and the system. The client
// may be deleted when this returns, so callers must look it up by id again.
int ClassroomServer::serviceClient(Client *client, int quota)
{
    // Copied now, because client may be gone by the time the map is asked below.
    const quint64 id = client->id;
    int handled = 0;
    QByteArray bytes;
    while (handled < quota) {
        if (!client->buffer.takeBytes(&bytes)) {
            // Looked at only when takeBytes gives nothing more, so the lines it could still give
            // have been handled.
            if (client->buffer.overflowed()) {
                dropClient(client, QStringLiteral("wiersz dłuższy niż %1 bajtów, połączenie zamknięte").arg(Protocol::MaxLineLength));
                return handled;
            }
            const QByteArray more = client->socket->read(ReadChunk);
            if (more.isEmpty())
                break;
            client->buffer.append(more);
            continue;
        }
        ++handled;
        handleBytes(client, bytes);
        if (m_clients.value(id) != client)
            break;
    }
    return handled;
}

// Lines that decode as text go on to handleLine. The others are sorted here by their first byte
// and the client's state, since they cannot be parsed. Either way the client may be deleted on
// return.
void ClassroomServer::handleBytes(Client *client, const QByteArray &bytes)
{
    QString line;
    if (TextFile::decodeText(bytes, &line)) {
        handleLine(client, line);
        return;
    }
    if (client->state == Client::State::WaitingForLogin) {
        // A login always gets an answer: control characters leave the name, a byte cp1250
        // does not have refuses it.
        if (!bytes.startsWith('1'))
            beforeLogin(client);
        else if (hasUndefinedByte(bytes))
            refuseLogin(client, Protocol::Command::NameInUse,
                        QStringLiteral("odmowa logowania (nazwa spoza kodowania cp1250) z %1").arg(client->address));
        else
            handleLogin(client, TextFile::decode(bytes.mid(1)));
        return;
    }
    if (client->name.isEmpty())
        return;
    // A NUL, a CR inside the line, another control character or a byte cp1250 does not have.
    const bool result = bytes.startsWith('2');
    // A leading 2 marks a result, and a lost result is worth an alert; other unreadable lines
    // reach only the log.
    problem(client,
            result ? QStringLiteral("wynik od %1 odrzucony: wiersz zawiera znaki sterujące lub bajty spoza kodowania cp1250")
                         .arg(client->name)
                   : QStringLiteral("wiersz od %1 pominięty: to nie jest tekst w kodowaniu cp1250").arg(client->name),
            result);
}

// Counts one line that was not an accepted login. True means that the limit was reached and the
// client is deleted, so it must not be touched again.
bool ClassroomServer::beforeLogin(Client *client)
{
    if (++client->linesBeforeLogin == 1)
        emit logged(QStringLiteral("wiersze od %1 przed zalogowaniem są pomijane").arg(client->address));
    if (client->linesBeforeLogin < LinesBeforeLogin)
        return false;
    dropClient(client, QStringLiteral("%1 wierszy bez zalogowania, połączenie zamknięte").arg(client->linesBeforeLogin));
    return true;
}

// Logs, and on request alerts, the first ProblemsShown faulty lines of a connection. Were that 5,
// the fifth would give its own message and the notice that the rest are only counted, and the
// sixth nothing.
void ClassroomServer::problem(Client *client, const QString &text, bool alertTeacher)
{
    ++client->problems;
    if (client->problems > ProblemsShown)
        return;
    emit logged(text);
    // Log texts open in lower case and have no full stop; this makes a sentence of them, so
    // callers must not add the stop themselves.
    if (alertTeacher)
        emit alert(text.left(1).toUpper() + text.mid(1) + QLatin1Char('.'));
    if (client->problems == ProblemsShown)
        emit logged(QStringLiteral("kolejne błędne wiersze od %1 są tylko liczone").arg(who(client)));
}

void ClassroomServer::handleLine(Client *client, const QString &line)
{
    using Kind = Protocol::ClientMessage::Kind;
    // These lines are told apart before the protocol's own parser sees them; their handler checks
    // the login itself.
    if (OwnTestLines::isOwnTestLine(line)) {
        handleOwnTestLine(client, line);
        return;
    }
    const Protocol::ClientMessage m = Protocol::parseClientLine(line);
    if (client->state == Client::State::WaitingForLogin) {
        if (m.kind == Kind::Login)
            handleLogin(client, m.name);
        else
            beforeLogin(client);
        return;
    }
    if (client->name.isEmpty())
        return;
    switch (m.kind) {
    case Kind::None:
        return;
    case Kind::Login:
        // A second login renames nobody: the connection keeps its first name, under which its
        // results are stored.
        problem(client, QStringLiteral("ponowne logowanie od %1 pominięte").arg(who(client)), false);
        return;
    case Kind::Malformed:
        // A result that cannot be read is a result lost: the teacher is told.
        problem(client, line.startsWith(QLatin1Char('2'))
                            ? QStringLiteral("wynik od %1 odrzucony: %2").arg(client->name, m.problem)
                            : QStringLiteral("błędny wiersz od %1 pominięty: %2").arg(client->name, m.problem),
                line.startsWith(QLatin1Char('2')));
        return;
    case Kind::Result:
        handleResult(client, m.result, {}); // the pupils' answers come with a later protocol level
        return;
    case Kind::Status:
        // Any status line ends the wait that requestStatus began, even one not sent in answer to
        // it. After the teacher's disconnect m_pupils has been told that the pupil left, so the
        // line is only logged.
        if (client->state == Client::State::LoggedIn) {
            client->waitTimer->stop();
            m_pupils.setStatus(client->key, m.solving, m.title);
        }
        emit logged(QStringLiteral("stan: %1 %2").arg(client->name, m.solving ? QStringLiteral("rozwiązuje: ") + m.title
                                                                           : QStringLiteral("nie rozwiązuje")));
        return;
    case Kind::MissingFile: {
        // One report per ordered test is what a pupil's Orbivo sends; a stream of them is counted.
        if (++client->missingReports > ProblemsShown)
            return;
        // A report without a title is shown to the teacher by its own text instead.
        const QString test = m.title.isEmpty() ? m.report : m.title;
        emit logged(QStringLiteral("brak pliku testu u %1: %2").arg(client->name, m.report));
        emit alert(QStringLiteral("%1 nie może rozpocząć testu „%2”: na komputerze ucznia brakuje pliku tego testu.")
                       .arg(client->name, test));
        return;
    }
    }
}

// The answer is sent before the line is counted, because beforeLogin may drop and delete the
// client; dropClient flushes the socket, so the refusal still goes out. Only the first line of a
// connection has its reason logged.
void ClassroomServer::refuseLogin(Client *client, Protocol::Command refusal, const QString &why)
{
    send(client, Protocol::controlLine(refusal));
    // Refusals count with the other lines before a login: a connection that keeps trying is closed.
    if (client->linesBeforeLogin == 0)
        emit logged(why);
    beforeLogin(client);
}

void ClassroomServer::handleLogin(Client *client, const QString &sent)
{
    const QString name = cleanName(sent);
    // Names are compared by this key, not by their letters as typed; m_byName and the targets of
    // the teacher's commands use the same key.
    const QString key = PupilsModel::key(name);
    if (key.isEmpty()) {
        // The protocol's refusal of a name: the pupil's Orbivo asks for another one.
        refuseLogin(client, Protocol::Command::NameInUse,
                    QStringLiteral("odmowa logowania (pusta nazwa) z %1").arg(client->address));
        return;
    }
    // Only logged-in pupils are in m_byName, so a name is free again once its holder's connection
    // is dropped or the teacher disconnects him.
    if (m_byName.contains(key)) {
        refuseLogin(client, Protocol::Command::NameInUse,
                    QStringLiteral("odmowa logowania (nazwa zajęta): %1 z %2").arg(name, client->address));
        return;
    }
    // With a limit of 30 the thirty-first pupil is refused. The name is checked first, so a taken
    // name is answered as taken even when the class is full.
    if (m_byName.size() >= m_options.maxPupils) {
        refuseLogin(client, Protocol::Command::TooManyPupils,
                    QStringLiteral("odmowa logowania (już %1 uczniów): %2 z %3")
                        .arg(QString::number(m_options.maxPupils), name, client->address));
        return;
    }
    send(client, Protocol::controlLine(Protocol::Command::LoginAccepted));
    // Needed for more than the login: requestStatus starts this timer only when it is not running,
    // so a login wait left on would be taken for an unanswered status request.
    client->waitTimer->stop();
    client->state = Client::State::LoggedIn;
    client->name = name;
    client->key = key;
    client->loginSerial = m_nextLogin++;
    // Both indexes keep plain pointers; dropClient and disconnectPupils clear them when the pupil
    // leaves the LoggedIn state.
    m_byName.insert(key, client);
    m_loginOrder.emplace(client->loginSerial, client);
    m_pupils.arrived(key, name, client->address, QDateTime::currentDateTime());
    emit logged(QStringLiteral("zalogowany: %1 z %2").arg(name, client->address));
}

// Checks the rate, then the content, then the signature: the first two refuse the result, the last
// only warns. An accepted one is shown at once and put into m_pending; serviceClients or stop()
// calls flushPending after the lines, and that writes it to the disk.
void ClassroomServer::handleResult(Client *client, const Protocol::Result &result, const QList<JournalAnswer> &answers)
{
    const qint64 now = m_clock.elapsed();
    // A sliding minute: with results at 0 and 30000 ms and the clock at 61000, the first leaves
    // the list and the second stays.
    while (!client->resultTimes.isEmpty() && now - client->resultTimes.first() >= 60000)
        client->resultTimes.removeFirst();
    if (client->resultTimes.size() >= ResultsPerMinute) {
        problem(client, QStringLiteral("wynik od %1 odrzucony: więcej niż %2 wyników w ciągu minuty (%3)")
                            .arg(client->name, QString::number(ResultsPerMinute), result.title.left(ResultCheck::MaxTitleLength)),
                true);
        return;
    }
    // Noted before the content check, so a faulty result uses up the allowance too. One refused
    // for the rate is not noted, so a flood does not lengthen its own wait.
    client->resultTimes.append(now);
    const QString why = ResultCheck::problem(result);
    if (!why.isEmpty()) {
        problem(client, QStringLiteral("wynik od %1 odrzucony: %2 (%3)")
                            .arg(client->name, why, result.title.left(ResultCheck::MaxTitleLength)),
                true);
        return;
    }
    // Stored under the name this connection logged in with, whatever name the line carries.
    if (PupilsModel::key(cleanName(result.pupil)) != client->key) {
        problem(client, QStringLiteral("wynik od %1 podpisany nazwą „%2”: zapisany pod nazwą %1").arg(client->name, result.pupil),
                true);
    }
    const ResultRecord record{client->name,
                              result.title,
                              result.time,
                              QString::number(result.tasks),
                              QString::number(result.good),
                              QString::number(result.bad),
                              result.grade};
    emit logged(QStringLiteral("wynik: %1 | %2 | %3 | %4/%5 | %6")
                    .arg(record.user, record.title, record.time, record.good, record.tasks, record.grade));
    m_pupils.setResult(client->key, record.title, record.grade, record.good + QLatin1Char('/') + record.tasks);
    m_results.add(record, QDateTime::currentDateTime(), false);
    RecordedResult recorded{record};
    recorded.answers = answers;
    // The row just added is the last, and flushPending marks it as stored by this number, so rows
    // must keep their places while results wait.
    m_pending.append({recorded, m_results.rowCount() - 1});
    // The queue file no longer matches m_pending; with the flag still set, saveQueue would return
    // without writing.
    m_queueSaved = false;
    emit resultArrived(record);
}

// Writes everything in m_pending as one batch, which is then either all stored or all kept. True
// means that nothing waits any more. After a failure the batch goes to the queue file and the
// retry timer is armed; a new result arriving in the meantime tries the whole batch again.
bool ClassroomServer::flushPending()
{
    if (m_pending.isEmpty())
        return true;
    const QString file = QDir::toNativeSeparators(m_options.resultsPath);
    QString error;
    int stored = 0;
    // The results that arrived together go out in one write and one flush to the disk, then
    // into the journal.
    QList<RecordedResult> results;
    results.reserve(m_pending.size());
    for (const Pending &p : std::as_const(m_pending))
        results.append(p.result);
    ResultRecorder recorder(m_options.resultsPath, m_journal ? m_journal->writer() : nullptr);
    if (m_journal)
        recorder.setClassroom(m_journal->className());
    // Results that wait in the queue file: where the results file ended before they went in is
    // noted first, and the note goes with the queue.
    const bool noted = m_queueOnDisk
                       && TextFile::writeLines(queueWritingPath(),
                                               {QString::number(QFileInfo(m_options.resultsPath).size())}, nullptr);
    // The note has to be written before this append. If the results file was 1200 bytes long, the
    // note says 1200, and after a sudden stop takeUpQueue looks beyond that byte for queued
    // results that went in.
    const ResultRecorder::Report recorded = recorder.recordAll(results);
    const ResultsFile::AppendReport &report = recorded.file;
    const bool written = recorded.stored();
    // Told whether or not the append succeeded, since the file has changed either way.
    if (report.movedBytes > 0) {
        emit logged(QStringLiteral("uszkodzony koniec pliku wyników przeniesiony (wierszy: %1)").arg(report.movedLines));
        emit alert(QStringLiteral("Koniec pliku wyników %1 był uszkodzony (niepełny wynik, np. po zaniku zasilania). "
                                  "Uszkodzoną część (wierszy: %2) przeniesiono na koniec pliku %3; nic nie zostało "
                                  "usunięte, wcześniejsze wyniki są nienaruszone.")
                       .arg(file, QString::number(report.movedLines), file + QStringLiteral(".uszkodzone")));
    }
    if (written) {
        for (const Pending &p : std::as_const(m_pending))
            m_results.markStored(p.row);
        if (m_journal)
            m_journal->tell(recorded);
        // Counted before the list is emptied; the messages below give the number.
        stored = int(m_pending.size());
        m_pending.clear();
        // The queue file may still hold these records; clearing the flag makes saveQueue take them
        // out.
        m_queueSaved = false;
    } else {
        error = report.error;
    }
    if (m_pending.isEmpty()) {
        m_retryTimer->stop();
        QString ignored;
        // The queue goes first and the note after it. A stop in between leaves a note alone, which
        // takeUpQueue simply removes; the other way round it would leave a queue without its note,
        // and the results would be written twice.
        if (saveQueue(&ignored) && noted)
            QFile::remove(queueWritingPath());
        if (m_failing) {
            m_failing = false;
            emit logged(QStringLiteral("zapisano zaległe wyniki: %1").arg(stored));
            emit alert(QStringLiteral("Zaległe wyniki (%1) zapisano w pliku wyników %2.").arg(QString::number(stored), file));
        }
        return true;
    }
    // What could not be written waits in the queue file at once, so that a stop of the server
    // loses nothing.
    QString queueError;
    const bool queued = saveQueue(&queueError);
    const QString user = m_pending.first().result.record.user;
    emit logged(QStringLiteral("nie zapisano wyniku %1: %2").arg(user, error));
    // The teacher hears once when the failing begins, not at each retry. While the queue file
    // fails too the alert is repeated, because the results are then only in memory.
    if (!m_failing || !queued) {
        const QString where = queued ? QStringLiteral("Czekają w pliku %1 i zostaną zapisane także po ponownym uruchomieniu serwera.")
                                           .arg(QDir::toNativeSeparators(queuePath()))
                                     : QStringLiteral("Nie udało się ich zapisać także w pliku %1 (%2): są tylko w pamięci serwera, "
                                                      "nie zamykaj go.")
                                           .arg(QDir::toNativeSeparators(queuePath()), queueError);
        emit alert(QStringLiteral("Nie można zapisać wyniku ucznia %1 w pliku %2: %3\nWyniki czekające na zapis: %4. %5 "
                                  "Kolejna próba za %6 s.")
                       .arg(user, file, error, QString::number(m_pending.size()), where,
                            QString::number(m_options.retryIntervalMs / 1000)));
    }
    m_failing = true;
    // Counted afresh from each failure: a result that came during the wait has just made a try of
    // its own.
    m_retryTimer->start();
    return false;
}

void ClassroomServer::retryTick()
{
    flushPending();
}

namespace {
// The records of a queue file, each as its lines joined.
QStringList queuedRecords(const QByteArray &bytes)
{
    // Lines that do not fill a whole record are left out: with 7 lines to a record, 16 lines give
    // two records and the last 2 are ignored.
    const QStringList lines = TextFile::splitLines(bytes);
    QStringList out;
    for (qsizetype i = 0; i + ResultRecord::LineCount <= lines.size(); i += ResultRecord::LineCount)
        out << lines.mid(i, ResultRecord::LineCount).join(QLatin1Char('\n'));
    return out;
}
} // namespace

// Brings the queue file in line with m_pending without touching other servers' records. It reads
// the file under its lock, takes out what this server put in last time and adds what waits now.
// The m_queue fields change only after the disk has, so after a failure the next call starts from
// the same knowledge.
bool ClassroomServer::saveQueue(QString *error)
{
    if (m_queueSaved)
        return true;
    // Another server may keep its waiting results in the same queue file: under the file's lock
    // this server's records are replaced by its waiting ones, and the others' are kept.
    QFile locked;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The lock holds the opened file, not its name. While this server waited for it, another
        // may have replaced or removed the queue; then the file now at that path is opened
        // instead.
        locked.setFileName(queuePath());
        // ReadWrite creates a missing queue, so that there is a file to lock; it is removed again
        // below if no record is left.
        if (!locked.open(QIODevice::ReadWrite)) {
            *error = locked.errorString();
            return false;
        }
        if (!SharedFile::lock(locked, SharedFile::Lock::Exclusive, 5000, error))
            return false;
        if (SharedFile::isStillAt(locked, queuePath()))
            break;
        locked.close();
    }
    // The file is still open only if the loop ended with the lock on the right one; after five
    // replaced files it has been closed.
    if (!locked.isOpen()) {
        *error = QStringLiteral("plik kolejki jest stale podmieniany");
        return false;
    }
    QStringList records = queuedRecords(locked.readAll());
    // One copy is removed for each record written, because another server may hold an equal one.
    // With A, B and X in the file, A and B written from here and B and C waiting now, the new
    // queue is X, B, C.
    for (const QString &mine : std::as_const(m_queueWritten))
        records.removeOne(mine);
    QStringList waiting;
    for (const Pending &p : std::as_const(m_pending))
        waiting << p.result.record.storedLines().join(QLatin1Char('\n'));
    records += waiting;
    if (records.isEmpty()) {
        // Removed while still locked: a server waiting for the lock opens the queue afresh.
        if (!QFile::remove(queuePath())) {
            *error = QStringLiteral("nie można usunąć pliku kolejki");
            return false;
        }
    } else {
        QStringList lines;
        for (const QString &r : std::as_const(records))
            lines << r.split(QLatin1Char('\n'));
        // Written whole to a new file that takes the queue's name; the lock ends with the old one.
        if (!TextFile::writeLines(queuePath(), lines, error))
            return false;
    }
    // Exactly these are taken out by the next call; a record missing from this list would be kept
    // as another server's.
    m_queueWritten = waiting;
    m_queueOnDisk = !records.isEmpty();
    m_queueSaved = true;
    return true;
}

// Continues the work of an earlier run: reads the queue, leaves out what the results file has
// already, refuses damaged records, and puts the rest into m_pending for an immediate try. From
// here on all records read from the file count as this server's own.
void ClassroomServer::takeUpQueue()
{
    if (!QFile::exists(queuePath())) {
        QFile::remove(queueWritingPath()); // the queue went after its append: nothing is left to do
        return;
    }
    m_queueOnDisk = true;
    QList<ResultRecord> records;
    QString error;
    const QString queue = QDir::toNativeSeparators(queuePath());
    if (!ResultsFile::read(queuePath(), &records, &error)) {
        // The server runs on without these results, and the queue is left where it is.
        emit alert(QStringLiteral("Nie można odczytać pliku %1 z wynikami czekającymi na zapis: %2").arg(queue, error));
        return;
    }
    // Kept whole before any record is dropped. m_queueWritten must name the stored and the refused
    // ones too, or saveQueue would take them for another server's and leave them in the file.
    const QList<ResultRecord> allRecords = records;
    // A server stopped between appending the queue's results and removing the queue: those
    // the results file took then are not taken again.
    if (QFile::exists(queueWritingPath())) {
        // A note that does not hold a number tells nothing about where to look, so no record is
        // dropped on its word.
        bool ok = false;
        const qint64 offset = TextFile::firstLine(queueWritingPath()).toLongLong(&ok);
        const int stored = ok ? dropStoredAfter(offset, &records) : 0;
        if (stored > 0)
            emit logged(QStringLiteral("wyniki z kolejki zapisane już wcześniej w pliku wyników: %1").arg(stored));
    }
    int refused = 0;
    for (const ResultRecord &r : std::as_const(records)) {
        // Text that is not a number reads as 0, which could pass for a real count; the flags tell
        // the two apart.
        bool counts[3] = {};
        const Protocol::Result result{r.user, r.title, r.time, r.tasks.toInt(&counts[0]), r.good.toInt(&counts[1]),
                                      r.bad.toInt(&counts[2]), r.grade};
        // The same check as for a result arriving now, and the name as well, which handleResult
        // takes from the login instead.
        if (r.user.isEmpty() || !counts[0] || !counts[1] || !counts[2] || !ResultCheck::problem(result).isEmpty()) {
            ++refused;
            continue;
        }
        // A null date goes in where handleResult gives the current time, because these results did
        // not arrive now.
        m_results.add(r, QDateTime(), false);
        m_pending.append({RecordedResult{r}, m_results.rowCount() - 1});
    }
    // What was taken up is this server's to write; the records it dropped leave the file too.
    m_queueWritten.clear();
    for (const ResultRecord &r : allRecords)
        m_queueWritten << r.storedLines().join(QLatin1Char('\n'));
    if (refused > 0) {
        // The file stays as it was for the teacher to look at; the readable records go on.
        const QString kept = queue + QStringLiteral(".odrzucone");
        // QFile::copy does not overwrite, so an older copy has to go first. The copy is made
        // before saveQueue below can rewrite or remove the queue.
        QFile::remove(kept);
        QFile::copy(queuePath(), kept);
        emit alert(QStringLiteral("W pliku %1 było %2 uszkodzonych wyników; pominięto je (kopia pliku: %3).")
                       .arg(queue, QString::number(refused), kept));
    }
    // Makes saveQueue do its work even when no record is left to wait, so that the stored and
    // refused ones leave the file.
    m_queueSaved = false;
    if (m_pending.isEmpty()) {
        // Nothing of the queue is left to write: it goes, with its note.
        QString ignored;
        if (saveQueue(&ignored))
            QFile::remove(queueWritingPath());
        return;
    }
    // Counted before flushPending empties the list. If the write fails, flushPending tells the
    // teacher itself.
    const int waiting = pendingResults();
    if (flushPending()) {
        emit alert(QStringLiteral("Wyniki czekające na zapis z poprzedniej pracy serwera (%1) zapisano teraz w pliku wyników.")
                       .arg(QString::number(waiting)));
    }
}

// Takes out of records those that the results file holds beyond offset, and returns how many. With
// no usable offset or file it drops nothing, so a doubtful case may store a result twice but does
// not lose one.
int ClassroomServer::dropStoredAfter(qint64 offset, QList<ResultRecord> *records) const
{
    QFile file(m_options.resultsPath);
    // An offset beyond the end means that the file has become shorter since the note. One equal to
    // the size is allowed and simply finds no lines.
    if (offset < 0 || !file.open(QIODevice::ReadOnly) || offset > file.size() || !file.seek(offset))
        return 0;
    // Appends are whole records, so the file's end after the note is records only (another
    // program's among them).
    const QStringList lines = TextFile::splitLines(file.readAll());
    // Counts rather than a plain set, because equal records are possible: if one stands twice in
    // the queue and once in the file, one is dropped and one still waits.
    QHash<QString, int> stored;
    for (qsizetype i = 0; i + ResultRecord::LineCount <= lines.size(); i += ResultRecord::LineCount)
        ++stored[lines.mid(i, ResultRecord::LineCount).join(QLatin1Char('\n'))];
    int dropped = 0;
    for (auto it = records->begin(); it != records->end();) {
        auto same = stored.find(it->storedLines().join(QLatin1Char('\n')));
        if (same != stored.end() && same.value() > 0) {
            --same.value();
            it = records->erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

// The one place where a Client ends: it leaves the maps, the log gets its last lines, the socket
// closes and the object is deleted. No pointer to it may be used afterwards.
void ClassroomServer::dropClient(Client *client, const QString &why)
{
    QTcpSocket *socket = client->socket;
    // The entry leaves the map before any signal goes out, so a listener whose reaction leads back
    // here for the same client stops at this test.
    if (m_clients.value(client->id) != client)
        return;
    m_clients.remove(client->id);
    // A pupil disconnected by the teacher left these maps then. The name may belong to a new
    // connection by now, and removing the key again would take that one out.
    if (client->state == Client::State::LoggedIn) {
        m_loginOrder.erase(client->loginSerial);
        m_byName.remove(client->key);
        m_pupils.left(client->key, QDateTime::currentDateTime());
    }
    if (!why.isEmpty())
        emit logged(QStringLiteral("%1: %2").arg(who(client), why));
    if (client->problems > ProblemsShown) {
        emit logged(QStringLiteral("%1: błędnych wierszy w tym połączeniu: %2")
                        .arg(who(client), QString::number(client->problems)));
    }
    if (client->missingReports > ProblemsShown) {
        emit logged(QStringLiteral("%1: zgłoszeń braku pliku testu w tym połączeniu: %2")
                        .arg(who(client), QString::number(client->missingReports)));
    }
    // Cuts this object's slots first, so that the disconnected signal from abort() does not come
    // back here.
    socket->disconnect(this);
    socket->flush(); // a last answer (a refusal) still goes out
    socket->abort();
    // Not deleted directly, because this may run inside the timeout of waitTimer, which is a child
    // of the socket.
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
    // An empty list means everybody logged in, not nobody, so a caller with an empty selection
    // must not come here. Otherwise unknown names are skipped, and a pupil named twice is taken
    // once.
    if (names.isEmpty())
        return loggedIn();
    QList<Client *> out;
    QSet<Client *> seen;
    for (const QString &n : names) {
        Client *c = m_byName.value(PupilsModel::key(n));
        if (c && !seen.contains(c)) {
            seen.insert(c);
            out.append(c);
        }
    }
    return out;
}

// The number counts the connections written to, not the pupils who have received the line.
int ClassroomServer::sendToAll(const QList<Client *> &clients, const QString &line)
{
    for (Client *c : clients)
        send(c, line);
    return int(clients.size());
}

int ClassroomServer::orderTest(int code, const QStringList &names)
{
    // A code out of range sends and logs nothing; the 0 looks the same to the caller as an order
    // that matched no pupil.
    if (code < Protocol::FirstTestCode || code > Protocol::LastTestCode)
        return 0;
    const int n = sendToAll(targets(names), Protocol::testOrderLine(code));
    emit logged(QStringLiteral("polecenie testu %1 dla uczniów: %2").arg(QString::number(code), QString::number(n)));
    return n;
}

// Sends only an offer with the fingerprint and the title. The archive follows from
// handleOwnTestLine, and only to pupils who answer that they need it. An empty or too large
// archive is refused with 0.
int ClassroomServer::orderOwnTest(const QString &title, const QByteArray &fingerprint, const QByteArray &archive,
                                  const QStringList &names)
{
    if (archive.isEmpty() || archive.size() > OwnTestLines::MaxArchiveBytes)
        return 0;
    // Kept before the offers go out, since the answers look it up by fingerprint. Ordering the
    // same fingerprint again replaces the entry.
    m_ownTests.insert(fingerprint, {title, archive});
    const int n = sendToAll(targets(names), OwnTestLines::offerLine(fingerprint, title));
    emit logged(QStringLiteral("polecenie własnego testu „%1” dla uczniów: %2").arg(title).arg(n));
    return n;
}

void ClassroomServer::handleOwnTestLine(Client *client, const QString &line)
{
    using Kind = OwnTestLines::Kind;
    if (client->state != Client::State::LoggedIn) {
        // Before the login it counts with the other lines that are not a login.
        if (client->state == Client::State::WaitingForLogin)
            beforeLogin(client);
        return;
    }
    const OwnTestLines::Line l = OwnTestLines::parse(line);
    const auto offer = m_ownTests.constFind(l.fingerprint);
    if (offer == m_ownTests.constEnd() || (l.kind != Kind::Have && l.kind != Kind::Need && l.kind != Kind::Failed)) {
        problem(client, QStringLiteral("wiersz własnego testu od %1 pominięty").arg(who(client)), false);
        return;
    }
    if (l.kind == Kind::Need) {
        // The data goes without a start line; that one is sent only in answer to Have.
        const QStringList pieces = OwnTestLines::dataLines(l.fingerprint, offer->archive);
        for (const QString &piece : pieces)
            send(client, piece);
        emit logged(QStringLiteral("test „%1” wysłany do %2").arg(offer->title, client->name));
    } else if (l.kind == Kind::Have) {
        send(client, OwnTestLines::startLine(l.fingerprint, offer->title));
    } else {
        emit logged(QStringLiteral("%1 nie przyjął testu „%2”: %3").arg(client->name, offer->title, l.reason));
        emit alert(QStringLiteral("%1 nie może rozpocząć testu „%2”: %3").arg(client->name, offer->title, l.reason));
    }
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

// A wait already running is not restarted, so asking often does not keep a silent pupil connected.
// With requests each 5 s and a wait of 12 s, those at 0, 5 and 10 s go unanswered and the
// connection closes at 12 s.
int ClassroomServer::requestStatus(const QStringList &names)
{
    const QList<Client *> clients = targets(names);
    for (Client *c : clients) {
        // The answer is due within the wait, counted from the oldest request not yet answered.
        if (!c->waitTimer->isActive())
            c->waitTimer->start(m_options.statusAnswerMs);
    }
    return sendToAll(clients, Protocol::controlLine(Protocol::Command::StatusRequest));
}

int ClassroomServer::disconnectPupils(const QStringList &names)
{
    // A list of its own, so taking pupils out of m_loginOrder below does not disturb the loop.
    const QList<Client *> clients = targets(names);
    for (Client *c : clients) {
        send(c, Protocol::controlLine(Protocol::Command::Disconnect));
        // The name is free at once; the pupil's Orbivo closes the connection itself, and a
        // connection still open after a while is closed here. A result that comes meanwhile
        // is still stored.
        c->state = Client::State::Disconnected;
        c->waitTimer->stop();
        m_byName.remove(c->key);
        m_loginOrder.erase(c->loginSerial);
        m_pupils.left(c->key, QDateTime::currentDateTime());
        emit logged(QStringLiteral("rozłączony przez nauczyciela: %1").arg(c->name));
        const quint64 id = c->id;
        // The socket is the timer's context, so a connection that ends sooner takes the call with
        // it; the lookup by id covers the time until the socket is really deleted.
        QTimer::singleShot(m_options.kickGraceMs, c->socket, [this, id] {
            if (Client *c = m_clients.value(id))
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
    // The regular question also finds dead connections: a pupil who does not answer is dropped
    // when the wait runs out.
    requestStatus();
}
