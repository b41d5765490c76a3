#include "system.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDate>
#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QOperatingSystemVersion>
#include <QStandardPaths>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace System {

void keepMemoryLean()
{
#ifdef __GLIBC__
    // glibc raises its threshold for mapping large blocks each time one is freed, up to 32 MB, so
    // after the first map or photograph closes the next ones come from the heap and stay there
    // as free but resident holes. A fixed threshold keeps every picture in its own mapping,
    // returned whole on free.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void busyCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void defaultCursor()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

PlatformInfo platform()
{
    PlatformInfo info;
#ifdef Q_OS_WIN
    const QOperatingSystemVersion v = QOperatingSystemVersion::current();
    info.id = 2;
    info.major = v.majorVersion();
    info.minor = v.minorVersion();
#endif
    return info;
}

int systemKind(const PlatformInfo &info)
{
    switch (info.id) {
    case 0: return 0;
    case 1: return 1;
    case 2: {
        const QString version = QString::asprintf("%d.%d", info.major, info.minor).left(3);
        return version == QLatin1String("5.1") ? 2 : 3;
    }
    default: return 2;
    }
}

QString shortDate()
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
}

QString localIPv4()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &a : info.addresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a.toString();
    }
    for (const QHostAddress &a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            return a.toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace System

namespace {
QString env(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
quint16 envPort(const char *name, quint16 fallback)
{
    bool ok = false;
    const uint v = qEnvironmentVariable(name).toUInt(&ok);
    return ok && v > 0 && v < 65536 ? static_cast<quint16>(v) : fallback;
}
} // namespace

namespace Config {
QString systemDir()
{
    QString fallback;
#ifdef Q_OS_WIN
    fallback = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows"));
#else
    fallback = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
               + QStringLiteral("/Orbivo");
#endif
    return QDir::fromNativeSeparators(env("ORBIVO_SYSTEM_DIR", fallback));
}
QString discoveryAddress() { return env("ORBIVO_DISCOVERY_ADDRESS", QStringLiteral("255.255.255.255")); }
quint16 discoveryPort() { return envPort("ORBIVO_DISCOVERY_PORT", 3000); }
quint16 passwordPort() { return envPort("ORBIVO_PASSWORD_PORT", 3001); }
quint16 serverPort() { return envPort("ORBIVO_SERVER_PORT", 3002); }
} // namespace Config

namespace Ascii {
QString upper(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return out;
}
bool equalsIgnoreCase(const QString &a, const QString &b)
{
    return upper(a) == upper(b);
}
} // namespace Ascii
