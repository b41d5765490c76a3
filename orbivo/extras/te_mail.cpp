#include "te_mail.h"

Te_mail::Te_mail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("e_mail"));
    setWindowTitle(QStringLiteral("Napisz do autora"));
    resize(474, 277);
}
