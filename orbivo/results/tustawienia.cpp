#include "tustawienia.h"

TUstawienia::TUstawienia(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Ustawienia"));
    setWindowTitle(QStringLiteral("Ustawienia..."));
    resize(400, 360);
}
