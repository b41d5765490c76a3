#include "ta_ks.h"

TA_KS::TA_KS(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("A_KS"));
    setWindowTitle(QStringLiteral("Architektura Klient-Server"));
    resize(420, 360);
}
