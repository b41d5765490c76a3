#include "testwizard.h"

TestWizard::TestWizard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Kreator"));
    setWindowTitle(QStringLiteral("Kreator testów"));
    resize(529, 464);
}
