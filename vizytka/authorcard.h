#pragma once
#include <QPoint>
#include <QWidget>

#include <array>

class LinkLabel;
class QMenu;
class QMouseEvent;
class QUrl;

// The about-the-author window: a borderless business card shaped to its panels and their
// shadows, moved by its title bar or its card with the left button, with the author's two
// e-mail links and web link.
class AuthorCard : public QWidget
{
    Q_OBJECT
public:
    explicit AuthorCard(QWidget *parent = nullptr);

    static constexpr int ClientWidth = 485;
    static constexpr int ClientHeight = 381;

    // The union of the rectangles of the visible direct children: the window's shape.
    QRegion panelsRegion() const;
    void centreOnScreen();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitleBar();
    void buildCloseButton();
    void buildCard();
    void updateShape();
    // Turns link red and the others blue; nullptr turns all of them blue.
    void highlight(const LinkLabel *link);
    void follow(LinkLabel *link, const QUrl &url);
    bool startMove(const QMouseEvent *press);
    bool handleMove(QObject *watched, QEvent *event);

    QWidget *m_titleBar = nullptr;
    QWidget *m_card = nullptr;
    QWidget *m_linksGroup = nullptr;
    QMenu *m_cardMenu = nullptr;
    std::array<LinkLabel *, 3> m_links{};
    // Moving by hand, where the system does not move the window itself.
    bool m_dragging = false;
    QPoint m_dragOffset;
};
