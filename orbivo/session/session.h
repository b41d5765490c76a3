#pragma once
// The state of one run of Orbivo that several windows share: local or client mode, the pupil
// signed in to the teacher's server, the lock the main window shows, the title of the test in
// progress, the progress of an all-about series and the reason recorded for the end of the
// server connection. Owned by the application and handed to the windows that need it; windows
// read it and change it through its setters, and listen to its signals.

#include <QObject>
#include <QString>

class ServerLink;

class Session : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Local, Client };

    // The three command states of the main window.
    enum class Lock {
        Idle,       // no test: every command available
        Test,       // a test window is open: test commands and closing the program locked
        ClientLock, // classroom client: everything the teacher's server controls locked
    };

    // What happens when the connection to the teacher's server ends: which message the pupil
    // sees and whether Orbivo closes.
    enum class DisconnectReason {
        ByTeacher,     // the teacher disconnected the pupil
        NameInUse,     // the server refused the name
        ConnectFailed, // the connection attempt failed
        TooManyPupils, // the server refused: too many pupils in a test
        MissingFile,   // a test launch found a file missing
        NotConnected,  // from start-up: "cannot connect"
    };

    // The all-about series in progress: the one record of how far it has come (the series
    // logic, SeriesRun, moves it on).
    struct SeriesProgress
    {
        bool running = false;
        int number = 0; // 1..7
        int total = 0;  // tasks of the whole series
        int step = 0;   // 1-based; past the last step once the last one is judged
        int good = 0;   // right answers summed over the judged steps
        int bad = 0;    // wrong answers summed over the judged steps
        bool finished = false; // the result of the whole series has been shown
    };

    explicit Session(QObject *parent = nullptr);

    Mode mode() const { return m_mode; }
    bool isClient() const { return m_mode == Mode::Client; }
    void setMode(Mode mode);

    QString pupilName() const { return m_pupilName; }
    void setPupilName(const QString &name) { m_pupilName = name; }

    Lock lock() const { return m_lock; }
    // Puts the main window into one of its command states.
    void setLock(Lock lock);

    // The title of the test in progress: shown under the main window's toolbar, and the test's
    // name in results and server messages. Empty when no test runs.
    QString testTitle() const { return m_testTitle; }
    void setTestTitle(const QString &title);

    const SeriesProgress &series() const { return m_series; }
    void startSeries(int number, int total);
    void setSeriesProgress(const SeriesProgress &progress) { m_series = progress; }
    void stopSeries() { m_series.running = false; }

    // The option "show the current score after each step of an all-about series".
    bool liveScore() const { return m_liveScore; }
    void setLiveScore(bool on);

    DisconnectReason disconnectReason() const { return m_reason; }
    void setDisconnectReason(DisconnectReason reason) { m_reason = reason; }

    // The main connection to the teacher's server, when there is one.
    ServerLink *link() const { return m_link; }
    void setLink(ServerLink *link) { m_link = link; }
    // Sends one line to the teacher's server when the connection is open; false otherwise.
    bool sendToServer(const QString &line) const;
    bool connected() const;

signals:
    void modeChanged(Session::Mode mode);
    void lockChanged(Session::Lock lock);
    void testTitleChanged(const QString &title);
    void liveScoreChanged(bool on);

private:
    Mode m_mode = Mode::Local;
    QString m_pupilName;
    Lock m_lock = Lock::Idle;
    QString m_testTitle;
    SeriesProgress m_series;
    bool m_liveScore = false;
    DisconnectReason m_reason = DisconnectReason::NotConnected;
    ServerLink *m_link = nullptr;
};
