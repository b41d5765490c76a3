#pragma once
#include <QString>

class QWidget;

// A web or e-mail address the user asked to follow: opened with the system's program for it,
// or, where there is none, shown in a window from which it can be copied. Never does nothing.
namespace AddressLink {

// True when a program took the address; false when the address window is shown instead.
bool open(const QString &target, QWidget *parent);

} // namespace AddressLink
