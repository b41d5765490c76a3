#include "tlink_server.h"

TLink_Server::TLink_Server(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Link_Server"));
    setWindowTitle(QStringLiteral("Połączenie do Serwera..."));
    resize(360, 200);
}
