#include "writetoauthordialog.h"

#include "common/author.h"
#include "extras/mailto.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "extras/windowlook.h"

#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString WriteToAuthorDialog::ProblemSubject = QStringLiteral("Orbivo: Problem z testami...");

WriteToAuthorDialog::WriteToAuthorDialog(QWidget *parent) : QDialog(parent)
{
    WindowLook::fixedDialog(this, QStringLiteral("e_mail"), QStringLiteral("Napisz do autora"), 474, 277);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setFixedSize(48, 48);
    const QString envelope = QStringLiteral(":/img/ToolButton6.png");
    if (QFile::exists(envelope))
        picture->setPixmap(QIcon(envelope).pixmap(48, 48));

    subjectEdit = new QLineEdit(this);
    subjectEdit->setObjectName(QStringLiteral("temat"));
    bodyEdit = new QPlainTextEdit(this);
    bodyEdit->setObjectName(QStringLiteral("Memo1"));
    bodyEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    bodyEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bodyEdit->setTabChangesFocus(true);

    sendButton = new QPushButton(QStringLiteral("Wyślij"), this);
    sendButton->setObjectName(QStringLiteral("wyslij"));
    sendButton->setAutoDefault(false);
    cancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    cancelButton->setObjectName(QStringLiteral("Anuluj"));
    cancelButton->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(WindowLook::label(QStringLiteral("Temat listu"), this, QStringLiteral("Label1")), 0, 1);
    grid->addWidget(subjectEdit, 1, 1);
    grid->addWidget(WindowLook::label(QStringLiteral("Treść listu"), this, QStringLiteral("Label2")), 2, 1);
    grid->addWidget(bodyEdit, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sendButton);
    buttons->addWidget(cancelButton);
    grid->addLayout(buttons, 4, 1);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);

    connect(sendButton, &QPushButton::clicked, this, &WriteToAuthorDialog::send);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void WriteToAuthorDialog::prefillProblemReport(const QString &report)
{
    subjectEdit->setText(ProblemSubject);
    bodyEdit->appendPlainText(report);
}

QString WriteToAuthorDialog::mailtoAddress() const
{
    return Mailto::address(Author::Email.toString(), subjectEdit->text(), Mailto::lines(bodyEdit->toPlainText()));
}

void WriteToAuthorDialog::send()
{
    if (subjectEdit->text().isEmpty()) {
        Msg::plain(QStringLiteral("Przed wysłaniem, musisz wpisać temat wiadomości"));
        subjectEdit->setFocus();
        return;
    }
    if (Mailto::lines(bodyEdit->toPlainText()).isEmpty()) {
        Msg::plain(QStringLiteral("Przed wysłaniem, musisz wpisać treść wiadomości"));
        bodyEdit->setFocus();
        return;
    }
    if (!Shell::get().open(mailtoAddress())) {
        // The letter stays in the window, so nothing typed is lost.
        Msg::warning(QStringLiteral("Orbivo: Wiadomość"),
                     QStringLiteral("Nie udało się otworzyć programu pocztowego.\r\nMożesz wysłać list "
                                    "samodzielnie na adres: ")
                         + Author::Email.toString());
        return;
    }
    accept();
}

void WriteToAuthorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    sendButton->setFocus();
}

void WriteToAuthorDialog::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    bodyEdit->clear();
    subjectEdit->clear();
}
