#include "addresslink.h"

#include "common/addresswindow.h"
#include "platform/shell.h"

#include <QApplication>

namespace AddressLink {

bool open(const QString &target, QWidget *parent)
{
    if (Shell::get().open(target))
        return true;
    // With no window given, the modal dialog in front owns it, so that it takes input.
    AddressWindow::show(target, parent ? parent->window() : QApplication::activeModalWidget());
    return false;
}

} // namespace AddressLink
