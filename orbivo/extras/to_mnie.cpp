#include "to_mnie.h"

TO_mnie::TO_mnie(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("O_mnie"));
    setWindowTitle(QStringLiteral("O programie"));
    resize(440, 405);
}
