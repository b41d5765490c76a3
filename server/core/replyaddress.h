#pragma once
// The server address that goes into the discovery reply: the one the asking computer can reach
// this server by.

#include <QHostAddress>
#include <QList>

struct LocalAddress
{
    QHostAddress ip;
    int prefixLength = 0;
};

// The IPv4 addresses of this computer's interfaces that are up.
QList<LocalAddress> localAddresses();

// In order: the address the server listens on, when it is one address; the address the datagram
// was sent to, when it is one of ours; our address on the sender's network; our first address
// that is not the loopback; "127.0.0.1".
QString replyAddress(const QHostAddress &bind, const QHostAddress &destination, const QHostAddress &sender,
                     const QList<LocalAddress> &locals);
