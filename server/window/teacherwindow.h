#pragma once
// The teacher's window: the pupils of the lesson, the commands for them, the results as they
// arrive, and the alerts and the event log of the server.

#include "core/serveroptions.h"

#include <QMainWindow>
#include <functional>

class ClassroomServer;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class QTimer;

class TeacherWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit TeacherWindow(const ServerOptions &options, QWidget *parent = nullptr);
    ~TeacherWindow() override;

    ClassroomServer &server() const { return *m_server; }

    // Reads the password (asking for one when none is set, and waiting for that window) and opens
    // the ports; `then` hears whether they opened (false after a message saying why).
    void startServer(const std::function<void(bool started)> &then);

    // The pupils the commands are for: the selected ones, or everyone logged in (empty list).
    // False when "selected" is chosen and nobody is selected (a message says so).
    bool commandTargets(QStringList *names);

    // The commands (public for tests).
    void orderTest();
    void sendMessage();
    void stopTest();
    void requestStatus();
    void disconnectPupils();
    void removeConfiguration();
    // The password window; `done` runs once it has closed (a new password is then in force).
    void changePassword(const std::function<void()> &done = {});
    void openResults();
    // With results still waiting to be written, asks whether to close anyway; `close` runs when
    // the window may close (at once when nothing waits).
    void mayClose(const std::function<void()> &close);
    // "Postępy": the charts of the server's results journal; null (and an alert) when it is not open.
    class ProgressWindow *openProgress();
    // "Klasa...": asks for the class's name the journal marks results with; false when
    // cancelled or refused (a message says why).
    void changeClassName();

    QTableView *pupilsView;
    QTableView *resultsView;
    QComboBox *targetBox;
    QListWidget *alertsList;
    QPlainTextEdit *logView;
    QTabWidget *tabs;
    QPushButton *orderButton;
    QPushButton *messageButton;
    QPushButton *stopButton;
    QPushButton *statusButton;
    QPushButton *disconnectButton;
    QPushButton *purgeButton;
    QPushButton *passwordButton;
    QPushButton *openResultsButton;
    QPushButton *progressButton;
    QPushButton *classButton;  // ZmienKlase
    QLabel *classLabel;        // Klasa: the class's name
    QLabel *summaryLabel;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The server starts listening; false (and an error shown) when it cannot.
    bool listen();
    void addAlert(const QString &text);
    void refreshSummary();
    void reached(int count);

    ClassroomServer *m_server;
    QTimer *m_clock;
    bool m_pupilsChanged = false;
    bool m_closeConfirmed = false;
};
