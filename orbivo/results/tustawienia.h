#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The settings window "Ustawienia...": the five preferences and the users list of konf.dat.
// Created once at start-up, shown modally; every showing starts from the file's content, and
// nothing changes until "Zastosuj".
class TUstawienia : public QDialog
{
    Q_OBJECT
public:
    explicit TUstawienia(QWidget *parent = nullptr);

    QLabel *heading = nullptr;
    QRadioButton *max = nullptr;
    QRadioButton *normal = nullptr;
    QRadioButton *k_tak = nullptr;
    QRadioButton *k_nie = nullptr;
    QLineEdit *d1 = nullptr; // drop sound
    QPushButton *d11 = nullptr;
    QLineEdit *d2 = nullptr; // top-grade sound
    QPushButton *d21 = nullptr;
    QCheckBox *tryb = nullptr;
    QListWidget *lista = nullptr;
    QPushButton *nowy = nullptr;
    QPushButton *Usun = nullptr;
    QPushButton *Arch_KS = nullptr;
    QPushButton *Zastosuj = nullptr;
    QPushButton *Anuluj = nullptr;

    void FormActivate();
    void Odczyt_danych();
    // Writes konf.dat and makes the written values the main window's current settings; false
    // (file and settings unchanged, message shown) when the file cannot be written.
    bool Zapisz_dane();
    void ZastosujClick();
    void AnulujClick();
    void d11Click();
    void d21Click();
    void nowyClick();
    void UsunClick();
    void Arch_KSClick();
    // Esc cancels; returns whether the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseSound(QLineEdit *edit);
};
