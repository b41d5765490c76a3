#include "passworddialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(QWidget *parent)
    : QDialog(parent), first(new QLineEdit(this)), second(new QLineEdit(this)), problem(new QLabel(this))
{
    setObjectName(QStringLiteral("HasloTrybuLokalnego"));
    setWindowTitle(QStringLiteral("Hasło trybu lokalnego"));
    for (QLineEdit *e : {first, second}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(64);
    }
    auto *note = new QLabel(QStringLiteral(
        "Uczeń bez tego hasła nie przełączy Orbivo z pracy w klasie na tryb lokalny.\n\n"
        "Uwaga: serwer wysyła to hasło jawnym tekstem każdemu komputerowi w sieci lokalnej, który "
        "o nie poprosi (tak konfiguruje się komputery uczniów). Nie używaj hasła, którego używasz "
        "gdzie indziej."), this);
    note->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: #b00000"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Hasło:"), first);
    form->addRow(QStringLiteral("Powtórz hasło:"), second);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Zapisz"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &PasswordDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString PasswordDialog::password() const
{
    return first->text();
}

void PasswordDialog::accept()
{
    if (first->text().isEmpty()) {
        problem->setText(QStringLiteral("Wpisz hasło."));
        first->setFocus();
        return;
    }
    if (first->text() != second->text()) {
        problem->setText(QStringLiteral("Hasła się różnią. Wpisz je ponownie."));
        second->clear();
        second->setFocus();
        return;
    }
    QDialog::accept();
}
