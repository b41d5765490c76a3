#pragma once
// The notice of a test ordered by the teacher's server: who is to solve which test, a 60-second
// countdown, and OK to start at once. Created once; hidden between orders.

#include <QWidget>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class Session;

class ServerTestNotice : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Countdown = 60;

    explicit ServerTestNotice(Session &session, QWidget *parent = nullptr);

    QLabel *userLabel = nullptr;    // lbl_user
    QLabel *label2 = nullptr;       // Label2
    QLabel *testLabel = nullptr;    // lbl_test
    QLabel *label1 = nullptr;       // Label1
    QToolButton *okButton = nullptr; // SpeedButton1
    QLineEdit *codeEdit = nullptr;  // Edit1 (hidden): the ordered code, two digits
    QTimer *timer = nullptr;        // Timer1: the countdown

    // Shows the notice for a server test code 10..65; other codes do nothing.
    void order(int code);
    int countdown() const { return m_countdown; }

    void activate(); // every activation: the countdown starts again from 60
    void tick();
    void start(); // OK or the end of the countdown

signals:
    void launchRequested(int code);

protected:
    void changeEvent(QEvent *event) override;

private:
    Session &m_session;
    int m_countdown = Countdown;
};
