#pragma once
#include <QDialog>

// The client-server settings window.
class TA_KS : public QDialog
{
    Q_OBJECT
public:
    explicit TA_KS(QWidget *parent = nullptr);

};
