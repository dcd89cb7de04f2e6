#pragma once

#include "core/url_opener.h"

namespace zelmo {

// The system's default browser and mail program.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace zelmo
