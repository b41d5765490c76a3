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

signals:
    // Emitted once the drag has ended, so that what the drop starts runs outside the drag.
    void nameDropped(int marker, int slot);
    void doubleClicked(int marker);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool accepts(QDropEvent *event) const;

    int m_marker;
    QWidget *m_scope; // names are accepted from the slots inside this widget only
};

// Name slot ek: a name still to place; picked by a press, dragged onto a marker.
class NameSlot : public QLineEdit
{
    Q_OBJECT
public:
    NameSlot(int slot, QWidget *parent);
    int slot() const { return m_slot; }

signals:
    void pressed(int slot);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_slot;
    QPoint m_pressPos;
    bool m_pressed = false;
};

// The hint panel: shows the picked name; the pupil can drag it out of the way.
class HintPanel : public QLabel
{
    Q_OBJECT
public:
    explicit HintPanel(QWidget *parent);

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
// The bold fonts of the test window.
QFont boldFont(const QStringList &families, int pointSize, int pixelSize = 0);
// Fills a widget's background (and text colour when given).
void fill(QWidget *w, const QColor &background, const QColor &text = QColor());
} // namespace MarkerLook
