#pragma once
// Setting the local-mode password: typed twice, never shown.

#include <QDialog>

class QLineEdit;
class QLabel;

class PasswordDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget *parent = nullptr);
    QString password() const;
    void accept() override;

    QLineEdit *first;
    QLineEdit *second;
    QLabel *problem;
};
