#pragma once
#include <QString>
#include <functional>

class QWidget;

// Small services of the operating system that the windows use.
namespace System {

// Busy (hourglass) cursor for the whole screen, and back to the default cursor.
void busyCursor();
void defaultCursor();

// Has the memory of large blocks (decoded pictures and maps) given back to the system when they
// are freed, so that opening and closing windows does not leave the program bigger. Call once,
// first thing in main().
void keepMemoryLean();

// The platform identifier of the running system: 0 (16-bit extension), 1 (Windows 9x),
// 2 (NT family) or -1 where the system reports none; with the NT family also the version.
struct PlatformInfo
{
    int id = -1;
    int major = 0;
    int minor = 0;
};
PlatformInfo platform();
// The system kind 0..3 that selects where the local-mode password file lives.
int systemKind(const PlatformInfo &info);

// Today's date in the system's short date format.
QString shortDate();

// The local IPv4 address: the first address the own host name resolves to; when it resolves
// to none, the first IPv4 address of an active interface; "127.0.0.1" as the last resort.
QString localIPv4();

} // namespace System

// Per-machine settings that tests and the classroom client need, read from the environment.
namespace Config {
// Folder of the local-mode password file on systems without a Windows folder.
QString systemDir();
QString discoveryAddress(); // ORBIVO_DISCOVERY_ADDRESS, default 255.255.255.255
quint16 discoveryPort();    // ORBIVO_DISCOVERY_PORT, default 3000
quint16 passwordPort();     // ORBIVO_PASSWORD_PORT, default 3001
quint16 serverPort();       // ORBIVO_SERVER_PORT, default 3002
} // namespace Config

// Letter-case helpers that touch only the ASCII letters a-z / A-Z; Polish letters keep their case.
namespace Ascii {
QString upper(const QString &text);
bool equalsIgnoreCase(const QString &a, const QString &b);
} // namespace Ascii
