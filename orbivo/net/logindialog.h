#pragma once
// The login window shown before the main window on a classroom client: the pupil's name, OK to
// log in to the teacher's server, "Tryb lokalny" with the local-mode password to leave client
// mode, "Anuluj" to end the program and "Pomoc". Closed (accepted) by the server's acceptance or
// by the switch to local mode.

#include <QDialog>

class ClassroomClient;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

class LoginDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int DesignedWidth = 441;
    static constexpr int DesignedHeight = 139;
    static constexpr int RevealedHeight = 216;

    LoginDialog(ClassroomClient &client, int systemKind, QWidget *parent = nullptr);

    QLabel *label2 = nullptr;          // Label2
    QLabel *label3 = nullptr;          // Label3
    QLabel *label1 = nullptr;          // Label1
    QLineEdit *userEdit = nullptr;     // user
    QPushButton *okButton = nullptr;   // ok
    QPushButton *cancelButton = nullptr; // Anuluj
    QPushButton *localButton = nullptr;  // lokalny
    QPushButton *helpButton = nullptr;   // Pomoc
    QStatusBar *statusBar = nullptr;     // StatusBar1
    QLabel *label4 = nullptr;          // Label4
    QLineEdit *passEdit = nullptr;     // pass
    QPushButton *passButton = nullptr; // Button1

    QString status() const;
    // The server address read at the last OK.
    QString serverAddress() const { return m_address; }

    void login();
    void revealPassword();
    void confirmPassword();
    void cancel();
    void help();

signals:
    // "Pomoc": the program shows its help over this window.
    void helpRequested();

public slots:
    // No close box and no Esc: the window ends through its buttons.
    void reject() override {}

private:
    void setStatus(const QString &text);
    void attemptEnded();

    ClassroomClient &m_client;
    int m_systemKind;
    QString m_address;
    QString m_storedPassword;
    bool m_passwordKnown = false;
    QLabel *m_statusLabel = nullptr;
};
