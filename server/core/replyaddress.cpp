#include "replyaddress.h"

#include <QNetworkInterface>

namespace {
QHostAddress ipv4(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : QHostAddress();
}
} // namespace

QList<LocalAddress> localAddresses()
{
    QList<LocalAddress> out;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append({e.ip(), e.prefixLength()});
        }
    }
    return out;
}

QString replyAddress(const QHostAddress &bind, const QHostAddress &destination, const QHostAddress &sender,
                     const QList<LocalAddress> &locals)
{
    const QHostAddress bound = ipv4(bind);
    if (!bound.isNull() && bound != QHostAddress(QHostAddress::AnyIPv4))
        return bound.toString();
    const QHostAddress to = ipv4(destination);
    for (const LocalAddress &l : locals) {
        if (!to.isNull() && l.ip == to)
            return to.toString();
    }
    const QHostAddress from = ipv4(sender);
    for (const LocalAddress &l : locals) {
        if (!from.isNull() && from.isInSubnet(l.ip, l.prefixLength))
            return l.ip.toString();
    }
    for (const LocalAddress &l : locals) {
        if (!l.ip.isLoopback())
            return l.ip.toString();
    }
    return QStringLiteral("127.0.0.1");
}
