/*
 * Changes the screen resolution, or opens the desktop's own display settings. The build decides
 * whether switchTo uses the Windows call, XRandR or neither, and the XRandR way also needs Qt to
 * be running on X11. That way picks one output, looks for a mode of exactly the wanted size and
 * sets it while a temporary error handler counts what the server refuses. The settings tool comes
 * from a table searched in two passes. Callers reach all this through ScreenMode::get, which lets
 * another implementation be installed.
 */
#include "screenmode.h"

#include "platform/seam.h"
#include "platform/shell.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef ORBIVO_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

namespace DisplaySettingsTool {

// The order matters, as find() takes the first hit: on KDE systemsettings is tried before
// systemsettings5 and kcmshell5. The last entry has no desktop, so only the second pass can reach
// it.
const QList<Program> &programs()
{
    static const QList<Program> list = {
        {QStringLiteral("GNOME"), QStringLiteral("gnome-control-center"), {QStringLiteral("display")}},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings"), {QStringLiteral("kcm_kscreen")}},
        {QStringLiteral("KDE"), QStringLiteral("systemsettings5"), {QStringLiteral("kcm_kscreen")}},
        {QStringLiteral("KDE"), QStringLiteral("kcmshell5"), {QStringLiteral("kcm_kscreen")}},
        {QStringLiteral("XFCE"), QStringLiteral("xfce4-display-settings"), {}},
        {QStringLiteral("X-Cinnamon"), QStringLiteral("cinnamon-settings"), {QStringLiteral("display")}},
        {QStringLiteral("MATE"), QStringLiteral("mate-display-properties"), {}},
        {QStringLiteral("Budgie"), QStringLiteral("budgie-control-center"), {QStringLiteral("display")}},
        {QStringLiteral("LXQt"), QStringLiteral("lxqt-config-monitor"), {}},
        {QStringLiteral("LXDE"), QStringLiteral("lxrandr"), {}},
        {QString(), QStringLiteral("arandr"), {}},
    };
    return list;
}

Program find(const QStringList &desktops, const QStringList &folders)
{
    auto lookUp = [&folders](const Program &p) {
        Program found = p;
        // The bare name is replaced by the full path found, or by an empty string when the tool is
        // not installed. Without folders the search uses PATH.
        found.program = folders.isEmpty() ? QStandardPaths::findExecutable(p.program)
                                          : QStandardPaths::findExecutable(p.program, folders);
        return found;
    };
    // The running desktop's own tool first, then any other that is installed.
    for (const Program &p : programs()) {
        if (!p.desktop.isEmpty() && desktops.contains(p.desktop, Qt::CaseInsensitive)) {
            if (Program found = lookUp(p); !found.program.isEmpty())
                return found;
        }
    }
    for (const Program &p : programs()) {
        if (Program found = lookUp(p); !found.program.isEmpty())
            return found;
    }
    // An empty program name tells the caller that nothing was found.
    return {};
}

} // namespace DisplaySettingsTool

namespace {

#ifdef ORBIVO_HAVE_XRANDR
int failedRequests = 0;
// Xlib's default handler ends the program on a protocol error; this one only counts it.
int countError(::Display *, XErrorEvent *)
{
    ++failedRequests;
    return 0;
}

// The X server's display: switches the CRTC that shows the program's screen to a mode of the
// size asked for, as the xrandr tool does, and shrinks the screen to it when that CRTC is the
// only one in use.
ScreenMode::Switch switchX11(const QSize &size)
{
    // Null without a GUI application or when Qt is not running on X11; both end as NotPossible.
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    ::Display *dpy = x11 ? x11->display() : nullptr;
    if (!dpy)
        return ScreenMode::Switch::NotPossible;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(dpy, &eventBase, &errorBase))
        return ScreenMode::Switch::NotPossible;
    const Window root = DefaultRootWindow(dpy);
    // The "Current" form returns what the server already knows and does not make it probe the
    // outputs again. The result has to be freed, which is why the code below leaves through a
    // single return.
    XRRScreenResources *res = XRRGetScreenResourcesCurrent(dpy, root);
    if (!res)
        return ScreenMode::Switch::NotPossible;

    // The outputs that show a picture; the one switched is the primary output, else the one the
    // program's screen is on, else the first.
    const QPoint centre = QGuiApplication::primaryScreen()
                              ? QGuiApplication::primaryScreen()->geometry().center()
                              : QPoint();
    const RROutput primary = XRRGetOutputPrimary(dpy, root);
    XRROutputInfo *output = nullptr;
    XRRCrtcInfo *crtc = nullptr;
    RRCrtc crtcId = 0;
    // Rank of the best output so far: 3 is the primary, 2 contains the centre point, 1 shows a
    // picture, 0 shows none and is never taken. Only a higher rank replaces it, so with ranks 1,
    // 2, 2 the second output stays.
    int rank = 0;
    int crtcsInUse = 0;
    for (int i = 0; i < res->noutput; ++i) {
        XRROutputInfo *info = XRRGetOutputInfo(dpy, res, res->outputs[i]);
        XRRCrtcInfo *c = info && info->crtc ? XRRGetCrtcInfo(dpy, res, info->crtc) : nullptr;
        const bool shown = c && c->mode;
        crtcsInUse += shown ? 1 : 0;
        const int r = !shown ? 0
            : res->outputs[i] == primary ? 3
            : QRect(c->x, c->y, int(c->width), int(c->height)).contains(centre) ? 2 : 1;
        if (r > rank) {
            // After the swap the former best is in info and c and is freed just below, while the
            // new best is kept until the end. Each structure is thus freed once.
            std::swap(output, info);
            std::swap(crtc, c);
            crtcId = output->crtc;
            rank = r;
        }
        if (c)
            XRRFreeCrtcInfo(c);
        if (info)
            XRRFreeOutputInfo(info);
    }
    ScreenMode::Switch result = ScreenMode::Switch::NotPossible;
    if (output && crtc) {
        RRMode mode = 0;
        // An output lists only mode ids; the sizes are in the shared table, so each id is looked
        // up there. If several modes have the size, for example with different refresh rates, the
        // first in the output's list is used.
        for (int m = 0; m < output->nmode && !mode; ++m) {
            for (int k = 0; k < res->nmode; ++k) {
                const XRRModeInfo &info = res->modes[k];
                if (info.id == output->modes[m] && int(info.width) == size.width()
                    && int(info.height) == size.height()) {
                    mode = info.id;
                    break;
                }
            }
        }
        if (!mode) {
            result = ScreenMode::Switch::NoSuchMode;
        } else {
            // X errors arrive late. This first sync lets errors of earlier requests reach the old
            // handler, so they are not counted against the switch.
            XSync(dpy, False);
            failedRequests = 0;
            auto previous = XSetErrorHandler(countError);
            // Position, rotation and outputs are passed back as they were, so only the mode
            // changes.
            Status status = XRRSetCrtcConfig(dpy, res, crtcId, CurrentTime, crtc->x, crtc->y, mode,
                                             crtc->rotation, crtc->outputs, crtc->noutput);
            // Waits until the server has dealt with the request, so the count is complete when it
            // is read.
            XSync(dpy, False);
            // The screen has to cover each active CRTC, so it is not resized while another picture
            // is in use.
            if (status == RRSetConfigSuccess && failedRequests == 0 && crtcsInUse == 1) {
                const int screen = DefaultScreen(dpy);
                // The millimetres shrink with the pixels to keep the reported density: 508 mm at
                // 1920 pixels becomes 508 * 1024 / 1920 = 270 at 1024. qMax rules out a division
                // by zero.
                const int mmWidth = DisplayWidthMM(dpy, screen) * size.width() / qMax(1, DisplayWidth(dpy, screen));
                const int mmHeight = DisplayHeightMM(dpy, screen) * size.height() / qMax(1, DisplayHeight(dpy, screen));
                XRRSetScreenSize(dpy, root, size.width(), size.height(), mmWidth, mmHeight);
                XSync(dpy, False);
            }
            // Restored only after the last sync, so an error from resizing the screen is counted
            // too and turns the result into Refused.
            XSetErrorHandler(previous);
            result = status == RRSetConfigSuccess && failedRequests == 0 ? ScreenMode::Switch::Done
                                                                          : ScreenMode::Switch::Refused;
        }
    }
    if (crtc)
        XRRFreeCrtcInfo(crtc);
    if (output)
        XRRFreeOutputInfo(output);
    XRRFreeScreenResources(res);
    return result;
}
#endif

class RealScreenMode : public ScreenMode
{
public:
    Switch switchTo(const QSize &size) override
    {
#if defined(Q_OS_WIN)
        DEVMODEW mode = {};
        // Windows requires the structure's size, and dmFields says which members count. The rest
        // stays zero and is not applied.
        mode.dmSize = sizeof(mode);
        mode.dmPelsWidth = DWORD(size.width());
        mode.dmPelsHeight = DWORD(size.height());
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
        // With flags of 0 the mode changes at once but is not stored as the user's setting.
        switch (ChangeDisplaySettingsW(&mode, 0)) {
        case DISP_CHANGE_SUCCESSFUL:
            return Switch::Done;
        case DISP_CHANGE_BADMODE:
            return Switch::NoSuchMode;
        default:
            return Switch::Refused;
        }
#elif defined(ORBIVO_HAVE_XRANDR)
        // On another Qt platform, such as Wayland, there is no X display to switch.
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return switchX11(size);
        return Switch::NotPossible;
#else
        Q_UNUSED(size);
        return Switch::NotPossible;
#endif
    }

    bool openSettingsTool() override
    {
#ifdef Q_OS_WIN
        return Shell::get().startProgram(QStringLiteral("control"), {QStringLiteral("desktop")});
#else
        // The variable may name several desktops: "ubuntu:GNOME" gives two entries, and the second
        // matches the table.
        const QStringList desktops =
            qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        const DisplaySettingsTool::Program tool = DisplaySettingsTool::find(desktops);
        // The tool is started only when one was found, otherwise the answer is false.
        return !tool.program.isEmpty() && Shell::get().startProgram(tool.program, tool.arguments);
#endif
    }
};

} // namespace

ScreenMode &ScreenMode::get()
{
    // Built at the first call and handed over as the implementation to use when no other is
    // installed.
    static RealScreenMode real;
    return Seam<ScreenMode>::get(real);
}

ScreenMode *ScreenMode::install(ScreenMode *screenMode)
{
    return Seam<ScreenMode>::install(screenMode);
}
