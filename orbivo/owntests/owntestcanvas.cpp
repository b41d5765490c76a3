/*
 * Paints from the document and turns mouse and key input into document calls; the canvas stores no
 * marker data, just the selection and the drag in progress. During a drag the moving dot or box
 * lives in m_dragAt, and paintEvent() puts it in place of the stored position. The release hands
 * the final position to OwnTestDocument, whose changed() signal comes back here to trim the
 * selection, fit the widget to the picture and repaint. Marker numbers start at 1, so list lookups
 * subtract one and 0 means no marker.
 */
#include "owntestcanvas.h"

#include "owntests/owntestdocument.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

OwnTestCanvas::OwnTestCanvas(OwnTestDocument &document, QWidget *parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("mapa"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Mapa testu: kliknij, aby postawić znacznik"));
    // The selection must not outlive its marker: with marker 5 selected and four left after an
    // undo, 4 becomes selected; with none left, 0. Later lookups by m_selected - 1 rely on this.
    connect(&m_doc, &OwnTestDocument::changed, this, [this] {
        if (m_selected > m_doc.markerCount())
            setSelected(m_doc.markerCount());
        resize(sizeHint());
        update();
    });
}

QSize OwnTestCanvas::sizeHint() const
{
    const QSize s = m_doc.test().picture.size();
    return s.isEmpty() ? QSize(400, 300) : s;
}

// Returning early on an unchanged number stops the echo between canvas and marker list, which set
// each other's selection. The number itself is not checked against the marker count.
void OwnTestCanvas::setSelected(int marker)
{
    if (marker == m_selected)
        return;
    m_selected = marker;
    update();
    emit selectedChanged(marker);
}

int OwnTestCanvas::boxAt(const QPoint &p) const
{
    const auto &markers = m_doc.test().markers;
    // Backwards, because paintEvent() draws later markers over earlier ones: where two boxes
    // overlap, the one seen on top is found.
    for (int i = int(markers.size()) - 1; i >= 0; --i) {
        if (OwnTestRules::boxRect(markers.at(i).box).contains(p))
            return i + 1;
    }
    return 0;
}

int OwnTestCanvas::dotAt(const QPoint &p) const
{
    const auto &markers = m_doc.test().markers;
    for (int i = int(markers.size()) - 1; i >= 0; --i) {
        // Manhattan distance gives a diamond a little larger than the drawn dot of radius 5: an
        // offset of (5, 4) makes 9 and hits, (6, 4) makes 10 and misses.
        if ((markers.at(i).point - p).manhattanLength() <= 9)
            return i + 1;
    }
    return 0;
}

void OwnTestCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const OwnTest &t = m_doc.test();
    if (t.picture.isNull()) {
        p.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
        p.setPen(Qt::darkGray);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("Wybierz mapę programu albo obraz z pliku (JPG lub PNG)."));
        return;
    }
    p.drawImage(0, 0, t.picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont boxFont = font();
    boxFont.setBold(true);
    boxFont.setPixelSize(11);
    QFont numberFont = boxFont;
    numberFont.setPixelSize(12);
    for (int i = 0; i < t.markers.size(); ++i) {
        const int k = i + 1;
        // A copy, so the drag position can replace the stored one for this painting without
        // touching the document.
        OwnMarker m = t.markers.at(i);
        if (m_drag == Drag::Box && m_dragMarker == k)
            m.box = m_dragAt;
        if (m_drag == Drag::Dot && m_dragMarker == k)
            m.point = m_dragAt;
        const QRect box = OwnTestRules::boxRect(m.box);
        // The point of the box nearest to the dot: each coordinate is bounded by the box's edges.
        // A dot at x = 40 beside a box starting at x = 100 gets its leader to x = 100.
        const QPointF end(qBound(box.left(), m.point.x(), box.right()), qBound(box.top(), m.point.y(), box.bottom()));
        // The wide, pale line goes first, so the dark leader over it stands out on a dark map too.
        p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m.point), end);
        p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(m.point), end);
        p.setPen(QPen(Qt::white, 1.6));
        p.setBrush(QColor(0xd0, 0x1c, 0x1c));
        p.drawEllipse(QPointF(m.point), 5, 5);
        // The box as the test window shows it: blue, the name in navy bold.
        p.setPen(k == m_selected ? QPen(QColor(0xff, 0x8c, 0x00), 3) : QPen(QColor(0x20, 0x30, 0x60), 1));
        p.setBrush(QColor(0x00, 0x00, 0xff).lighter(170));
        p.drawRect(box);
        p.setFont(boxFont);
        p.setPen(QColor(0x00, 0x00, 0x80));
        const QString name = m.name.isEmpty() ? QStringLiteral("(bez nazwy)") : m.name;
        p.drawText(box.adjusted(3, 0, -3, 0), Qt::AlignCenter,
                   QFontMetrics(boxFont).elidedText(name, Qt::ElideRight, box.width() - 6));
        const int d = 19;
        // The number's circle sits left of the box if it fits: with the box at x = 22 it starts at
        // 22 - 19 - 2 = 1. Nearer the edge it goes to the right, held inside the canvas.
        const QRect g(box.left() >= d + 3 ? box.left() - d - 2 : qMin(box.right() + 3, width() - d),
                      box.top() + (box.height() - d) / 2, d, d);
        p.setPen(QPen(QColor(0x20, 0x30, 0x60), 1.4));
        p.setBrush(QColor(0xff, 0xf7, 0xc2));
        p.drawEllipse(g);
        p.setFont(numberFont);
        p.setPen(QColor(0x10, 0x18, 0x30));
        p.drawText(g, Qt::AlignCenter, QString::number(k));
    }
}

void OwnTestCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_doc.test().picture.isNull())
        return;
    const QPoint at = event->position().toPoint();
    m_moved = false;
    // Dots are tried before boxes, so a dot lying under a box can still be picked. Taking m_dragAt
    // from the marker keeps it in place until the first move.
    if (const int k = dotAt(at)) {
        m_drag = Drag::Dot;
        m_dragMarker = k;
        m_dragAt = m_doc.test().markers.at(k - 1).point;
        setSelected(k);
    } else if (const int b = boxAt(at)) {
        m_drag = Drag::Box;
        m_dragMarker = b;
        m_dragAt = m_doc.test().markers.at(b - 1).box;
        // Without this offset the box would jump its corner to the cursor. Taken at (130, 60) in a
        // box at (100, 50), it is (30, 10).
        m_grab = at - m_dragAt;
        setSelected(b);
    } else {
        m_drag = Drag::None;
        const int k = m_doc.addMarker(at);
        if (k > 0)
            setSelected(k);
        else if (m_doc.markerCount() >= OwnTestRules::MaxMarkers)
            emit selectedChanged(-1); // the editor tells the teacher that 17 is the limit
    }
}

void OwnTestCanvas::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Mouse tracking delivers moves with no button held too; those just choose the cursor.
    if (m_drag == Drag::None) {
        setCursor(dotAt(at) || boxAt(at) ? Qt::SizeAllCursor : Qt::CrossCursor);
        return;
    }
    const QSize size = m_doc.test().picture.size();
    if (m_drag == Drag::Box)
        m_dragAt = QPoint(qBound(0, at.x() - m_grab.x(), size.width() - OwnTestRules::BoxWidth),
                          qBound(0, at.y() - m_grab.y(), size.height() - OwnTestRules::BoxHeight));
    else
        m_dragAt = QPoint(qBound(0, at.x(), size.width() - 1), qBound(0, at.y(), size.height() - 1));
    m_moved = true;
    update();
}

void OwnTestCanvas::mouseReleaseEvent(QMouseEvent *)
{
    const Drag drag = m_drag;
    // Cleared before the document is called, so the repaint after changed() shows the stored
    // position. One call per drag makes one undo step, and a click without movement makes none.
    m_drag = Drag::None;
    if (!m_moved)
        return;
    if (drag == Drag::Box)
        m_doc.moveBox(m_dragMarker, m_dragAt);
    else if (drag == Drag::Dot)
        m_doc.movePoint(m_dragMarker, m_dragAt);
    update();
}

void OwnTestCanvas::keyPressEvent(QKeyEvent *event)
{
    if (m_selected > 0 && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)) {
        // The number stays selected if it still exists, so it then means the next marker: after
        // deleting 2 of 5, the former 3 is selected.
        m_doc.removeMarker(m_selected);
        return;
    }
    // The arrows move the selected box a pixel (ten with Shift), for those who do not drag.
    const int step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPoint d;
    switch (event->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // moveBox() holds the box inside the picture; each press that really moves it is an undo step
    // of its own.
    if (m_selected > 0)
        m_doc.moveBox(m_selected, m_doc.test().markers.at(m_selected - 1).box + d);
}
