#pragma once
// The widgets a pupil works with in the test window: the numbered marker boxes on the map, the
// name slots of the names column and the hint panel showing the picked name.

#include <QLabel>
#include <QLineEdit>

// Marker box pk (129 x 25): shows the name placed on it and accepts names dragged from the name
// slots of the same window.
class MarkerBox : public QLabel
{
    Q_OBJECT
public:
    MarkerBox(int marker, QWidget *scope, QWidget *parent);
    int marker() const { return m_marker; }

    // Drawn at a scale of the designed size (the map fitted to the window).
    void setScale(double scale);
    // The right name shown for this box after the result (empty: none); the map panel shows
    // it on a label under the box.
    void setCorrection(const QString &name);
    QString correction() const { return m_correction; }
    // The mark drawn before the text after judging: "✓" right, "✗" wrong (empty: none).
    void setMark(const QString &mark);
    QString mark() const { return m_mark; }

signals:
    // A left click (the study mode points at the marker with it).
    void clicked(int marker);
    // Emitted once the drag has ended, so that what the drop starts runs outside the drag.
    void nameDropped(int marker, int slot);
    void doubleClicked(int marker);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool accepts(QDropEvent *event) const;
    QString m_mark;

    int m_marker;
    QWidget *m_scope; // names are accepted from the slots inside this widget only
    QString m_correction;
};

// The map under the marker boxes: reports a name dragged over it, so that the map can scroll
// when the pointer nears the edge of the visible area.
class MapCanvas : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

signals:
    void nameDraggedTo(const QPoint &position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
};

// Name slot ek: a name still to place; picked by a press, carried onto a marker with the left
// button held. The carrying is the window's own (no system drag), so that the map can be zoomed
// (Ctrl and the wheel, Ctrl++/Ctrl+-) and panned (right button) while a name is carried.
class NameSlot : public QLineEdit
{
    Q_OBJECT
public:
    NameSlot(int slot, QWidget *parent);
    int slot() const { return m_slot; }
    // Shows a name whole from its first letter: a name too long for the slot is drawn smaller.
    void showName(const QString &name);

    bool carrying() const { return m_carrying; }

signals:
    void pressed(int slot);
    // The name is carried to a point of the screen, and let go there.
    void carriedTo(int slot, const QPoint &globalPosition);
    void carriedDropped(int slot, const QPoint &globalPosition);
    // While carrying, the right button held moves the map by this much.
    void panRequested(const QPoint &delta);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_slot;
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_carrying = false;
    QPoint m_panFrom; // global, while the right button pans during a carry
    QLabel *m_carried = nullptr; // the name following the pointer
};

// The hint panel: shows the picked name; the pupil can drag it out of the way.
class HintPanel : public QLabel
{
    Q_OBJECT
public:
    explicit HintPanel(QWidget *parent);
    // Drawn at a scale of the designed height and type size.
    void setScale(double scale);

signals:
    void grabbed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_grab;
    bool m_moving = false;
};

namespace MarkerLook {
// The format of the name slots' drag data: the slot number.
const QString &slotMimeType();
// The bold fonts of the test window.
QFont boldFont(const QStringList &families, int pointSize, int pixelSize = 0);
// Fills a widget's background (and text colour when given).
void fill(QWidget *w, const QColor &background, const QColor &text = QColor());
} // namespace MarkerLook
