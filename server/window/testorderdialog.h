#pragma once
// Choosing the test to order: the 56 tests and all-about series with their server codes.

#include <QDialog>

class QListWidget;

class TestOrderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TestOrderDialog(QWidget *parent = nullptr);
    // The chosen server code, or 0.
    int code() const;

    QListWidget *list;
};
