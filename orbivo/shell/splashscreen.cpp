#include "splashscreen.h"

#include <QImage>
#include <QGuiApplication>
#include <QPainter>
#include <QRegion>
#include <QScreen>

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Logo"));
    setWindowTitle(QStringLiteral("Orbivo"));
    setFixedSize(536, 260);
    // Decoded through QImage: QPixmap::load would keep a copy in the pixmap cache after the splash.
    m_picture = QPixmap::fromImage(QImage(QStringLiteral(":/img/logo.png")));
    setMask(QRegion(rect(), QRegion::Ellipse));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_picture.isNull()) {
        p.drawPixmap(rect(), m_picture);
        return;
    }
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(30, 90, 170));
    g.setColorAt(1, QColor(20, 140, 120));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(56);
    f.setBold(true);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Orbivo"));
}
