#pragma once
// The teacher's window: the pupils of the lesson, the commands for them, the results as they
// arrive, and the alerts and the event log of the server.

#include "core/serveroptions.h"

#include <QMainWindow>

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

    // Reads the password (asking for one when none is set) and opens the ports; false, after a
    // message, when they cannot be opened.
    bool startServer();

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
    bool changePassword();
    void openResults();
    // With results still waiting to be written, asks whether to close anyway.
    bool mayClose();
    // "Postępy": the charts of the server's results journal; null (and an alert) when it is not open.
    class ProgressWindow *openProgress();
    // "Klasa...": asks for the class's name the journal marks results with; false when
    // cancelled or refused (a message says why).
    bool changeClassName();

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
    void addAlert(const QString &text);
    void refreshSummary();
    void reached(int count);

    ClassroomServer *m_server;
    QTimer *m_clock;
    bool m_pupilsChanged = false;
};
