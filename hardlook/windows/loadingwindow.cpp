#include "loadingwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QLabel *boldLabel(const QString &name, const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

} // namespace

LoadingWindow::LoadingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Hardlook"));
    setFixedSize(352, 122);

    // A panel with a lowered outer and a raised inner bevel fills the window.
    auto *outer = new QFrame(this);
    outer->setObjectName(QStringLiteral("Panel1"));
    outer->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *inner = new QFrame(outer);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(outer);
    auto *bevel = new QVBoxLayout(outer);
    bevel->setContentsMargins(1, 1, 1, 1);
    bevel->addWidget(inner);

    m_status = boldLabel(QStringLiteral("Label3"), QString(), 16, inner);
    auto *wait = boldLabel(QStringLiteral("Label1"), QStringLiteral("Proszę czekać..."), 13, inner);
    auto *picture = new QLabel(inner);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(48, 48);
    picture->setPixmap(QPixmap(QStringLiteral(":/hardlook/Image1.png")));

    auto *grid = new QGridLayout(inner);
    grid->setContentsMargins(8, 14, 8, 6);
    grid->setVerticalSpacing(4);
    grid->addWidget(m_status, 0, 0, 1, 2);
    grid->addWidget(wait, 1, 0, 1, 2);
    grid->addWidget(picture, 2, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
}

void LoadingWindow::showCentred()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    repaint();
    // The clock measurement that follows keeps the event loop away for a second: let the
    // window system map and paint the window first.
    QElapsedTimer waited;
    waited.start();
    do {
        QCoreApplication::processEvents();
    } while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500);
    repaint();
}

void LoadingWindow::setStatus(const QString &text)
{
    // Bold 16 pixels, or smaller where this font is too wide for the window.
    QFont font = m_status->font();
    font.setPixelSize(16);
    const int room = width() - 24;
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(font.pixelSize() - 1);
    m_status->setFont(font);
    m_status->setText(text);
    m_status->repaint();
}
