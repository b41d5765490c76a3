/*
 * Fills one list with the catalogue's tests, then its series, then the teacher's own tests, and
 * keeps the meaning of each row in the row itself. A catalogue row carries its server code under
 * Qt::UserRole; an own test carries code 0 there and its title under the next role. code() and
 * ownTitle() read the current row back, so the order or the wording of the rows can change without
 * touching them.
 */
#include "testorderdialog.h"

#include "core/owntestorder.h"
#include "quiz/catalogue.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TestOrderDialog::TestOrderDialog(QWidget *parent) : QDialog(parent), list(new QListWidget(this))
{
    setObjectName(QStringLiteral("ZlecenieTestu"));
    setWindowTitle(QStringLiteral("Zleć test"));
    list->setObjectName(QStringLiteral("ListaTestow"));
    const auto add = [this](int code, const QString &title) {
        auto *item = new QListWidgetItem(QStringLiteral("%1   %2").arg(QString::number(code), title), list);
        item->setData(Qt::UserRole, code);
    };
    for (const TestEntry &e : Catalogue::tests())
        add(e.code, e.titleText());
    for (const SeriesMenuEntry &s : Catalogue::series())
        add(s.code, QStringLiteral("Seria: ") + QString::fromUtf8(s.noticeTitle));
    for (const QString &title : ownTestTitles()) {
        auto *item = new QListWidgetItem(QStringLiteral("Własny test: ") + title, list);
        // The title gets a role of its own because the row's text has a prefix in front of it.
        item->setData(Qt::UserRole, 0);
        item->setData(Qt::UserRole + 1, title);
    }
    // Needs the rows to be in place already. With an empty list no row becomes current, and the
    // getters give 0 and an empty string.
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Zleć"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Test, który uczniowie rozpoczną (kod serwera i tytuł):"), this));
    layout->addWidget(list);
    layout->addWidget(buttons);
    resize(460, 520);
}

int TestOrderDialog::code() const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Catalogue rows never set this role, and an unset one reads as an empty string.
QString TestOrderDialog::ownTitle() const
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole + 1).toString() : QString();
}
