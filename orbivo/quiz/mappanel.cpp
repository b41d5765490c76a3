#include "mappanel.h"

#include "quiz/markerwidgets.h"

#include <QLabel>
#include <QLayout>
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
    }
    map->resize(0, 0);
    scroll->setWidget(map);
    column->addWidget(scroll, 1);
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
    double s = 1.0;
    if (!m_naturalSize && area.width() > 0 && area.height() > 0) {
        s = qMin(1.0, qMin(double(area.width()) / m_picture.width(), double(area.height()) / m_picture.height()));
        s = qMax(s, MinimumScale);
    }
    const QSize size = s < 1.0 ? (QSizeF(m_picture.size()) * s).toSize() : m_picture.size();
    if (s != m_scale || image->pixmap().size() != size) {
        image->setPixmap(QPixmap::fromImage(
            s < 1.0 ? m_picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation) : m_picture));
        image->resize(size);
    }
    m_scale = s;
    setMapSize(size);
    for (int k = 1; k <= Slots; ++k) {
        markers[k]->setScale(s);
        markers[k]->move(qRound(m_positions.X[k] * s), qRound(m_positions.Y[k] * s));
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
    markers[k]->setCorrection(QString());
}

void MapPanel::resetVerdict(int k)
{
    if (k < 1 || k > Slots)
        return;
    m_verdict[k] = Verdict::None;
    markers[k]->setCorrection(QString());
}

void MapPanel::updateAccessibleNames()
{
    for (int k = 1; k <= Slots; ++k) {
        const QString text = markers[k]->text();
        QString name = QStringLiteral("Znacznik %1: ").arg(k) + (text.isEmpty() ? QStringLiteral("pusty") : text);
        if (m_verdict[k] == Verdict::Right)
            name += QStringLiteral(" – dobrze");
        else if (m_verdict[k] == Verdict::Wrong)
            name += QStringLiteral(" – źle");
        markers[k]->setAccessibleName(name);
    }
}
