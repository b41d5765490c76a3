#include "namespanel.h"

#include "quiz/markerwidgets.h"
#include "quiz/zoompolicy.h"

#include <QFile>
#include <QLabel>
#include <QToolButton>

using MarkerLook::boldFont;
using MarkerLook::fill;

NamesPanel::NamesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    fill(this, Qt::white);
    columnImage = new QLabel(this);
    columnImage->setObjectName(QStringLiteral("Image2"));
    columnImage->setScaledContents(true);
    if (QFile::exists(QStringLiteral(":/img/kolumna.png")))
        columnImage->setPixmap(QPixmap(QStringLiteral(":/img/kolumna.png")));

    label = new QLabel(QStringLiteral("Dostępne nazwy"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(boldFont({}, 8));
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

    for (int k = 1; k <= Slots; ++k) {
        nameSlots[k] = new NameSlot(k, this);
        nameSlots[k]->hide();
    }

    resultButton = new QToolButton(this);
    resultButton->setObjectName(QStringLiteral("SpeedButton1"));
    resultButton->setText(QStringLiteral("Wynik testu"));
    resultButton->setToolTip(QStringLiteral("Wynik Twojego testu"));
    resultButton->setAutoRaise(true);
    if (QFile::exists(QStringLiteral(":/img/wynik_button.png")))
        resultButton->setIcon(QIcon(QStringLiteral(":/img/wynik_button.png")));
    resultButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    resultButton->setFont(boldFont({}, 8));
    resultButton->setStyleSheet(QStringLiteral("QToolButton { color: white; } QToolButton:disabled { color: #9fb3c8; }"));
    resultButton->setFixedSize(136, 25);
}

void NamesPanel::setSlotFocused(int slot, bool focused)
{
    if (slot < 1 || slot > Slots)
        return;
    if (focused)
        fill(nameSlots[slot], QColor(255, 255, 0), QColor(0, 0, 128));
    else
        fill(nameSlots[slot], QColor(0, 0, 128), QColor(255, 255, 0));
}

void NamesPanel::setSlotCount(int count)
{
    m_count = qBound(1, count, int(Slots));
    layOut();
}

void NamesPanel::setStudy(bool study)
{
    resultButton->setVisible(!study);
    label->setText(study ? QStringLiteral("Nazwy i numery pól") : QStringLiteral("Dostępne nazwy"));
}

void NamesPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void NamesPanel::layOut()
{
    columnImage->setGeometry(rect());
    label->setGeometry(0, 0, width(), 16);
    const int pitch = ZoomPolicy::slotPitch(height(), m_count);
    const int slotWidth = qMax(136, width() - 14);
    for (int k = 1; k <= Slots; ++k) {
        const QString text = nameSlots[k]->text();
        nameSlots[k]->setGeometry(4, 16 + pitch * (k - 1), slotWidth, qMin(21, pitch - 1));
        nameSlots[k]->showName(text); // the type follows the slot's width
    }
    resultButton->setFixedWidth(slotWidth);
    resultButton->move(4, qMax(16 + pitch * m_count + 2, height() - resultButton->height() - 4));
}
