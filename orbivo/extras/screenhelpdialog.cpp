#include "screenhelpdialog.h"

#include "extras/screenresolutiondialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSvgRenderer>

namespace {
// Red arrows from each note to the place in the picture it names, drawn over the picture.
class NoteArrows : public QWidget
{
public:
    explicit NoteArrows(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(parent->rect());
    }
    QList<QPair<QPointF, QPointF>> arrows; // from, to

protected:
    void paintEvent(QPaintEvent *) override;
};

const QRect PictureArea(14, 12, 377, 450);
const QColor NoteColour(255, 0, 0);

// The notes: text, where the note stands, and the point of the picture it points at.
struct NotePlace
{
    const char *name;
    const char *text;
    QRect area;
    QPoint target;
};
const NotePlace Notes[] = {
    {"Label1", "Zakładka Ustawienia", QRect(420, 40, 170, 20), QPoint(321, 40)},
    {"Label2", "Rozdzielczość ekranu", QRect(420, 236, 170, 20), QPoint(178, 277)},
    {"Label3", "Poprawnie ustawiona", QRect(420, 306, 170, 20), QPoint(156, 312)},
};
} // namespace

ScreenHelpDialog::ScreenHelpDialog(QWidget *parent) : ButtonClosedDialog(parent)
{
    WindowLook::fixedDialog(this, QStringLiteral("Pomoc_ekran"), QStringLiteral("Pomoc_ekran"), 604, 487);
    WindowLook::fill(this, Qt::white);

    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(PictureArea);
    QPixmap pixmap(PictureArea.size() * devicePixelRatioF());
    pixmap.fill(Qt::white);
    QSvgRenderer svg(QStringLiteral(":/extras/ekran.svg"));
    if (svg.isValid()) {
        QPainter p(&pixmap);
        svg.render(&p);
    }
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    picture->setPixmap(pixmap);
    picture->setScaledContents(true);

    auto *arrows = new NoteArrows(this);
    for (const NotePlace &n : Notes) {
        QLabel *label = WindowLook::label(QString::fromUtf8(n.text), this, QString::fromUtf8(n.name), NoteColour, true);
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setGeometry(n.area);
        arrows->arrows.append({QPointF(n.area.left() - 4, n.area.center().y() + 0.5),
                               QPointF(PictureArea.topLeft() + n.target)});
    }
    arrows->raise();

    toolButton = new QPushButton(QStringLiteral("Pokaż narzędzie Ekran"), this);
    toolButton->setObjectName(QStringLiteral("Button1"));
    toolButton->setFont(WindowLook::bold(font()));
    toolButton->setAutoDefault(false);
    toolButton->setGeometry(410, 388, 180, 30);
    closeButton = new QPushButton(QStringLiteral("ZAMKNIJ"), this);
    closeButton->setObjectName(QStringLiteral("Button2"));
    closeButton->setFont(WindowLook::bold(font(), 16));
    closeButton->setGeometry(410, 424, 180, 38);
    closeButton->setDefault(true);

    connect(toolButton, &QPushButton::clicked, this, &openDisplaySettings);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void NoteArrows::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(NoteColour, 2));
    p.setBrush(NoteColour);
    for (const auto &[from, to] : arrows) {
        p.drawLine(from, to);
        const QLineF shaft(to, from);
        QLineF a = shaft;
        a.setLength(10);
        QLineF b = a;
        a.setAngle(shaft.angle() + 25);
        b.setAngle(shaft.angle() - 25);
        p.drawPolygon(QPolygonF({to, a.p2(), b.p2()}));
    }
}
