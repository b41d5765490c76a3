#include "aboutwindow.h"

#include "extras/addresslink.h"
#include "common/author.h"
#include "platform/dialogs.h"
#include "platform/programdir.h"
#include "platform/shell.h"
#include "extras/windowlook.h"

#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {
const QColor Cream(255, 251, 240);
const QColor Navy(0, 0, 128);
const QColor Purple(128, 0, 128);
const QColor Teal(0, 128, 128);
const QColor LinkBlue(0, 0, 255);
const QColor LinkRed(255, 0, 0);

const char *const Description[] = {
    "Program sprawdzający wiedzę dzieci z zakresu geografii.",
    "Przeznaczony dla Szkół Podstawowych, Gimnazjum i LO",
    "Łatwy i przyjazny interfejs użytkownika.",
    "Posiada 640 zadań w 57 różnych testach geograficznych.",
    "System oceniania wyników. ",
    "W architekturze Klient-Server pracuje jako aplikacja KLIENTA",
};

// The product name drawn twice: navy, and purple over it 2 pixels left and 1 pixel lower.
class ProductName : public QWidget
{
public:
    explicit ProductName(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Label1"));
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(23);
        setFont(f);
        setFixedHeight(QFontMetrics(f).height() + 2);
        setAccessibleName(QStringLiteral("Orbivo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int base = QFontMetrics(font()).ascent() + 1;
        p.setPen(Navy);
        p.drawText(4, base, QStringLiteral("Orbivo"));
        p.setPen(Purple);
        p.drawText(2, base + 1, QStringLiteral("Orbivo"));
    }
};

QPixmap renderSvg(const QByteArray &svg, const QSize &size, qreal ratio)
{
    QPixmap pixmap(size * ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    if (renderer.isValid()) {
        QPainter p(&pixmap);
        renderer.render(&p);
    }
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QLabel *link(const QString &text, const QString &name, const QString &hint, QWidget *parent)
{
    QLabel *l = WindowLook::label(text, parent, name, LinkBlue);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(hint);
    return l;
}
} // namespace

AboutWindow::AboutWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("O_mnie"));
    setWindowTitle(QStringLiteral("O programie"));
    WindowLook::fill(this, Cream);
    resize(DesignedWidth, DesignedHeight);

    // The content keeps its designed size while the window grows in; the window shows what fits.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("Panel1"));
    content->setGeometry(0, 0, DesignedWidth, DesignedHeight);
    auto *frame = new QFrame(content);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setGeometry(content->rect());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(1);

    // Picture, name, signature and tagline; version and "KLIENT" on the right.
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *picture = new QLabel(content);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(48, 48);
    picture->setScaledContents(true);
    if (QFile::exists(QStringLiteral(":/img/orbivo.png")))
        picture->setPixmap(QPixmap(QStringLiteral(":/img/orbivo.png")));
    head->addWidget(picture, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(new ProductName(content));
    titles->addWidget(WindowLook::label(Author::Signature.toString(), content, QStringLiteral("Label2"), Teal));
    head->addLayout(titles, 1);
    auto *version = new QVBoxLayout;
    version->setSpacing(0);
    version->addWidget(WindowLook::label(QStringLiteral("Wersja: 2.4.547"), content, QStringLiteral("Label4"), Navy, true),
                       0, Qt::AlignRight);
    version->addWidget(WindowLook::label(QStringLiteral("KLIENT"), content, QStringLiteral("Label5"), Navy, true), 0,
                       Qt::AlignRight);
    version->addStretch(1);
    head->addLayout(version);
    column->addLayout(head);
    QLabel *tagline = WindowLook::label(Author::Tagline.toString(), content, QStringLiteral("Label6"));
    tagline->setFont(WindowLook::bold(font(), 16));
    column->addWidget(tagline);

    column->addSpacing(3);
    column->addWidget(WindowLook::rule(content));
    int n = 0;
    for (const char *line : Description)
        column->addWidget(WindowLook::label(QString::fromUtf8(line), content, QStringLiteral("Opis%1").arg(++n)));
    column->addWidget(WindowLook::rule(content));
    column->addWidget(WindowLook::label(Author::MapCredit.toString(), content, QStringLiteral("Label8")));
    column->addWidget(WindowLook::label(Author::BorderCredit.toString(), content, QStringLiteral("Label9")));
    column->addWidget(WindowLook::rule(content));

    // Addresses and telephones side by side.
    auto *groups = new QHBoxLayout;
    addresses = new QGroupBox(QStringLiteral(" Adresy "), content);
    addresses->setObjectName(QStringLiteral("GroupBox1"));
    auto *addressLines = new QVBoxLayout(addresses);
    addressLines->setContentsMargins(8, 2, 8, 4);
    addressLines->setSpacing(1);
    emailLink = link(Author::Email.toString(), QStringLiteral("Label7"), QStringLiteral("Kontakt z autorem"), addresses);
    webLink = link(QStringLiteral("Strona WWW"), QStringLiteral("Label16"), QStringLiteral("Wejdź na stronę WWW"), addresses);
    addressLines->addWidget(emailLink);
    addressLines->addWidget(webLink);
    auto *phones = new QGroupBox(QStringLiteral(" Telefony "), content);
    phones->setObjectName(QStringLiteral("GroupBox2"));
    auto *phoneLines = new QVBoxLayout(phones);
    phoneLines->setContentsMargins(8, 2, 8, 4);
    phoneLines->addWidget(WindowLook::label(QStringLiteral("tel. ") + Author::Telephone.toString(), phones,
                                            QStringLiteral("Label10")));
    phoneLines->addStretch(1);
    groups->addWidget(addresses, 1);
    groups->addWidget(phones, 1);
    column->addLayout(groups);

    // The author, the maker's notice, then the logo and "OK".
    column->addStretch(1);
    authorLabel = WindowLook::label(QStringLiteral("Autor: ") + Author::Name.toString(), content,
                                    QStringLiteral("Label3"), Navy);
    authorLabel->setCursor(Qt::WhatsThisCursor);
    authorLabel->setToolTip(QStringLiteral("Więcej o autorze..."));
    column->addWidget(authorLabel, 0, Qt::AlignLeft);
    column->addWidget(WindowLook::label(Author::Notice.toString(), content, QStringLiteral("Label11")));
    auto *foot = new QHBoxLayout;
    auto *logo = new QLabel(content);
    logo->setObjectName(QStringLiteral("Image2"));
    logo->setFixedSize(121, 41);
    logo->setPixmap(renderSvg(QByteArray(Author::LogoSvg), logo->size(), devicePixelRatioF()));
    foot->addWidget(logo, 0, Qt::AlignBottom);
    foot->addStretch(1);
    okButton = new QPushButton(QStringLiteral("OK"), content);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setFont(WindowLook::bold(font(), 16));
    okButton->setFixedSize(100, 36);
    foot->addWidget(okButton, 0, Qt::AlignBottom);
    column->addLayout(foot);

    for (QWidget *w : {static_cast<QWidget *>(authorLabel), static_cast<QWidget *>(emailLink),
                       static_cast<QWidget *>(webLink), static_cast<QWidget *>(addresses)})
        w->installEventFilter(this);
    connect(okButton, &QPushButton::clicked, this, &QWidget::hide);
}

void AboutWindow::setLinkHot(QLabel *link, bool hot)
{
    QPalette pal = link->palette();
    pal.setColor(QPalette::WindowText, hot ? LinkRed : LinkBlue);
    link->setPalette(pal);
}

// The author's name turns bold under the mouse; a link turns red and the other one blue.
bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        const bool in = type == QEvent::Enter;
        if (watched == authorLabel) {
            QFont f = authorLabel->font();
            f.setBold(in);
            authorLabel->setFont(f);
        } else if (watched == emailLink || watched == webLink) {
            setLinkHot(emailLink, in && watched == emailLink);
            setLinkHot(webLink, in && watched == webLink);
        } else if (watched == addresses && !in) {
            setLinkHot(emailLink, false);
            setLinkHot(webLink, false);
        }
    } else if (type == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == authorLabel)
            openAuthorCard();
        else if (watched == emailLink)
            writeEmail();
        else if (watched == webLink)
            openWebPage();
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutWindow::openAuthorCard()
{
    const QString program = Shell::executableName(QStringLiteral("Vizytka"));
    if (!ProgramDir::exists(program)) {
        Msg::plain(QStringLiteral("BŁĄD: Nie mogę odszukać programu O autorze na Twoin dysku"));
        return;
    }
    Shell::get().startProgram(ProgramDir::file(program));
    hide();
}

void AboutWindow::writeEmail()
{
    AddressLink::open(QStringLiteral("mailto:") + Author::Email.toString(), this);
}

void AboutWindow::openWebPage()
{
    AddressLink::open(Author::WebPage.toString(), this);
}
