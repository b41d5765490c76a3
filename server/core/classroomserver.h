#pragma once
// The teacher's server: answers the pupils' discovery datagrams, hands out the local-mode
// password, logs pupils in on the main connection, carries the teacher's commands to them and
// stores their results. One thread, on the event loop: every wait is a timer, every socket
// reports through its signals.
//
// No pupil can hold up the others: the lines that have come are handled a bounded number per
// turn of the event loop, pupil after pupil, and the results of one turn are written together
// at its end. A connection that has not logged in is never logged line by line: its lines are
// counted, reported once, and after a few the connection is closed.

#include "protocol/protocol.h"
#include "core/pupilsmodel.h"
#include "core/replyaddress.h"
#include "results/resultrecorder.h"
#include "core/resultsmodel.h"
#include "core/serveroptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <deque>
#include <map>
#include <set>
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
    // Whether those results are safe in the queue file, to be taken up at the next start.
    bool pendingQueued() const { return m_queueSaved; }
    // The queue file beside the results file: results waiting for another try, taken up at start.
    QString queuePath() const;
    // Beside the queue while its results are being appended to the results file: the results
    // file's size before that append, so that a server killed before the queue was removed
    // does not append them a second time at its next start.
    QString queueWritingPath() const { return queuePath() + QStringLiteral(".zapisywana"); }
    ServerJournal *journal() const { return m_journal.get(); }
    // The class's name the journal marks results with (--class, the kept name, else the host
    // name), and a new one from the teacher: checked, kept for the next start, used from the
    // next result on. False with a Polish reason.
    QString className() const;
    bool setClassName(const QString &name, QString *error);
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
    // A teacher's own test: offered to the pupils; those who lack it get its archive, then every
    // pupil who has it is told to start it. False (nothing sent) when the archive is too large
    // for the classroom.
    int orderOwnTest(const QString &title, const QByteArray &fingerprint, const QByteArray &archive,
                     const QStringList &names = {});

    // Timer handlers: the automatic status request and the retry of unwritten results.
    void statusTick();
    void retryTick();

    // Lines handled in one turn of the event loop: for all pupils together and for one pupil.
    static constexpr int LinesPerTurn = 512;
    static constexpr int LinesPerPupilPerTurn = 32;
    // Lines a connection may send before its login before it is closed.
    static constexpr int LinesBeforeLogin = 8;
    // Problems (malformed or dropped lines, refused results) of one connection shown one by
    // one, and likewise its reports of a missing test file; the rest are counted and reported
    // when the connection ends.
    static constexpr int ProblemsShown = 5;
    // Connections from one address still waiting for their login: one more is closed at once,
    // so that one computer cannot take every place of the server (logged-in pupils of one
    // address, such as a terminal server's, are limited only by the number of pupils).
    static constexpr int WaitingPerAddress = 8;
    // Results one pupil may send in a minute (a series step takes more than a few seconds).
    static constexpr int ResultsPerMinute = 20;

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
    // Puts a connection with bytes or lines waiting in line for the next turn.
    void enqueue(Client *client);
    void serviceClients();
    // Handles up to `quota` lines of one connection; returns how many.
    int serviceClient(Client *client, int quota);
    bool hasWork(const Client *client) const;
    void handleBytes(Client *client, const QByteArray &bytes);
    void handleLine(Client *client, const QString &line);
    void handleLogin(Client *client, const QString &name);
    void refuseLogin(Client *client, Protocol::Command refusal, const QString &why);
    // A pupil's result, with every marker's answer when the pupil's Orbivo sent them (the
    // journal keeps them).
    void handleResult(Client *client, const Protocol::Result &result, const QList<JournalAnswer> &answers);
    void handleOwnTestLine(Client *client, const QString &line);
    // A line before the login that is not a login; true when the connection was closed.
    bool beforeLogin(Client *client);
    // A problem with a logged-in pupil's line: alerted (or logged) while few, then counted.
    void problem(Client *client, const QString &text, bool alertTeacher);
    void dropClient(Client *client, const QString &why);
    void send(Client *client, const QString &line);
    QList<Client *> targets(const QStringList &names) const;
    QList<Client *> loggedIn() const;
    int sendToAll(const QList<Client *> &clients, const QString &line);
    bool flushPending();
    bool saveQueue(QString *error);
    void takeUpQueue();
    // The queued records the results file took after `offset` (an append the server did not
    // live to finish by removing the queue) are dropped from `records`; returns how many.
    int dropStoredAfter(qint64 offset, QList<ResultRecord> *records) const;
    QString who(const Client *client) const;

    ServerOptions m_options;
    QString m_password;
    QTcpServer *m_main;
    QTcpServer *m_passwordServer;
    QUdpSocket *m_discovery;
    QTimer *m_statusTimer;
    QTimer *m_retryTimer;
    QHash<quint64, Client *> m_clients;  // every connection by its id
    QHash<QString, Client *> m_byName;   // logged-in pupils by PupilsModel::key
    std::map<quint64, Client *> m_loginOrder; // logged-in pupils by login serial
    std::deque<quint64> m_ready;         // connections with work for the next turn
    bool m_serviceScheduled = false;
    QList<LocalAddress> m_locals; // the computer's addresses for discovery replies
    QElapsedTimer m_localsAge;
    QElapsedTimer m_clock;                  // the results' rate per pupil
    std::set<QString> m_floodedAddresses;   // told once while their connections are closed
    quint64 m_nextId = 1;
    quint64 m_nextLogin = 1;
    PupilsModel m_pupils;
    ResultsModel m_results;

    struct Pending
    {
        RecordedResult result;
        int row; // in m_results
    };
    QList<Pending> m_pending;
    bool m_queueSaved = true;   // m_pending is what the queue file holds
    bool m_queueOnDisk = false; // the queue file exists
    // The records this server last put in the queue file, which other servers writing into the
    // same results file share: each rewrite replaces only these.
    QStringList m_queueWritten;
    bool m_failing = false;     // the last write failed: the teacher has been told

    struct OwnTestOffer
    {
        QString title;
        QByteArray archive;
    };
    QHash<QByteArray, OwnTestOffer> m_ownTests; // by fingerprint
    std::unique_ptr<ServerJournal> m_journal; // every stored result also goes into the journal
};
