#pragma once
// The teacher's server: answers the pupils' discovery datagrams, hands out the local-mode
// password, logs pupils in on the main connection, carries the teacher's commands to them and
// stores their results. One thread, on the event loop: every wait is a timer, every socket
// reports through its signals.

#include "protocol/protocol.h"
#include "pupilsmodel.h"
#include "results/resultsfile.h"
#include "resultsmodel.h"
#include "serveroptions.h"

#include <QHash>
#include <QObject>
#include <memory>

class ServerJournal;

class QTcpServer;
class QTcpSocket;
class QTimer;
class QUdpSocket;

class ClassroomServer : public QObject
{
    Q_OBJECT
public:
    explicit ClassroomServer(const ServerOptions &options, QObject *parent = nullptr);
    ~ClassroomServer() override;

    // Opens the three ports; false with a Polish reason when one cannot be opened.
    bool start(QString *error);
    void stop();
    bool isRunning() const;

    const ServerOptions &options() const { return m_options; }
    // The ports in use (a port 0 in the options is chosen by the system).
    quint16 discoveryPort() const;
    quint16 passwordPort() const;
    quint16 serverPort() const;

    // The local-mode password given to the pupils' computers. Never logged.
    void setPassword(const QString &password) { m_password = password; }
    bool hasPassword() const { return !m_password.isEmpty(); }

    PupilsModel &pupils() { return m_pupils; }
    ResultsModel &results() { return m_results; }
    // Results that could not be written yet and wait for another try.
    int pendingResults() const { return int(m_pending.size()); }
    ServerJournal *journal() const { return m_journal.get(); }
    // Connections open now (logged in or not).
    int connectionCount() const { return int(m_clients.size()); }
    // The names logged in now, in login order.
    QStringList presentNames() const;

    // The teacher's commands, to the pupils named (compared as at login) or, with no names, to
    // every pupil logged in. Each returns how many pupils it reached.
    int orderTest(int code, const QStringList &names = {});
    int sendMessage(const QString &text, const QStringList &names = {});
    int stopTest(const QStringList &names = {});
    int requestStatus(const QStringList &names = {});
    int disconnectPupils(const QStringList &names = {});
    int removeConfiguration(const QStringList &names = {});

    // Timer handlers: the automatic status request and the retry of unwritten results.
    void statusTick();
    void retryTick();

signals:
    // One line per event, for the log.
    void logged(const QString &event);
    // Something the teacher must see: a missing test file, a result that cannot be written.
    void alert(const QString &text);
    void resultArrived(const ResultRecord &record);

private:
    struct Client;

    void acceptMainConnections();
    void acceptPasswordConnections();
    void answerDiscovery();
    void readClient(Client *client);
    void handleLine(Client *client, const QString &line);
    void handleLogin(Client *client, const QString &name);
    void handleResult(Client *client, const QStringList &fields);
    void dropClient(Client *client, const QString &why);
    void send(Client *client, const QString &line);
    QList<Client *> targets(const QStringList &names) const;
    int sendToAll(const QList<Client *> &clients, const QString &line);
    bool flushPending();
    QString who(const Client *client) const;

    ServerOptions m_options;
    QString m_password;
    QTcpServer *m_main;
    QTcpServer *m_passwordServer;
    QUdpSocket *m_discovery;
    QTimer *m_statusTimer;
    QTimer *m_retryTimer;
    QHash<QTcpSocket *, Client *> m_clients;
    QHash<QString, Client *> m_byName; // logged-in pupils by PupilsModel::key
    QList<Client *> m_loginOrder;
    quint64 m_nextId = 1;
    PupilsModel m_pupils;
    ResultsModel m_results;

    struct Pending
    {
        ResultRecord record;
        int row; // in m_results
    };
    QList<Pending> m_pending;
    std::unique_ptr<ServerJournal> m_journal; // every stored result also goes into the journal
};
