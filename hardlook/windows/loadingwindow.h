#pragma once
#include <QWidget>

class QLabel;

// The borderless window shown while Hardlook collects the facts about the computer.
class LoadingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWindow(QWidget *parent = nullptr);

    // Shows the window centred on the screen and has it on screen before returning.
    void showCentred();
    // Sets the status line and repaints it at once.
    void setStatus(const QString &text);

private:
    QLabel *m_status = nullptr; // Label3
};
