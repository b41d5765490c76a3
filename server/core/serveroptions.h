#pragma once
// How the teacher's server is started: ports, the address it listens on, the results file, the
// largest class, the password file and the mode. Ports come from the same environment settings
// as the pupils' Orbivo (ORBIVO_DISCOVERY_PORT, ORBIVO_PASSWORD_PORT, ORBIVO_SERVER_PORT);
// options on the command line win over them.

#include <QHostAddress>
#include <QString>
#include <QStringList>

struct ServerOptions
{
    QHostAddress bind = QHostAddress(QHostAddress::AnyIPv4);
    quint16 discoveryPort = 3000;
    quint16 passwordPort = 3001;
    quint16 serverPort = 3002;
    QString resultsPath;  // the lesson's results file (7-line records); empty: Wyniki.ovw in the program folder
    int maxPupils = 40;   // more logged-in pupils than this are refused ("07")
    QString passwordFile; // the local-mode password, owner-only
    QString journal;      // the results journal: postgresql://user@host[:port]/db; empty: SQLite beside the results file
    QString journalPasswordFile; // the journal's password (else PGPASSWORD); never on the command line
    bool headless = false;
    QString className;    // the class's name for the journal (--class); empty: the one kept, else the host name

    // Waits of the server (milliseconds).
    int loginTimeoutMs = 30000;   // a connection without a login is closed after this
    // Connections from this computer's own addresses (127.x, the teacher's other programs, a
    // lesson tried out on one computer) are not limited per address unless this is set.
    bool limitLoopback = false;
    int statusIntervalMs = 30000; // automatic status requests; 0 switches them off
    int retryIntervalMs = 10000;  // another try for results that could not be written
    int kickGraceMs = 3000;       // a disconnected pupil's connection is closed after this
    // A logged-in pupil's Orbivo answers a status request at its next poll, unless a message box
    // holds the poll; a pupil that leaves a request unanswered this long (two automatic
    // requests) is dropped and its place freed.
    int statusAnswerMs = 60000;

    // The defaults: ports from the environment, the password file in the user's configuration
    // folder. The results file is left empty until the application exists (completePaths()).
    static ServerOptions defaults();

    // Reads the command line (arguments without the program name) over the defaults. False with
    // a Polish reason on a bad option; *helpText is set when help was asked for.
    // Fills what needs the running application: the results file in the program folder.
    void completePaths();

    static bool parse(const QStringList &arguments, ServerOptions *options, QString *error, QString *helpText = nullptr);
};
