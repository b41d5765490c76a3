#include "tkomunikat_test.h"

TKomunikat_test::TKomunikat_test(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Komunikat_test"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    resize(536, 148);
}
