#pragma once
#include <QDialog>

// The write-to-the-author window.
class Te_mail : public QDialog
{
    Q_OBJECT
public:
    explicit Te_mail(QWidget *parent = nullptr);

};
