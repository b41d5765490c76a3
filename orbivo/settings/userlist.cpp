#include "userlist.h"

#include "platform/dialogs.h"

#include <QListWidget>

namespace UserList {

bool addFromInput(QListWidget *list)
{
    QString name;
    if (!Dialogs::get().input(QStringLiteral("Wpisz imię i nazwisko"), QStringLiteral("Nowy użytkownik"), &name)
        || name.isEmpty())
        return false;
    list->addItem(name);
    return true;
}

bool removeSelected(QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return false;
    delete selected.first();
    return true;
}

} // namespace UserList
