#pragma once
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// The display mode of the screen and the system's own display settings tool. Tests install a
// recording double, so no test ever changes the real display or starts a settings program.
class ScreenMode
{
public:
    enum class Switch {
        Done,        // the display now runs at the size asked for
        NoSuchMode,  // the monitor offers no mode of that size
        Refused,     // the system refused the change
        NotPossible, // this system gives programs no way to change the display mode
    };

    virtual ~ScreenMode() = default;
    // Switches the display the program runs on to the size given for this session only: the
    // system's stored settings stay as they are, colour depth and refresh rate are left alone.
    virtual Switch switchTo(const QSize &size) = 0;
    // Starts the system's display settings tool without waiting; false when there is none.
    virtual bool openSettingsTool() = 0;

    static ScreenMode &get();
    // Installs another implementation (tests); returns the previous one. nullptr restores the
    // real one.
    static ScreenMode *install(ScreenMode *screenMode);
};

// The display settings programs of the common Linux desktops.
namespace DisplaySettingsTool {

struct Program
{
    QString desktop; // the XDG_CURRENT_DESKTOP name it belongs to; empty: any desktop
    QString program;
    QStringList arguments;
};

// Every known program, in the order they are tried.
const QList<Program> &programs();

// The program to start: the first one found in the folders given (the PATH when empty), those
// of the running desktop (the names in `desktops`, as XDG_CURRENT_DESKTOP lists them) first;
// `program` holds the full path. Empty `program` when none is found.
Program find(const QStringList &desktops, const QStringList &folders = {});

} // namespace DisplaySettingsTool
