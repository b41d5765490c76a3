#pragma once
// Running a test window from a test: the modal result window watched from inside its own loop,
// closed windows let go, the main window's idle state.

#include <QImage>
#include <QString>
#include <functional>

// What the result window held while it was shown.
struct ShownResult
{
    bool shown = false;
    QString title, time, good, bad, tasks, grade;
    bool icon = false;
    QImage iconImage;
};

// Runs an action that may show the result window modally. Once the window's own loop runs, its
// contents are recorded and whileShown runs (it may press the window's buttons); a window still
// open after that is closed without saving.
ShownResult watchResult(const std::function<void()> &action, const std::function<void()> &whileShown = {});

// Lets the closed windows go, as the event loop would.
void settleWindows();

// The main window is back in its idle state with no test window and no loading window.
bool mainWindowIdle();
