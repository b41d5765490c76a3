#pragma once
#include <QWidget>

// The splash window shown while the program starts: borderless, clipped to an ellipse.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SplashScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
