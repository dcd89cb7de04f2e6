/*
 * Keeps named licence sources in a list and reads them one after another, pulling entries from a
 * fresh cursor per source.
 */
#include "core/license_registry.h"

namespace zelmo {

void LicenseRegistry::addSource(const QString &name, Source source)
{
    // A replaced source keeps its place in the reading order.
    for (auto &entry : m_sources) {
        if (entry.first == name) {
            entry.second = std::move(source);
            return;
        }
    }
    m_sources.append({name, std::move(source)});
}

void LicenseRegistry::read(const std::function<bool(const LicenseEntry &)> &visit) const
{
    for (const auto &entry : m_sources) {
        // A new cursor for each reading lets the registry be read again from the start.
        Cursor next = entry.second();
        while (std::optional<LicenseEntry> license = next()) {
            // Ends the whole reading, so later sources are not even started.
            if (!visit(*license))
                return;
        }
    }
}

QList<LicenseEntry> LicenseRegistry::entries() const
{
    QList<LicenseEntry> all;
    read([&all](const LicenseEntry &entry) {
        all.append(entry);
        return true;
    });
    return all;
}

LicenseRegistry &LicenseRegistry::app()
{
    static LicenseRegistry registry;
    return registry;
}

} // namespace zelmo
