#include "urlopener.h"

#include <QDesktopServices>

namespace {
class DesktopOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

UrlOpener *&installed()
{
    static UrlOpener *current = nullptr;
    return current;
}
} // namespace

UrlOpener &UrlOpener::get()
{
    static DesktopOpener real;
    return installed() ? *installed() : real;
}

UrlOpener *UrlOpener::install(UrlOpener *opener)
{
    UrlOpener *previous = installed();
    installed() = opener;
    return previous;
}
