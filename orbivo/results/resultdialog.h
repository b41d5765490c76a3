#pragma once
// The result window: the outcome of a finished test or series, saved into the results file
// (local mode) or sent to the teacher's server (client mode). Created once and reused; the
// program opens it modally with an Outcome and hears how it ended from ended(). Every showing
// starts with an activation.

#include "quiz/outcome.h"
#include "results/resultrecorder.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class Session;
class Settings;

class ResultDialog : public QDialog
{
    Q_OBJECT
public:
    // How the pupil dealt with the result.
    enum class Ending {
        Saved,        // the record went into the results file
        Cancelled,    // closed without saving
        SentToServer, // a classroom client's result went to the teacher's server
        Closed,       // closed by the program, not through the window's buttons
        ShowAnswers,  // closed without saving, to see the right answers in the test window
    };

    ResultDialog(Session &session, Settings &settings, QWidget *parent = nullptr);

    // --- controls (the object names are the window's designer names) ---
    QLabel *userLabel = nullptr;         // Label1
    QLineEdit *nameEdit = nullptr;       // imie
    QComboBox *nameCombo = nullptr;      // cmb_imie
    QPushButton *newUserButton = nullptr; // Button1
    QLabel *titleLabel = nullptr;        // Test
    QLabel *timeCaption = nullptr;       // Label2
    QLabel *timeLabel = nullptr;         // lbl_czas
    QFrame *bevel = nullptr;             // Bevel1
    QLabel *tasksCaption = nullptr;      // Label6
    QLabel *tasksLabel = nullptr;        // zadan
    QLabel *goodCaption = nullptr;       // Label3
    QLabel *goodLabel = nullptr;         // lbl_dobre
    QLabel *badCaption = nullptr;        // Label4
    QLabel *badLabel = nullptr;          // lbl_zle
    QLabel *gradeCaption = nullptr;      // Label5
    QLabel *gradeLabel = nullptr;        // ocena
    QLabel *gradeImage = nullptr;        // Image1: grade icon, 49 x 33
    QLabel *countdownLabel = nullptr;    // Label7
    QCheckBox *closeTestCheck = nullptr; // Check
    QPushButton *saveButton = nullptr;   // Zapisz
    QPushButton *cancelButton = nullptr; // Anuluj
    QPushButton *okButton = nullptr;     // Ok_KS
    QPushButton *answersButton = nullptr; // pokaz_poprawne: local mode, when any answer was wrong
    QLabel *goodMark = nullptr;          // the ✓ beside the right answers' count
    QLabel *badMark = nullptr;           // the ✗ beside the wrong answers' count
    QTimer *soundTimer = nullptr;        // Timer1: top-grade sound, one second after activation
    QTimer *countdownTimer = nullptr;    // Timer2: client countdown

    // Opens the window (modal, without a loop of its own) with the outcome; ended() tells how the
    // pupil dealt with it.
    void showOutcome(const Outcome &outcome);
    // Fills the window with an outcome (what showOutcome does before it shows the window).
    void setOutcome(const Outcome &outcome);
    const Outcome &outcome() const { return m_outcome; }
    Ending ending() const { return m_ending; }
    // The pupil asked to close the test window with the result ("Automatycznie zamknij ten test").
    bool closesTest() const;
    int countdown() const { return m_countdown; }

    // Shows a grade icon file (when it exists); otherwise keeps the picture shown before.
    void setGradeIcon(const QString &iconPath);

    void activate();
    void soundTick();
    void countdownTick();
    void save();
    void cancel();
    // "Pokaż poprawne odpowiedzi": closes without saving, like "Anuluj", and the test window
    // stays open with the right answers shown.
    void showAnswers();
    void sendToServer();
    void addUser();
    // Ctrl+S saves (in local mode, where "Zapisz test" is shown); returns whether consumed.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The record the window shows: the chosen or typed user and the outcome.
    ResultRecord record() const;
    // Records the result (results file, then journal); false (message shown, file unchanged) on
    // failure.
    bool appendRecord();
    // Tells the user what a recording reported besides the result itself: a damaged end of the
    // results file moved aside, a journal that cannot take the result. Every window that records
    // a result shows it so.
    static void tellRecorded(const ResultRecorder::Report &report);
    // The "2" line that reports the result to the teacher's server.
    QString serverLine() const;

signals:
    // The window closed: saved, cancelled, sent to the server or closed by the program.
    void ended(ResultDialog::Ending ending);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    // The window closes only through its buttons: Esc and the system close do nothing.
    void reject() override {}

private:
    void finish(Ending ending);

    Session &m_session;
    Settings &m_settings;
    Outcome m_outcome;
    Ending m_ending = Ending::Closed;
    int m_countdown = 30;
};
