#pragma once

#include <QString>

namespace zelmo {

// What the host program tells the app about itself: the names and numbers of
// its version block. The company and product names decide the data folder.
struct HostInfo {
    QString company;
    QString product;
    QString displayName;
    QString version;
    int build = 0;

    // "Zelmo <version> (<build>) release"
    QString versionText() const
    {
        return QStringLiteral("%1 %2 (%3) release").arg(displayName, version, QString::number(build));
    }
};

} // namespace zelmo
