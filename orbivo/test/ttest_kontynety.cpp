#include "ttest_kontynety.h"

#include "shell/app.h"

#include <QCloseEvent>

TTest_kontynety::TTest_kontynety(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Test_kontynety"));
    setWindowTitle(QStringLiteral("Test geograficzny"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (laduj)
        laduj->close();
}

void TTest_kontynety::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (Form1)
        Form1->idleState();
}
