#include "mappanel.h"

#include "quiz/markerwidgets.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

MapPanel::MapPanel(QWidget *scope, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    MarkerLook::fill(this, Qt::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setFixedHeight(24);
    toolBar->setIconSize(QSize(20, 20));
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setMovable(false);
    column->addWidget(toolBar);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("box"));
    scroll->setWidgetResizable(false);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *map = new MapCanvas;
    map->setObjectName(QStringLiteral("map"));
    map->setAcceptDrops(true);
    connect(map, &MapCanvas::nameDraggedTo, this, &MapPanel::autoScroll);
    MarkerLook::fill(map, Qt::white);
    image = new QLabel(map);
    image->setObjectName(QStringLiteral("Image1"));
    image->move(0, 0);
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int k = 1; k <= Slots; ++k) {
        markers[k] = new MarkerBox(k, scope, map);
        markers[k]->hide();
        auto *c = new QLabel(map);
        c->setObjectName(QStringLiteral("poprawnie%1").arg(k));
        c->setTextFormat(Qt::PlainText);
        c->setFont(MarkerLook::boldFont({}, 8));
        c->setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 225, 225); color: #005a00; "
                                        "border: 1px solid #8a8a60; padding: 0px 3px; }"));
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->hide();
        m_corrections[k] = c;
    }
    map->resize(0, 0);
    scroll->setWidget(map);
    column->addWidget(scroll, 1);
    // Ctrl and the wheel zoom, the right button pans: seen on the map and everything on it.
    scroll->viewport()->installEventFilter(this);
    map->installEventFilter(this);
    image->installEventFilter(this);
    for (int k = 1; k <= Slots; ++k)
        markers[k]->installEventFilter(this);
}

QSize MapPanel::fittedMapSize(const QSize &room) const
{
    if (m_picture.isNull())
        return QSize();
    return (QSizeF(m_picture.size()) * ZoomPolicy::fitted(m_picture.size(), room)).toSize();
}

bool MapPanel::zoomBy(int steps, const QPoint &anchor)
{
    if (m_picture.isNull())
        return false;
    const double before = m_scale;
    const double after = ZoomPolicy::zoomed(before, steps, m_fitted);
    if (qFuzzyCompare(after, before))
        return false;
    QWidget *viewport = scroll->viewport();
    const QPoint at = anchor.x() < 0 ? viewport->rect().center() : anchor;
    const QPointF content(at.x() + scroll->horizontalScrollBar()->value(), at.y() + scroll->verticalScrollBar()->value());
    m_naturalSize = false;
    m_zoom = qFuzzyCompare(after, m_fitted) ? 0 : after;
    fit(m_lastRoom);
    const double ratio = m_scale / before;
    scroll->horizontalScrollBar()->setValue(qRound(content.x() * ratio - at.x()));
    scroll->verticalScrollBar()->setValue(qRound(content.y() * ratio - at.y()));
    emit zoomed();
    return true;
}

bool MapPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    QWidget *viewport = scroll->viewport();
    switch (event->type()) {
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || !w)
            break;
        const int delta = wheel->angleDelta().y();
        if (delta != 0)
            zoomBy(delta > 0 ? 1 : -1, w->mapTo(viewport, wheel->position().toPoint()));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton || !w)
            break;
        m_panning = true;
        m_panned = false;
        m_panFrom = w->mapTo(viewport, mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_panning || !(mouse->buttons() & Qt::RightButton) || !w)
            break;
        const QPoint at = w->mapTo(viewport, mouse->position().toPoint());
        const QPoint by = at - m_panFrom;
        if (!m_panned && by.manhattanLength() < 4)
            return true;
        m_panned = true;
        viewport->setCursor(Qt::ClosedHandCursor);
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() - by.x());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - by.y());
        m_panFrom = at;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton || !m_panning)
            break;
        m_panning = false;
        viewport->unsetCursor();
        if (!m_panned)
            emit menuRequested(mouse->globalPosition().toPoint());
        return true;
    }
    case QEvent::ContextMenu:
        // The mouse's right button pans or opens the menu on release; the keyboard's menu key opens it.
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
            return true;
        emit menuRequested(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MapPanel::setPicture(const QImage &picture, const TestData &positions)
{
    m_picture = picture;
    m_positions = positions;
    image->setPixmap(QPixmap());
}

void MapPanel::clearMap()
{
    setMapSize(QSize(0, 0));
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
}

void MapPanel::fit(const QSize &fallback)
{
    if (m_picture.isNull())
        return;
    // The room the map has: the scroll box without its scroll bars, laid out for the current size.
    if (QLayout *column = layout())
        column->activate();
    QSize area = scroll->maximumViewportSize();
    if (area.isEmpty())
        area = fallback;
    m_lastRoom = area;
    m_fitted = ZoomPolicy::fitted(m_picture.size(), area);
    double s = m_fitted;
    if (m_naturalSize)
        s = 1.0;
    else if (m_zoom > 0)
        s = qBound(m_fitted, m_zoom, qMax(m_fitted, MaximumScale));
    const QSize size = s != 1.0 ? (QSizeF(m_picture.size()) * s).toSize() : m_picture.size();
    if (s != m_scale || image->pixmap().size() != size) {
        image->setPixmap(QPixmap::fromImage(
            s != 1.0 ? m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_picture));
        image->resize(size);
    }
    m_scale = s;
    setMapSize(size);
    // The boxes keep their centres on the scaled map; they are drawn no smaller than readable.
    const double b = ZoomPolicy::boxScale(s);
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->setScale(b);
        const int x = qRound((m_positions.X[k] + 64.5) * s - 64.5 * b);
        const int y = qRound((m_positions.Y[k] + 12.5) * s - 12.5 * b);
        markers[k]->move(qBound(0, x, qMax(0, size.width() - markers[k]->width())),
                         qBound(0, y, qMax(0, size.height() - markers[k]->height())));
        placeCorrection(k);
    }
}

void MapPanel::showCorrection(int k, const QString &rightName)
{
    if (k < 1 || k > Slots)
        return;
    QLabel *c = m_corrections[k];
    if (rightName.isEmpty()) {
        c->hide();
        c->clear();
        return;
    }
    c->setText(QStringLiteral("✓ ") + rightName);
    c->adjustSize();
    placeCorrection(k);
    c->show();
    c->raise();
}

void MapPanel::placeCorrection(int k)
{
    QLabel *c = m_corrections[k];
    if (c->text().isEmpty())
        return;
    const QRect box = markers[k]->geometry();
    const QWidget *map = scroll->widget();
    int x = box.center().x() - c->width() / 2;
    int y = box.bottom() + 1;
    if (y + c->height() > map->height())
        y = box.top() - c->height() - 1; // no room below: above the box
    x = qBound(0, x, qMax(0, map->width() - c->width()));
    c->move(x, qMax(0, y));
}

void MapPanel::highlight(int k)
{
    if (m_highlighted >= 1 && m_highlighted <= Slots)
        setLook(m_highlighted, QColor(255, 255, 255), true);
    m_highlighted = (k >= 1 && k <= Slots) ? k : 0;
    if (m_highlighted) {
        setLook(k, QColor(255, 230, 0), true);
        markers[k]->raise();
        scroll->ensureWidgetVisible(markers[k], 40, 40);
    }
}

void MapPanel::autoScroll(const QPoint &canvasPosition)
{
    QWidget *viewport = scroll->viewport();
    const QPoint at = scroll->widget()->mapTo(viewport, canvasPosition);
    constexpr int Edge = 30;
    constexpr int Step = 20;
    const auto nudge = [](QScrollBar *bar, int delta) { bar->setValue(bar->value() + delta); };
    if (at.x() < Edge)
        nudge(scroll->horizontalScrollBar(), -Step);
    else if (at.x() > viewport->width() - Edge)
        nudge(scroll->horizontalScrollBar(), Step);
    if (at.y() < Edge)
        nudge(scroll->verticalScrollBar(), -Step);
    else if (at.y() > viewport->height() - Edge)
        nudge(scroll->verticalScrollBar(), Step);
}

void MapPanel::carriedTo(const QPoint &globalPosition)
{
    QWidget *viewport = scroll->viewport();
    const QPoint at = viewport->mapFromGlobal(globalPosition);
    if (viewport->rect().adjusted(-40, -40, 40, 40).contains(at))
        autoScroll(scroll->widget()->mapFromGlobal(globalPosition));
}

int MapPanel::markerAt(const QPoint &globalPosition) const
{
    QWidget *viewport = scroll->viewport();
    if (!viewport->rect().contains(viewport->mapFromGlobal(globalPosition)))
        return 0;
    for (int k = Slots; k >= 1; --k) {
        if (markers[k]->isVisible() && markers[k]->rect().contains(markers[k]->mapFromGlobal(globalPosition)))
            return k;
    }
    return 0;
}

void MapPanel::panBy(const QPoint &delta)
{
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() + delta.x());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() + delta.y());
}

void MapPanel::setMapSize(const QSize &size)
{
    if (QWidget *map = scroll->widget())
        map->resize(size);
}

void MapPanel::setLook(int k, const QColor &background, bool lowered)
{
    MarkerLook::fill(markers[k], background, QColor(0, 0, 128));
    markers[k]->setFrameStyle(lowered ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    markers[k]->setLineWidth(lowered ? 2 : 0);
}

void MapPanel::showAnswered(int k, bool answered)
{
    setLook(k, answered ? QColor(255, 255, 255) : QColor(0, 0, 255), answered);
}

void MapPanel::showVerdict(int k, bool right, bool answered)
{
    setLook(k, right ? QColor(0, 255, 0) : QColor(255, 0, 0), answered);
    m_verdict[k] = right ? Verdict::Right : Verdict::Wrong;
    markers[k]->setMark(right ? QStringLiteral("✓") : QStringLiteral("✗"));
    markers[k]->setCorrection(QString());
    showCorrection(k, QString());
}

void MapPanel::resetVerdict(int k)
{
    if (k < 1 || k > Slots)
        return;
    m_verdict[k] = Verdict::None;
    markers[k]->setMark(QString());
    markers[k]->setCorrection(QString());
    showCorrection(k, QString());
}

void MapPanel::updateAccessibleNames()
{
    for (int k = 1; k <= Slots; ++k) {
        const QString text = markers[k]->text();
        QString name = QStringLiteral("Znacznik %1: ").arg(m_numbers.value(k - 1, k)) + (text.isEmpty() ? QStringLiteral("pusty") : text);
        if (m_verdict[k] == Verdict::Right)
            name += QStringLiteral(" – dobrze");
        else if (m_verdict[k] == Verdict::Wrong)
            name += QStringLiteral(" – źle");
        if (!markers[k]->correction().isEmpty())
            name += QStringLiteral(", poprawnie: ") + markers[k]->correction();
        markers[k]->setAccessibleName(name);
    }
}
