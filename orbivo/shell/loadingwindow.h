#pragma once
#include <QWidget>

class QLabel;

// The loading window: shown while a test is being loaded, with an action line that the test
// window rewrites as it goes.
class TestLoadingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TestLoadingWindow(QWidget *parent = nullptr);
    QLabel *titleLabel = nullptr;
    QLabel *actionLabel = nullptr; // the action line
    // Shows the window centred on the screen and paints it at once.
    void showCentred();
    // Sets the action line and repaints it at once.
    void setAction(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
