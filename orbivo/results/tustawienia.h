#pragma once
#include <QDialog>

// The settings window.
class TUstawienia : public QDialog
{
    Q_OBJECT
public:
    explicit TUstawienia(QWidget *parent = nullptr);

};
