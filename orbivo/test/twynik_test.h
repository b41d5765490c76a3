#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
struct ResultRecord;

// The result window: the outcome of a finished test or series, saved into the results file
// (local mode) or sent to the teacher's server (client mode). Created once and reused; the
// test window fills the result labels and the grade icon, then shows it modally. Every showing
// starts with an activation.
class Twynik_test : public QDialog
{
    Q_OBJECT
public:
    explicit Twynik_test(QWidget *parent = nullptr);

    // Test-run flags read by the test window.
    int testFinished = 0; // 1: the result has been shown, drops are refused
    int closeState = 0;   // 0 close normally, 1 close after the result went to the server, 2 refuse
    int countdown = 30;

    QLabel *Label1 = nullptr;
    QLineEdit *imie = nullptr;
    QComboBox *cmb_imie = nullptr;
    QPushButton *Button1 = nullptr;
    QLabel *Test = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lbl_czas = nullptr;
    QFrame *Bevel1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *zadan = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *lbl_dobre = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lbl_zle = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *ocena = nullptr;
    QLabel *Image1 = nullptr; // grade icon, 49 x 33
    QLabel *Label7 = nullptr;
    QCheckBox *Check = nullptr;
    QPushButton *Zapisz = nullptr;
    QPushButton *Anuluj = nullptr;
    QPushButton *Ok_KS = nullptr;
    QTimer *Timer1 = nullptr; // top-grade sound, one second after activation
    QTimer *Timer2 = nullptr; // client countdown

    // Shows a grade icon file (when it exists); otherwise keeps the picture shown before.
    void setGradeIcon(const QString &iconPath);

    void FormActivate();
    void FormClose();
    void Timer1Timer();
    void Timer2Timer();
    void ZapiszClick();
    void AnulujClick();
    void Ok_KSClick();
    void Button1Click();
    // Ctrl+S saves (in local mode, where "Zapisz test" is shown); returns whether consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The record the window shows: the chosen or typed user and the result labels.
    ResultRecord record() const;
    // Appends the record to the results file; false (message shown, file unchanged) on failure.
    bool Dopisz_wynik();
    // The "2" line that reports the result to the teacher's server.
    QString serverLine() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    // The window closes only through its buttons: Esc and the system close do nothing.
    void reject() override {}

private:
    void closeWindow();
    void closeTestWindowIfTicked();
};
