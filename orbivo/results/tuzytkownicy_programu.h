#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

// The users window "Zarejestrowani użytkownicy": edits a working copy of the main window's
// users list and, only when it changed, stores it in konf.dat. Created on demand, shown
// modally, destroyed when it closes.
class TUzytkownicy_programu : public QDialog
{
    Q_OBJECT
public:
    explicit TUzytkownicy_programu(QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *Nowy = nullptr;
    QPushButton *Usun = nullptr;
    QPushButton *OK = nullptr;
    int changed = 0; // 1 after a successful add or delete

    void FormActivate();
    void NowyClick();
    void UsunClick();
    void OKClick();
    // Rewrites konf.dat with the main window's five preferences and the window's users, and
    // makes those users current (also as the result window's name choices). False (nothing
    // changed, message shown) when the file cannot be written.
    bool Zapisz_dane();
    // Esc closes without saving; returns whether the key was consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
