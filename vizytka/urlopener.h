#pragma once
#include <QUrl>

// The system's "open" operation for addresses (mailto:, http:): hands the address to the user's
// mail program or browser. Tests install a recording double, so no test ever starts one.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // True when the system took the address.
    virtual bool open(const QUrl &url) = 0;

    // The installed opener, or the real one when none is installed.
    static UrlOpener &get();
    // Installs an opener (nullptr puts the real one back); returns the one installed before.
    static UrlOpener *install(UrlOpener *opener);
};
