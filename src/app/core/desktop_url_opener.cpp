/*
 * Passes the URL to Qt's desktop services and returns their answer.
 */
#include "core/desktop_url_opener.h"

#include <QDesktopServices>

namespace zelmo {

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace zelmo
