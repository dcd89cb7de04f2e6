#pragma once

#include "core/license_registry.h"

#include <QList>
#include <QString>

namespace zelmo {

// The licences of what the app packages from other makers: its fonts and
// its reminder sounds. Each text is a packaged file.
class Licenses {
public:
    struct Asset {
        QString package;
        // A resource path (":/licences/...") or a file.
        QString path;
    };

    // In the order the licence page lists them.
    static QList<Asset> packaged();

    // A source that reads each asset's text as the registry is read; an asset
    // that cannot be read drops out (and is logged), the rest follow.
    static LicenseRegistry::Source sourceOf(QList<Asset> assets);
};

// Adds the packaged licences to a registry (start-up: the app's, once).
void registerFontLicenses(LicenseRegistry &registry = LicenseRegistry::app());

} // namespace zelmo
