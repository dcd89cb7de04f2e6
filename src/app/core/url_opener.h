#pragma once

#include <QUrl>

namespace zelmo {

// Hands an address (a web page, a "mailto:" mail) to the system's default
// program, outside the app. Tests put a capturing fake in its place.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the system could not open it; may also throw.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace zelmo
