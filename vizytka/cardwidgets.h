#pragma once
#include <QColor>
#include <QLabel>
#include <QSvgRenderer>
#include <QWidget>

// A panel drawn the classic way: an outer bevel, a border of the panel's colour, an inner bevel.
// Its contents margins are the width of all three, so a child filling contentsRect() sits
// inside them.
class BevelPanel : public QWidget
{
    Q_OBJECT
public:
    enum class Bevel { None, Raised, Lowered };
    BevelPanel(const QColor &colour, Bevel outer, Bevel inner, int borderWidth, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
    Bevel m_outer;
    Bevel m_inner;
    int m_borderWidth;
};

// A link of the card: blue and underlined with a hand cursor, red while highlighted. A left
// click (press and release on the link) emits clicked().
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    LinkLabel(const QString &text, const QString &hint, QWidget *parent);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Taken here, so that a move over the link does not reach the area around it.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool m_highlighted = false;
    bool m_pressed = false;
};

// A picture drawn from SVG source, stretched to the widget's size.
class SvgPicture : public QWidget
{
    Q_OBJECT
public:
    SvgPicture(const QByteArray &svg, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
};
