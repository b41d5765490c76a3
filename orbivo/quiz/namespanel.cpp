/*
 * Places its children by hand instead of using a Qt layout. The constructor makes the picture,
 * label, slots and result button, and setCommands adds the two command buttons. Resizing, a new
 * slot count or a change in either command then leads to layOut, which sets all positions. It
 * spaces the slots by m_count, puts the result button below them and stacks the visible command
 * buttons upward from there.
 */
#include "namespanel.h"

#include "quiz/markerwidgets.h"
#include "quiz/zoompolicy.h"

#include <QFile>
#include <QAction>
#include <QLabel>
#include <QToolButton>

using MarkerLook::boldFont;
using MarkerLook::fill;

NamesPanel::NamesPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    fill(this, Qt::white);
    // Created before its siblings so that Qt stacks it beneath them; layOut stretches it over the
    // whole panel.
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

    // Slots count from 1, so nameSlots[0] stays null and must not be dereferenced.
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

// Call this once with non-null actions: each call makes a new pair of buttons.
void NamesPanel::setCommands(QAction *answers, QAction *practice)
{
    const auto make = [this](QAction *action, const QString &name) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(20, 20));
        b->setFont(boldFont({}, 9));
        b->setStyleSheet(QStringLiteral("QToolButton { color: navy; background: #fff8d0; border: 1px solid #c0a000; "
                                        "border-radius: 3px; padding: 2px; }"));
        b->setFixedHeight(28);
        b->setVisible(action->isEnabled());
        // A button that appears or disappears changes the stack above the result button, so the
        // column is laid out again. Using b as context ends the connection when the button is
        // destroyed.
        connect(action, &QAction::changed, b, [this, b, action] {
            b->setVisible(action->isEnabled());
            layOut();
        });
        return b;
    };
    answersButton = make(answers, QStringLiteral("pokaz_poprawne"));
    practiceButton = make(practice, QStringLiteral("powtorz"));
    layOut();
}

// Recolours this slot alone, so the caller must also unmark the slot the keyboard left.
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
    // A panel 160 wide gives slots of 146; one 140 wide still gives the minimum, 136.
    const int slotWidth = qMax(136, width() - 14);
    for (int k = 1; k <= Slots; ++k) {
        const QString text = nameSlots[k]->text();
        nameSlots[k]->setGeometry(4, 16 + pitch * (k - 1), slotWidth, qMin(21, pitch - 1));
        nameSlots[k]->showName(text); // the type follows the slot's width
    }
    resultButton->setFixedWidth(slotWidth);
    // The button sits at the foot unless the slots reach lower. With 17 slots, a pitch of 22 and a
    // height of 500, the choice is between 392 and 471, so y is 471; visible commands then go to
    // 439 and 407.
    int y = qMax(16 + pitch * m_count + 2, height() - resultButton->height() - 4);
    resultButton->move(4, y);
    // The commands after the result stand above the result button.
    for (QToolButton *b : {practiceButton, answersButton}) {
        // isVisibleTo, unlike isVisible, also gives the right answer while the panel itself is not
        // yet shown.
        if (!b || !b->isVisibleTo(this))
            continue;
        b->setFixedWidth(slotWidth);
        y -= b->height() + 4;
        b->move(4, y);
        b->raise();
    }
}
