#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;
class Settings;

// The users window "Zarejestrowani użytkownicy": edits a working copy of the registered users
// and, only when it changed, stores it in konf.dat. Created on demand, shown modally,
// destroyed when it closes.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UsersDialog(Settings &settings, QWidget *parent = nullptr);

    QListWidget *list = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *closeButton = nullptr;
    // True after a successful add or delete.
    bool changed() const { return m_changed; }

    void reload();
    void addUser();
    void removeUser();
    // "Zamknij": stores a changed list, then closes.
    void finish();
    // Rewrites konf.dat with the current five preferences and the window's users, and makes
    // those users current. False (nothing changed, message shown) when the file cannot be
    // written.
    bool save();
    // Esc closes without saving; returns whether the key was consumed.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Settings &m_settings;
    bool m_changed = false;
};
