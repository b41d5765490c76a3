#include "loadingwindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

TestLoadingWindow::TestLoadingWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("laduj"));
    setWindowTitle(QStringLiteral("Ładowanie testu"));
    setFixedSize(469, 58);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedSize(41, 41);
    if (QFile::exists(QStringLiteral(":/img/ladowanie.png")))
        image->setPixmap(QPixmap(QStringLiteral(":/img/ladowanie.png")).scaled(41, 41, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(image);
    auto *column = new QVBoxLayout;
    titleLabel = new QLabel(QStringLiteral("Ładuję test.  Proszę czekać..."), this);
    titleLabel->setObjectName(QStringLiteral("Label1"));
    actionLabel = new QLabel(QStringLiteral("Akcja: dczyt danych..."), this);
    actionLabel->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {titleLabel, actionLabel}) {
        QFont f = l->font();
        f.setBold(true);
        f.setPixelSize(16);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText);
        column->addWidget(l);
    }
    titleLabel->setStyleSheet(QStringLiteral("color: navy;"));
    actionLabel->setStyleSheet(QStringLiteral("color: black;"));
    row->addLayout(column, 1);
}

void TestLoadingWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, palette().color(QPalette::Active, QPalette::Highlight));
    g.setColorAt(1, palette().color(QPalette::Active, QPalette::Base));
    p.fillRect(rect(), g);
}

void TestLoadingWindow::showCentred()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
    show();
    raise();
    repaint();
}

void TestLoadingWindow::setAction(const QString &text)
{
    actionLabel->setText(text);
    actionLabel->repaint();
}
