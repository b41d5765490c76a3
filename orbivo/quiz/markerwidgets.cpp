/*
 * Lets a pupil place names on a numbered map with the mouse and reports each step by signals; no
 * widget here puts a name anywhere itself. A name arrives at a MarkerBox as drag data holding a
 * slot number, which accepts() filters before nameDropped goes out, while positions over the map
 * go out through MapCanvas. NameSlot instead runs a press, move and release sequence kept in
 * m_pressed and m_carrying, ending in carriedDropped with a screen position. Fonts and colours
 * come from the MarkerLook helpers.
 */
#include "markerwidgets.h"

#include <QApplication>
#include <QMimeData>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {


// The hand shown while a name is dragged.
QPixmap handCursor()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(7, 1, 4, 12), 2, 2);   // the pointing finger
    hand.addRoundedRect(QRectF(5, 9, 14, 12), 4, 4);  // the palm with the folded fingers
    hand.addRoundedRect(QRectF(2, 11, 5, 7), 2, 2);   // the thumb
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    // simplified() merges the three overlapping shapes into one outline; without it the pen would
    // also draw the edges inside the hand.
    p.drawPath(hand.simplified());
    return pm;
}

} // namespace

namespace MarkerLook {

const QString &slotMimeType()
{
    static const QString type = QStringLiteral("application/x-orbivo-name-slot");
    return type;
}

// A pixelSize above 0 wins and pointSize is then ignored, as for the hint panel, which passes 0
// and 16. With no families the application's default font is kept.
QFont boldFont(const QStringList &families, int pointSize, int pixelSize)
{
    QFont f;
    if (!families.isEmpty())
        f.setFamilies(families);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    else
        f.setPointSize(pointSize);
    f.setBold(true);
    return f;
}

void fill(QWidget *w, const QColor &background, const QColor &text)
{
    QPalette pal = w->palette();
    // Both roles are set because a label paints its background from Window and a line edit from
    // Base, and this serves both kinds.
    pal.setColor(QPalette::Window, background);
    pal.setColor(QPalette::Base, background);
    if (text.isValid()) {
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Text, text);
    }
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace MarkerLook

// ---------------------------------------------------------------- marker box

MarkerBox::MarkerBox(int marker, QWidget *scope, QWidget *parent)
    : QLabel(parent), m_marker(marker), m_scope(scope)
{
    setObjectName(QStringLiteral("p%1").arg(marker));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFixedSize(129, 25);
    setFont(MarkerLook::boldFont({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                                  QStringLiteral("DejaVu Sans")}, 8));
    setAcceptDrops(true);
}

// Works from the designed 129 x 25 and 8 points, not from the present size, so repeated calls
// don't add up. At 0.5 the box becomes 65 x 15, as the height of 13 is raised to 15, and the type
// 6.5 points instead of 4.
void MarkerBox::setScale(double scale)
{
    // On a small map the type stays readable (a long name is drawn smaller to fit, see below).
    setFixedSize(qRound(129 * scale), qMax(qRound(25 * scale), 15));
    QFont f = font();
    f.setPointSizeF(qMax(8 * scale, 6.5));
    setFont(f);
}

void MarkerBox::setCorrection(const QString &name)
{
    m_correction = name;
    update();
}

bool MarkerBox::accepts(QDropEvent *event) const
{
    // source() is null for a drag from another application, so the cast fails and the drag is
    // refused before m_scope is used.
    auto *source = qobject_cast<QWidget *>(event->source());
    return source && source != this && m_scope->isAncestorOf(source)
        && event->mimeData()->hasFormat(MarkerLook::slotMimeType());
}

void MarkerBox::dragEnterEvent(QDragEnterEvent *event)
{
    if (accepts(event))
        event->acceptProposedAction();
}

void MarkerBox::dragMoveEvent(QDragMoveEvent *event)
{
    // Over a box the drag events go to the box and not to the canvas, so the box passes the
    // position on in the canvas's coordinates, even for a drag it doesn't accept.
    if (auto *canvas = qobject_cast<MapCanvas *>(parentWidget()))
        emit canvas->nameDraggedTo(mapToParent(event->position().toPoint()));
    if (accepts(event))
        event->acceptProposedAction();
}

void MarkerBox::dropEvent(QDropEvent *event)
{
    if (!accepts(event))
        return;
    event->acceptProposedAction();
    // The slot number is read now and captured by value, since the event and its data can't be
    // used once this handler has returned.
    const int slot = event->mimeData()->data(MarkerLook::slotMimeType()).toInt();
    // The drop takes effect once the drag has ended, so that the result window the last drop
    // may open is not shown from inside the drag.
    QTimer::singleShot(0, this, [this, slot] { emit nameDropped(m_marker, slot); });
}

// Qt sends the first press as a normal press, so clicked comes before doubleClicked. The base
// handler is not called because it would pass the second press to mousePressEvent and emit clicked
// again.
void MarkerBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_marker);
}

void MarkerBox::setMark(const QString &mark)
{
    m_mark = mark;
    update();
}

void MarkerBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked(m_marker);
    QLabel::mousePressEvent(event);
}

// A long name ("warmińsko-mazurskie") is drawn a little smaller rather than cut off: the pupil
// must be able to read the whole answer on the marker. After judging, the mark stands before it.
void MarkerBox::paintEvent(QPaintEvent *event)
{
    const QString shown = m_mark.isEmpty() ? text() : m_mark + QLatin1Char(' ') + text();
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    QFontMetrics metrics(font());
    // Unmarked text that is empty or fits is left to QLabel. Marked text is drawn below even when
    // it fits, because QLabel knows nothing of the mark.
    if (m_mark.isEmpty() && (text().isEmpty() || metrics.horizontalAdvance(text()) <= area.width())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    QFont small = font();
    // pointSizeF() is -1 for a font set in pixels; QFontInfo then gives the real point size to
    // start from.
    qreal size = small.pointSizeF() > 0 ? small.pointSizeF() : QFontInfo(small).pointSizeF();
    // Goes down in half points, 8, 7.5, 7 and so on, and stops at 4 even if the text is still too
    // wide.
    while (size > 4 && QFontMetrics(small).horizontalAdvance(shown) > area.width()) {
        size -= 0.5;
        small.setPointSizeF(size);
    }
    p.setFont(small);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(area, Qt::AlignCenter, shown);
}

// ---------------------------------------------------------------- map canvas

void MapCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    // Entry is accepted only so that Qt goes on sending move events, which the map needs for
    // scrolling; dragMoveEvent then refuses the drop itself.
    if (event->mimeData()->hasFormat(MarkerLook::slotMimeType()))
        event->acceptProposedAction();
}

void MapCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    emit nameDraggedTo(event->position().toPoint());
    event->ignore(); // names land on marker boxes only
}

// ---------------------------------------------------------------- name slot

NameSlot::NameSlot(int slot, QWidget *parent) : QLineEdit(parent), m_slot(slot)
{
    setObjectName(QStringLiteral("e%1").arg(slot));
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Slots count from 1 and stand 24 apart, so slot 3 is at y = 16 + 48 = 64, with a gap of 3
    // between neighbours.
    setGeometry(4, 16 + 24 * (slot - 1), 136, 21);
    setFrame(true);
    setFont(MarkerLook::boldFont({}, 8));
    MarkerLook::fill(this, QColor(0, 0, 128), QColor(255, 255, 0));
    setCursor(Qt::PointingHandCursor);
}

// The fit uses the slot's size at the time of the call, so a slot that is resized needs another
// call. Shrinking ends at 5.5 points, whatever the length of the name.
void NameSlot::showName(const QString &name)
{
    // A wide names column shows the names larger (as far as the slot's height allows).
    QFont f = MarkerLook::boldFont({}, width() >= 250 ? 10 : 8);
    const int room = width() - 8;
    qreal size = f.pointSizeF();
    while (size > 5.5
           && (QFontMetrics(f).horizontalAdvance(name) > room || QFontMetrics(f).height() > height() - 2)) {
        size -= 0.5;
        f.setPointSizeF(size);
    }
    setFont(f);
    setText(name);
    // A line edit scrolls to its cursor, so the cursor goes to the start to keep the first letter
    // in view.
    setCursorPosition(0);
}

void NameSlot::mousePressEvent(QMouseEvent *event)
{
    // A right press during a carry only sets the point the pan starts from; the carry itself goes
    // on.
    if (event->button() == Qt::RightButton && m_carrying) {
        m_panFrom = event->globalPosition().toPoint();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPos = event->position().toPoint();
    m_pressed = true;
    // Sent at the press, before it is known whether a carry follows, and for an empty slot too.
    emit pressed(m_slot);
}

void NameSlot::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint global = event->globalPosition().toPoint();
    if (m_carrying) {
        if (event->buttons() & Qt::RightButton) {
            // Each move reports only the step since the last one: from x = 500 to 490 gives +10.
            // Global positions are used because the pointer is usually far outside the slot.
            emit panRequested(m_panFrom - global);
            m_panFrom = global;
        }
        if (m_carried)
            m_carried->move(m_carried->parentWidget()->mapFromGlobal(global) + QPoint(14, 10));
        emit carriedTo(m_slot, global);
        return;
    }
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || text().isEmpty())
        return;
    // Small movements of the hand during a click stay a click; a carry starts only at the
    // platform's drag distance, counted as horizontal plus vertical movement.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    m_carrying = true;
    // The hot spot (7, 1) is the corner of the pointing finger in the pixmap.
    setCursor(QCursor(handCursor(), 7, 1));
    // The carried name follows the pointer over the window; it takes no mouse events itself.
    m_carried = new QLabel(text(), window());
    m_carried->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_carried->setFont(font());
    m_carried->setStyleSheet(QStringLiteral("QLabel { background: #ffff80; color: navy; border: 1px solid navy; "
                                            "padding: 1px 4px; }"));
    m_carried->adjustSize();
    m_carried->move(window()->mapFromGlobal(global) + QPoint(14, 10));
    m_carried->show();
    m_carried->raise();
    emit carriedTo(m_slot, global);
}

// A release of the right button during a carry ends only the pan. On the left button the state is
// reset and the label deleted before the signal, so its receivers already see carrying() as false.
void NameSlot::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    if (!m_carrying || event->button() != Qt::LeftButton)
        return;
    m_carrying = false;
    setCursor(Qt::PointingHandCursor);
    delete m_carried;
    m_carried = nullptr;
    emit carriedDropped(m_slot, event->globalPosition().toPoint());
}

// Left empty so that the second press of a double click neither selects text nor emits pressed,
// and can't begin a carry, since m_pressed stays false.
void NameSlot::mouseDoubleClickEvent(QMouseEvent *)
{
}

// ---------------------------------------------------------------- hint panel

HintPanel::HintPanel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("podpowiedz"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFixedSize(480, 25);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFont(MarkerLook::boldFont({}, 0, 16));
    MarkerLook::fill(this, palette().color(QPalette::ToolTipBase), QColor(128, 0, 0));
    setCursor(Qt::SizeAllCursor);
}

// Only height and type follow the scale; the width is left alone. At 0.4 the panel is 10 high and
// the type stays at 8 pixels instead of 6.
void HintPanel::setScale(double scale)
{
    setFixedHeight(qRound(25 * scale));
    QFont f = font();
    f.setPixelSize(qMax(8, qRound(16 * scale)));
    setFont(f);
}

void HintPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_grab = event->position().toPoint();
    m_moving = true;
    emit grabbed();
}

void HintPanel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_moving || !parentWidget())
        return;
    // Taking away the grab point keeps the same spot of the panel under the pointer.
    QPoint to = mapToParent(event->position().toPoint()) - m_grab;
    const QRect area = parentWidget()->rect();
    // Keeps a strip of the panel inside the parent so it can be grabbed again: at a width of 480
    // its x can't go below -460, which leaves 20 pixels showing.
    to.setX(qBound(area.left() - width() + 20, to.x(), area.right() - 20));
    to.setY(qBound(area.top(), to.y(), area.bottom() - 10));
    move(to);
}

void HintPanel::mouseReleaseEvent(QMouseEvent *)
{
    m_moving = false;
}
