#pragma once

#include <functional>

class QListWidget;

// Editing a list box of registered users, shared by the settings window and the users window.
namespace UserList {
// Asks for a new user ("Wpisz imię i nazwisko"); a non-empty answer is appended as typed,
// neither trimmed nor checked for duplicates; `added` (when given) runs once it is there.
void addFromInput(QListWidget *list, const std::function<void()> &added = {});
// Deletes the selected entry; returns false when nothing is selected.
bool removeSelected(QListWidget *list);
} // namespace UserList
