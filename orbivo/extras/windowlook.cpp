#include "windowlook.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace WindowLook {

void fixedDialog(QWidget *window, const QString &objectName, const QString &caption, int width, int height)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(width, height);
}

void fill(QWidget *widget, const QColor &background)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, background);
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

QFont bold(const QFont &base, int pixelSize)
{
    QFont f = base;
    f.setBold(true);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    return f;
}

QLabel *label(const QString &text, QWidget *parent, const QString &objectName, const QColor &colour, bool isBold)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    if (isBold)
        l->setFont(bold(l->font()));
    return l;
}

QWidget *rule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace WindowLook

void ButtonClosedDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
