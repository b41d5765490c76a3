#pragma once
// The picture help of the screen-resolution advice: the system's display settings window with
// red notes pointing at the tab, the resolution slider and a correct setting. Shown modally from
// the screen-resolution window; it closes only with its buttons.

#include "extras/windowlook.h"

class QLabel;
class QPushButton;

class ScreenHelpDialog : public ButtonClosedDialog
{
    Q_OBJECT
public:
    explicit ScreenHelpDialog(QWidget *parent = nullptr);

    QLabel *picture = nullptr;          // Image1, the display settings window
    QPushButton *toolButton = nullptr;  // "Pokaż narzędzie Ekran"
    QPushButton *closeButton = nullptr; // "ZAMKNIJ"

};
