#pragma once
// The screen-resolution advice: Orbivo works best at 800 x 600; the pupil or teacher may look
// at the picture help, open the system's display settings, let Orbivo switch the display, or
// leave it. Created when asked for and shown modally; it closes only with its buttons.

#include "extras/windowlook.h"

class QAbstractButton;

class ScreenResolutionDialog : public ButtonClosedDialog
{
    Q_OBJECT
public:
    explicit ScreenResolutionDialog(QWidget *parent = nullptr);

    QAbstractButton *helpButton = nullptr;   // SpeedButton1: the picture help
    QAbstractButton *toolButton = nullptr;   // SpeedButton2: the system's display settings
    QAbstractButton *switchButton = nullptr; // SpeedButton3: switch to 800 x 600
    QAbstractButton *closeButton = nullptr;  // SpeedButton4: close

    void showPictureHelp();
    void switchTo800x600();
};

// Starts the system's display settings tool, or says that there is none.
void openDisplaySettings();
