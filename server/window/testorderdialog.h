#pragma once
// Choosing the test to order: the 56 tests and all-about series with their server codes, then
// the teacher's own tests.

#include <QDialog>

class QListWidget;

class TestOrderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TestOrderDialog(QWidget *parent = nullptr);
    // The chosen server code, or 0 (an own test chosen, or nothing).
    int code() const;
    // The title of the teacher's own test chosen (from "Własne testy"), or empty.
    QString ownTitle() const;

    QListWidget *list;
};
