#include "testfilechecker.h"

#include "selection/alltests.h"
#include "platform/system.h"
#include "selection/testfilecheck.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TestFileChecker::Subject = QStringLiteral("Orbivo: Problem z testami...");

TestFileChecker::TestFileChecker(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("T_wszystkie_spr"));
    setWindowTitle(QStringLiteral("Sprawdź czy masz wszystkie testy"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(DesignedWidth, DesignedHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    list->setFixedHeight(DesignedHeight - 60);
    layout->addWidget(list);
    for (const AllTests::Row &row : AllTests::singleTests())
        list->addItem(row.titleText());

    auto *buttons = new QHBoxLayout;
    checkButton = new QPushButton(QStringLiteral("Sprawdź..."), this);
    checkButton->setObjectName(QStringLiteral("Sprawdz2"));
    checkButton->setToolTip(QStringLiteral("Sprawdź wszystkie testy"));
    writeButton = new QPushButton(QStringLiteral("Napisz o problemie do autora"), this);
    writeButton->setObjectName(QStringLiteral("Napisz"));
    writeButton->setToolTip(QStringLiteral("Napisz do autora o brakujących testach"));
    writeButton->setEnabled(false);
    closeButton = new QPushButton(QStringLiteral("Zamknij"), this);
    closeButton->setObjectName(QStringLiteral("Zamknij"));
    closeButton->setToolTip(QStringLiteral("Zamknij okno"));
    for (QPushButton *b : {checkButton, writeButton, closeButton})
        b->setAutoDefault(false);
    checkButton->setDefault(true);
    buttons->addWidget(checkButton);
    buttons->addWidget(writeButton, 1);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    layout->addStretch(1);
    // Below the buttons, out of view until the first check enlarges the dialog.
    report = new QPlainTextEdit(this);
    report->setObjectName(QStringLiteral("Memo1"));
    report->setReadOnly(true);
    report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    report->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QMargins m = layout->contentsMargins();
    report->setGeometry(m.left(), DesignedHeight, DesignedWidth - m.left() - m.right(),
                        EnlargedHeight - DesignedHeight - m.bottom());

    connect(checkButton, &QPushButton::clicked, this, &TestFileChecker::check);
    connect(writeButton, &QPushButton::clicked, this, &TestFileChecker::writeToAuthor);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TestFileChecker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    System::defaultCursor();
}

void TestFileChecker::check()
{
    report->clear();
    setFixedSize(DesignedWidth, EnlargedHeight);
    System::busyCursor();
    const QStringList lines = TestFileCheck::missingFileLines() + TestFileCheck::damagedOwnTestLines();
    QPalette pal = report->palette();
    if (lines.isEmpty()) {
        pal.setColor(QPalette::Text, Qt::darkGreen);
        report->setPalette(pal);
        report->setPlainText(TestFileCheck::AllPresent);
    } else {
        pal.setColor(QPalette::Text, Qt::red);
        report->setPalette(pal);
        report->setPlainText(lines.join(QLatin1Char('\n')));
        writeButton->setEnabled(true);
    }
    System::defaultCursor();
}

void TestFileChecker::writeToAuthor()
{
    emit writeToAuthorRequested(Subject, report->toPlainText());
}
