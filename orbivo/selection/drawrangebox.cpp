#include "drawrangebox.h"

#include "platform/dialogs.h"
#include "platform/system.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

DrawRangeBox::DrawRangeBox(const QString &caption, TestDraw &draw, QWidget *parent)
    : QGroupBox(caption, parent), m_draw(draw)
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto *row = new QHBoxLayout(this);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *group = new QButtonGroup(this);
    for (const AllTests::RangeButton &b : AllTests::rangeButtons()) {
        auto *radio = new QRadioButton(b.caption, this);
        radio->setObjectName(b.name);
        group->addButton(radio);
        column->addWidget(radio);
        m_buttons << radio;
        const AllTests::Range range = b.range;
        connect(radio, &QRadioButton::clicked, this, [this, range] { choose(range); });
    }
    column->addStretch(1);
    m_buttons.first()->setChecked(true);
    row->addLayout(column);

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    list->setFrameShape(QFrame::NoFrame);
    // Every click toggles one entry, so any number of tests can be selected.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWordWrap(true);
    list->hide();
    // Keeps the place of the hidden list, so the buttons do not move when it shows.
    QSizePolicy policy = list->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    list->setSizePolicy(policy);
    row->addWidget(list, 1);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        QSet<int> indexes;
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->isSelected())
                indexes.insert(i);
        }
        m_draw.setSelected(indexes);
    });
}

QRadioButton *DrawRangeBox::button(AllTests::Range range) const
{
    const QList<AllTests::RangeButton> table = AllTests::rangeButtons();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).range == range)
            return m_buttons.at(i);
    }
    return nullptr;
}

void DrawRangeBox::choose(AllTests::Range range)
{
    const bool all = range == AllTests::Range::All || AllTests::isChosen(range);
    if (all)
        System::busyCursor();
    list->hide();
    list->clear();
    m_draw.setRange(range);
    if (AllTests::isChosen(range)) {
        list->addItems(m_draw.pool());
        list->show();
    }
    if (all)
        System::defaultCursor();
    emit rangeChosen();
}

TestDraw::Result DrawRangeBox::drawWithWarning()
{
    System::busyCursor();
    const TestDraw::Result result = m_draw.draw();
    System::defaultCursor();
    if (result == TestDraw::Result::NothingSelected)
        Msg::info(QStringLiteral("Zacznij losować"), QStringLiteral("NIe zaznaczono na liście żadnego testu"));
    return result;
}
