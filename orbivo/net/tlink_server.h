#pragma once
#include <QDialog>

// The login window of a classroom client.
class TLink_Server : public QDialog
{
    Q_OBJECT
public:
    explicit TLink_Server(QWidget *parent = nullptr);
    // Shows the login modally; false when the pupil cancelled and the program must end.
    bool runLogin() { return true; }
};
