#pragma once

#include <QStringList>

namespace zelmo {

// The app's two font families, Inter and Inter Display, from Debian's
// fonts-inter. Fontconfig usually finds them; when it does not (a private
// font setup), the files are registered with Qt directly.
class AppFonts {
public:
    static constexpr const char *folder = "/usr/share/fonts/opentype/inter";
    // Returns the families that are available afterwards.
    static QStringList ensureLoaded();
    static bool available();
};

} // namespace zelmo
