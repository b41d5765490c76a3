#pragma once
#include <QDialog>

class Settings;

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The settings window "Ustawienia...": the five preferences and the users list of konf.dat.
// Shown modally; every showing starts from the file's content, and nothing changes until
// "Zastosuj", which writes the file and makes the written values the program's settings.
class SettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SettingsDialog(Settings &settings, QWidget *parent = nullptr);

    QLabel *heading = nullptr;
    QRadioButton *maximisedRadio = nullptr;
    QRadioButton *normalRadio = nullptr;
    QRadioButton *wizardOnRadio = nullptr;
    QRadioButton *wizardOffRadio = nullptr;
    QLineEdit *dropSoundEdit = nullptr;
    QPushButton *dropSoundButton = nullptr;
    QLineEdit *topGradeSoundEdit = nullptr;
    QPushButton *topGradeSoundButton = nullptr;
    QCheckBox *removeNamesCheck = nullptr;
    QListWidget *usersList = nullptr;
    QPushButton *addUserButton = nullptr;
    QPushButton *removeUserButton = nullptr;
    QPushButton *clientServerButton = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *cancelButton = nullptr;

    // Fills the controls from konf.dat (what every showing does).
    void reload();
    void readFile();
    // Writes konf.dat and makes the written values the current settings; false (file and
    // settings unchanged, message shown) when the file cannot be written.
    bool save();
    void apply();
    void cancel();
    void chooseDropSound();
    void chooseTopGradeSound();
    void addUser();
    void removeUser();
    // Esc cancels; returns whether the key was consumed.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

signals:
    // "Architektura Klient-Server" was pressed.
    void clientServerSettingsRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseSound(QLineEdit *edit);

    Settings &m_settings;
};
