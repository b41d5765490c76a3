#include "cardwidgets.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// Draws a one-pixel bevel along the inside of r and returns what lies within it.
QRect drawBevel(QPainter &painter, const QRect &r, BevelPanel::Bevel bevel)
{
    if (bevel == BevelPanel::Bevel::None)
        return r;
    QColor light(Qt::white);
    QColor dark(128, 128, 128);
    if (bevel == BevelPanel::Bevel::Lowered)
        std::swap(light, dark);
    painter.setPen(light);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(dark);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    return r.adjusted(1, 1, -1, -1);
}

int bevelWidth(BevelPanel::Bevel bevel)
{
    return bevel == BevelPanel::Bevel::None ? 0 : 1;
}

const QColor LinkColour(0, 0, 255);
const QColor HighlightedLinkColour(255, 0, 0);
} // namespace

BevelPanel::BevelPanel(const QColor &colour, Bevel outer, Bevel inner, int borderWidth,
                       QWidget *parent)
    : QWidget(parent), m_colour(colour), m_outer(outer), m_inner(inner), m_borderWidth(borderWidth)
{
    const int margin = bevelWidth(outer) + borderWidth + bevelWidth(inner);
    setContentsMargins(margin, margin, margin, margin);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_colour);
    const QRect withinOuter = drawBevel(painter, rect(), m_outer);
    drawBevel(painter,
              withinOuter.adjusted(m_borderWidth, m_borderWidth, -m_borderWidth, -m_borderWidth),
              m_inner);
}

LinkLabel::LinkLabel(const QString &text, const QString &hint, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setToolTip(hint);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setHighlighted(false);
}

void LinkLabel::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, highlighted ? HighlightedLinkColour : LinkColour);
    setPalette(pal);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const bool click = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked();
}

void LinkLabel::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

SvgPicture::SvgPicture(const QByteArray &svg, QWidget *parent) : QWidget(parent), m_renderer(svg)
{
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, QRectF(rect()));
}
