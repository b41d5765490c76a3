#include "tkreator.h"

TKreator::TKreator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kreator"));
    setWindowTitle(QStringLiteral("Kreator testów"));
    resize(529, 464);
}
