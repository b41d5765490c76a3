/*
 * Edits the list of registered users in a modal dialog and saves it on closing if something was
 * added or removed. FormActivate copies the users of the main window's settings into the list at
 * each showing and resets the changed flag; the add and delete handlers work on that copy. OKClick
 * saves through Zapisz_dane, which writes the file before updating the settings and the name
 * choices of the result window.
 */
#include "tuzytkownicy_programu.h"

#include "konf.h"
#include "userlist.h"
#include "shell/app.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TUzytkownicy_programu::TUzytkownicy_programu(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Uzytkownicy_programu"));
    setWindowTitle(QStringLiteral("Zarejestrowani użytkownicy"));
    setFixedSize(385, 342);
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Lista zarejestrowanych użytkowników Orbivo"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 8, 369, 16);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 28, 369, 272);
    QFont f = ListBox1->font();
    f.setPixelSize(16);
    ListBox1->setFont(f);
    ListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; }"));

    const auto button = [this](const QString &name, const QString &text, const QRect &geometry) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        // Keeps Enter from pressing one of the buttons, above all the one that deletes.
        b->setAutoDefault(false);
        return b;
    };
    Nowy = button(QStringLiteral("Nowy"), QStringLiteral("Nowy"), QRect(8, 308, 80, 25));
    Usun = button(QStringLiteral("Usun"), QStringLiteral("Usuń"), QRect(94, 308, 80, 25));
    OK = button(QStringLiteral("OK"), QStringLiteral("Zamknij"), QRect(297, 308, 80, 25));

    connect(Nowy, &QPushButton::clicked, this, &TUzytkownicy_programu::NowyClick);
    connect(Usun, &QPushButton::clicked, this, &TUzytkownicy_programu::UsunClick);
    connect(OK, &QPushButton::clicked, this, &TUzytkownicy_programu::OKClick);
}

void TUzytkownicy_programu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event from the window system, such as a restore, must not reload the list and discard
    // the edits.
    if (!event->spontaneous())
        FormActivate();
}

void TUzytkownicy_programu::FormActivate()
{
    // The flag belongs to the fresh copy below, so both are reset together.
    changed = 0;
    ListBox1->clear();
    ListBox1->addItems(Form1->settings.users);
}

void TUzytkownicy_programu::NowyClick()
{
    // A failed or abandoned input leaves the flag alone. It is not cleared by undoing: adding a
    // name and deleting it again still leads to a save.
    if (UserList::addFromInput(ListBox1))
        changed = 1;
}

void TUzytkownicy_programu::UsunClick()
{
    if (UserList::removeSelected(ListBox1))
        changed = 1;
}

void TUzytkownicy_programu::OKClick()
{
    if (changed == 1 && !Zapisz_dane())
        return; // the window stays open, the changes are not lost
    accept();
}

bool TUzytkownicy_programu::Zapisz_dane()
{
    QStringList users;
    for (int i = 0; i < ListBox1->count(); ++i)
        users << ListBox1->item(i)->text();
    // The file holds preferences and users together and is rewritten whole, so the current
    // preferences go along or they would be lost.
    if (!Konf::write(Konf::preferenceLines(Form1->settings), users))
        return false;
    Form1->settings.users = users;
    // An emptied list leaves the result window's choices until that window refills them.
    if (!users.isEmpty() && wynik_test) {
        wynik_test->cmb_imie->clear();
        wynik_test->cmb_imie->addItems(users);
        // Filling an empty combo box selects its first entry; -1 clears that, so no user is chosen
        // by accident.
        wynik_test->cmb_imie->setCurrentIndex(-1);
    }
    return true;
}

bool TUzytkownicy_programu::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    // Leaves without going through OKClick, so Zapisz_dane is not called and the settings keep the
    // old users.
    reject();
    return true;
}

void TUzytkownicy_programu::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
