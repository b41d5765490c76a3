#pragma once
#include <QWidget>

// The test window: one map test with its markers and the names to place.
class TTest_kontynety : public QWidget
{
    Q_OBJECT
public:
    explicit TTest_kontynety(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
