#include "usersdialog.h"

#include "settings/konffile.h"

#include "platform/dialogs.h"
#include "settings/settings.h"
#include "settings/userlist.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

UsersDialog::UsersDialog(Settings &settings, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_settings(settings)
{
    setObjectName(QStringLiteral("Uzytkownicy_programu"));
    setWindowTitle(QStringLiteral("Zarejestrowani użytkownicy"));
    setFixedSize(385, 342);

    auto *label = new QLabel(QStringLiteral("Lista zarejestrowanych użytkowników Orbivo"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setGeometry(8, 8, 369, 16);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    list->setGeometry(8, 28, 369, 272);
    QFont f = list->font();
    f.setPixelSize(16);
    list->setFont(f);
    list->setStyleSheet(QStringLiteral("QListWidget::item { height: 20px; }"));

    const auto button = [this](const QString &name, const QString &text, const QRect &geometry) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        b->setAutoDefault(false);
        return b;
    };
    addButton = button(QStringLiteral("Nowy"), QStringLiteral("Nowy"), QRect(8, 308, 80, 25));
    removeButton = button(QStringLiteral("Usun"), QStringLiteral("Usuń"), QRect(94, 308, 80, 25));
    closeButton = button(QStringLiteral("OK"), QStringLiteral("Zamknij"), QRect(297, 308, 80, 25));

    connect(addButton, &QPushButton::clicked, this, &UsersDialog::addUser);
    connect(removeButton, &QPushButton::clicked, this, &UsersDialog::removeUser);
    connect(closeButton, &QPushButton::clicked, this, &UsersDialog::finish);
}

void UsersDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        reload();
}

void UsersDialog::reload()
{
    m_changed = false;
    list->clear();
    list->addItems(m_settings.users());
}

void UsersDialog::addUser()
{
    UserList::addFromInput(list, [this] { m_changed = true; });
}

void UsersDialog::removeUser()
{
    if (UserList::removeSelected(list))
        m_changed = true;
}

void UsersDialog::finish()
{
    if (m_changed && !save())
        return; // the window stays open, the changes are not lost
    accept();
}

bool UsersDialog::save()
{
    QStringList users;
    for (int i = 0; i < list->count(); ++i)
        users << list->item(i)->text();
    QString error;
    if (KonfFile::saveUsers(&m_settings, users, &error))
        return true;
    Msg::error(KonfFile::caption(), error);
    return false;
}

bool UsersDialog::handleKey(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape)
        return false;
    reject();
    return true;
}

void UsersDialog::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key(), event->modifiers()))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}
