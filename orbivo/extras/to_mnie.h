#pragma once
#include <QWidget>

// The about-the-program window.
class TO_mnie : public QWidget
{
    Q_OBJECT
public:
    explicit TO_mnie(QWidget *parent = nullptr);
    static constexpr int DesignedWidth = 440;
    static constexpr int DesignedHeight = 405;
};
