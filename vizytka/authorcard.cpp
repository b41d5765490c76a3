#include "authorcard.h"

#include "cardwidgets.h"
#include "urlopener.h"

#include "common/addresswindow.h"
#include "common/author.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace {
const QColor Aqua(0, 255, 255);
const QColor ButtonFace(212, 208, 200);
const QColor ActiveCaption(10, 36, 106);
const QColor FirmColour(0, 0, 128);

QFont pixelFont(const QFont &base, int pixelSize, bool bold)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

QLabel *addLine(QWidget *parent, QStringView text, const QRect &geometry, bool bold = false,
                Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text.toString(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment);
    if (bold)
        label->setFont(pixelFont(label->font(), label->font().pixelSize(), true));
    label->setGeometry(geometry);
    return label;
}

QWidget *addShadow(QWidget *window, const char *name, const QRect &geometry)
{
    auto *shadow = new BevelPanel(Aqua, BevelPanel::Bevel::None, BevelPanel::Bevel::None, 0, window);
    shadow->setObjectName(QLatin1String(name));
    shadow->setGeometry(geometry);
    return shadow;
}
} // namespace

AuthorCard::AuthorCard(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("O autorze"));
    setFixedSize(ClientWidth, ClientHeight);
    setFont(pixelFont(font(), 12, false));
    // The links' hints show even while another program has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);

    // The shadows first, so that the panels lie over them.
    addShadow(this, "Panel4_S", QRect(13, 12, 428, 24));
    addShadow(this, "Panel2_S", QRect(448, 12, 30, 24));
    addShadow(this, "Panel1_S", QRect(11, 61, 470, 316));
    buildTitleBar();
    buildCloseButton();
    buildCard();
    updateShape();
}

void AuthorCard::buildTitleBar()
{
    auto *frame = new BevelPanel(ButtonFace, BevelPanel::Bevel::Raised, BevelPanel::Bevel::None, 2,
                                 this);
    frame->setObjectName(QStringLiteral("Panel4"));
    frame->setGeometry(1, 7, 432, 26);

    auto *title = new QLabel(windowTitle(), frame);
    title->setObjectName(QStringLiteral("Panel3"));
    title->setGeometry(frame->contentsRect());
    title->setFont(pixelFont(font(), 13, true));
    title->setIndent(4);
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, ActiveCaption);
    pal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(pal);
    title->installEventFilter(this);
    m_titleBar = title;
}

void AuthorCard::buildCloseButton()
{
    auto *frame = new BevelPanel(ButtonFace, BevelPanel::Bevel::Raised, BevelPanel::Bevel::None, 2,
                                 this);
    frame->setObjectName(QStringLiteral("Panel2"));
    frame->setGeometry(446, 8, 25, 22);

    auto *button = new QToolButton(frame);
    button->setObjectName(QStringLiteral("Zamknij"));
    button->setText(QStringLiteral("X"));
    button->setToolTip(QStringLiteral("Zamknij"));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(pixelFont(font(), 16, true));
    setTextColour(button, QPalette::ButtonText, Qt::blue);
    button->setGeometry(frame->contentsRect());
    connect(button, &QToolButton::clicked, this, &QWidget::close);
}

void AuthorCard::buildCard()
{
    auto *card = new BevelPanel(Qt::white, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered, 0,
                                this);
    card->setObjectName(QStringLiteral("Panel1"));
    card->setGeometry(5, 55, 468, 314);
    card->setMouseTracking(true);
    card->installEventFilter(this);
    m_card = card;

    m_cardMenu = new QMenu(this);
    m_cardMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *closeItem = m_cardMenu->addAction(QStringLiteral("Zamknij"));
    closeItem->setObjectName(QStringLiteral("Zamknij1"));
    connect(closeItem, &QAction::triggered, this, &QWidget::close);
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(card, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_cardMenu->popup(m_card->mapToGlobal(pos)); });

    // The profile.
    const int left = 16;
    const int width = card->width() - 2 * left;
    QLabel *name = addLine(card, Author::Name, QRect(left, 12, width, 18));
    name->setFont(pixelFont(font(), 13, true));
    const QStringView lines[] = {Author::Studies, Author::Specialisations, Author::Interests,
                                 Author::Residence};
    int top = 36;
    for (QStringView line : lines) {
        addLine(card, line, QRect(left, top, width, 17));
        top += 18;
    }
    QLabel *firm = addLine(card, Author::Firm, QRect(left, top + 6, width, 18), true,
                           Qt::AlignCenter);
    setTextColour(firm, QPalette::WindowText, FirmColour);

    auto *rule = new QFrame(card);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(12, 136, card->width() - 24, 2);

    // The links.
    auto *links = new QGroupBox(QStringLiteral("Adresy e-mail"), card);
    links->setObjectName(QStringLiteral("GroupBox1"));
    links->setGeometry(12, 146, 262, 96);
    links->setMouseTracking(true);
    links->installEventFilter(this);
    m_linksGroup = links;
    struct LinkEntry
    {
        const char *name;
        QString text;
        const char *hint;
        QUrl url;
    };
    const QString email = Author::Email.toString();
    const QString secondEmail = Author::SecondEmail.toString();
    const QString webPage = Author::WebPage.toString();
    const QString mailto = QStringLiteral("mailto:");
    const LinkEntry entries[] = {
        {"Label6", email, "Kontakt z autorem", QUrl(mailto + email)},
        {"Label7", secondEmail, "Kontakt z zespołem projektu", QUrl(mailto + secondEmail)},
        {"Label14", QStringLiteral("Odwiedź stronę WWW"), "Wejdź na stronę WWW", QUrl(webPage)},
    };
    for (size_t i = 0; i < m_links.size(); ++i) {
        const LinkEntry &entry = entries[i];
        auto *link = new LinkLabel(entry.text, QString::fromUtf8(entry.hint), links);
        link->setObjectName(QLatin1String(entry.name));
        link->move(14, 24 + int(i) * 22);
        link->adjustSize();
        link->installEventFilter(this);
        connect(link, &LinkLabel::clicked, this,
                [this, link, url = entry.url] { follow(link, url); });
        m_links[i] = link;
    }

    auto *phone = new QGroupBox(QStringLiteral("Telefon"), card);
    phone->setObjectName(QStringLiteral("GroupBox2"));
    phone->setGeometry(12, 250, 262, 50);
    addLine(phone, Author::Telephone, QRect(14, 24, 234, 17));

    auto *logo = new SvgPicture(QByteArray(Author::LogoSvg), card);
    logo->setObjectName(QStringLiteral("Image1"));
    logo->setGeometry(294, 200, 153, 49);
}

QRegion AuthorCard::panelsRegion() const
{
    QRegion region;
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children) {
        // Menus and message boxes owned by the window are windows of their own.
        if (!child->isWindow() && child->isVisibleTo(this))
            region += child->geometry();
    }
    return region;
}

void AuthorCard::updateShape()
{
    setMask(panelsRegion());
}

void AuthorCard::centreOnScreen()
{
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

bool AuthorCard::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        updateShape();
    return QWidget::event(event);
}

void AuthorCard::highlight(const LinkLabel *link)
{
    for (LinkLabel *each : m_links)
        each->setHighlighted(each == link);
}

void AuthorCard::follow(LinkLabel *link, const QUrl &url)
{
    highlight(link);
    if (UrlOpener::get().open(url))
        return;
    // No program for the address: it is shown to be copied.
    AddressWindow::show(url.toString(), this);
}

bool AuthorCard::startMove(const QMouseEvent *press)
{
    if (press->button() != Qt::LeftButton)
        return false;
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return true;
    m_dragging = true;
    m_dragOffset = press->globalPosition().toPoint() - pos();
    return true;
}

bool AuthorCard::handleMove(QObject *watched, QEvent *event)
{
    if (watched != m_titleBar && watched != m_card)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return startMove(mouse);
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        if (mouse->buttons() & Qt::LeftButton)
            move(mouse->globalPosition().toPoint() - m_dragOffset);
        else
            m_dragging = false;
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging || mouse->button() != Qt::LeftButton)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

bool AuthorCard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseMove
         || type == QEvent::MouseButtonRelease)
        && handleMove(watched, event))
        return true;

    for (LinkLabel *link : m_links) {
        if (watched != link)
            continue;
        if (type == QEvent::Enter || type == QEvent::MouseMove)
            highlight(link);
        else if (type == QEvent::Leave)
            highlight(nullptr);
        return false;
    }
    // The free areas of the card and of the links' group; moves over the card's other
    // contents come up to the card.
    if (type == QEvent::MouseMove && (watched == m_card || watched == m_linksGroup))
        highlight(nullptr);
    return false;
}
