/*
 * Lists the packaged licence files and wraps them as a source for the registry. A file is opened
 * only when a cursor reaches its asset, so registering reads nothing.
 */
#include "core/licenses.h"

#include "core/diag.h"
#include "core/platform_error.h"

#include <QFile>

#include <memory>

namespace zelmo {

QList<Licenses::Asset> Licenses::packaged()
{
    return {
        {QStringLiteral("Inter (the font used all over the app)"), QStringLiteral(":/licences/Inter-OFL.txt")},
        {QStringLiteral("Poppins (the font used when printing the journal as a PDF)"),
         QStringLiteral(":/licences/Poppins-OFL.txt")},
        {QStringLiteral("Sounds and reminder tones (made for Zelmo)"), QStringLiteral(":/licences/Zelmo-Sounds.txt")},
    };
}

LicenseRegistry::Source Licenses::sourceOf(QList<Asset> assets)
{
    return [assets = std::move(assets)]() -> LicenseRegistry::Cursor {
        // Each reading has its own position. It is shared through a pointer because copies of a
        // std::function cursor must advance together.
        auto at = std::make_shared<qsizetype>(0);
        return [assets, at]() -> std::optional<LicenseEntry> {
            while (*at < assets.size()) {
                // The position moves on before the file is opened, so an unreadable asset is
                // logged once per reading and the loop goes on to the next.
                const Asset &asset = assets[(*at)++];
                QFile file(asset.path);
                if (file.open(QIODevice::ReadOnly | QIODevice::Text))
                    return LicenseEntry{asset.package, QString::fromUtf8(file.readAll())};
                Diag::quiet(PlatformError(QStringLiteral("Cannot read the licence ") + asset.path,
                                          QStringLiteral("asset"), file.errorString()));
            }
            return std::nullopt;
        };
    };
}

void registerFontLicenses(LicenseRegistry &registry)
{
    // The fixed name makes a second call replace the source instead of listing the licences twice.
    registry.addSource(QStringLiteral("packaged"), Licenses::sourceOf(Licenses::packaged()));
}

} // namespace zelmo
