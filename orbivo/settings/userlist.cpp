#include "userlist.h"

#include "platform/dialogs.h"

#include <QListWidget>

namespace UserList {

void addFromInput(QListWidget *list, const std::function<void()> &added)
{
    Dialogs::get().input(QStringLiteral("Wpisz imię i nazwisko"), QStringLiteral("Nowy użytkownik"), QString(), list,
                         [list, added](bool given, const QString &name) {
                             if (!given || name.isEmpty())
                                 return;
                             list->addItem(name);
                             if (added)
                                 added();
                         });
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
