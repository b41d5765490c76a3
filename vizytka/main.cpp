#include "authorcard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vizytka"));
    QApplication::setApplicationDisplayName(QStringLiteral("O autorze"));

    AuthorCard card;
    card.centreOnScreen();
    card.show();
    return app.exec();
}
