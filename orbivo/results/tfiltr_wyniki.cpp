/*
 * Gives the dialog its object name, title and starting size.
 */
#include "tfiltr_wyniki.h"

TFiltr_wyniki::TFiltr_wyniki(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Filtr_wyniki"));
    setWindowTitle(QStringLiteral("Filtruj wyniki... "));
    resize(400, 300);
}
