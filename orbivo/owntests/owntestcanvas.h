#pragma once
// The map of the own-test editor: the picture at its natural size with each marker's place (a
// red dot), its leader and its box drawn as the test window shows it. A click on the free map
// places a new marker there; a marker's dot or box is picked and dragged; the document hears of
// each finished gesture.

#include <QWidget>

class OwnTestDocument;

class OwnTestCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit OwnTestCanvas(OwnTestDocument &document, QWidget *parent = nullptr);

    int selected() const { return m_selected; }
    void setSelected(int marker);
    QSize sizeHint() const override;

    // What lies under a point of the canvas: the marker number whose box (or dot) it is, 0 none.
    int boxAt(const QPoint &p) const;
    int dotAt(const QPoint &p) const;

signals:
    void selectedChanged(int marker);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum class Drag { None, Box, Dot };
    OwnTestDocument &m_doc;
    int m_selected = 0;
    Drag m_drag = Drag::None;
    int m_dragMarker = 0;
    QPoint m_grab;      // where in the box the drag took it
    QPoint m_dragAt;    // the box's or dot's position while dragging
    bool m_moved = false;
};
