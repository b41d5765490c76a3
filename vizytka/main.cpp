#include "authorcard.h"
#include "common/programstart.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramStart::prepare(app);
    QApplication::setApplicationName(QStringLiteral("Vizytka"));
    QApplication::setApplicationDisplayName(QStringLiteral("O autorze"));

    AuthorCard card;
    card.centreOnScreen();
    card.show();
    return app.exec();
}
