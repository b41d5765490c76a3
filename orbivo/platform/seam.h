#pragma once

// The slot behind each seam of the platform layer: the implementation a test installed, or
// nothing, in which case the seam uses its real implementation.
template <typename Interface> struct Seam
{
    static Interface *&installed()
    {
        static Interface *current = nullptr;
        return current;
    }
    static Interface &get(Interface &real) { return installed() ? *installed() : real; }
    static Interface *install(Interface *replacement)
    {
        Interface *previous = installed();
        installed() = replacement;
        return previous;
    }
};
