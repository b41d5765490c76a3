#pragma once
#include <QWidget>

// The splash window shown while the program starts: borderless, clipped to an ellipse.
class TLogo : public QWidget
{
    Q_OBJECT
public:
    explicit TLogo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
