#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zelmo {

// One licence text and the package it covers, with its own line and
// paragraph breaks.
struct LicenseEntry {
    QString package;
    QString text;

    bool operator==(const LicenseEntry &other) const = default;
};

// The licences of what the app uses from other makers, as the licence page
// lists them. Sources are asked for their entries only when the registry is
// read, one entry at a time, so nothing is read that the reader does not
// ask for.
class LicenseRegistry {
public:
    // Gives the next entry of one reading, or nothing at the end.
    using Cursor = std::function<std::optional<LicenseEntry>()>;
    // Starts a reading.
    using Source = std::function<Cursor()>;

    // Adds a source under a name; a source added again under the same name
    // takes the earlier one's place.
    void addSource(const QString &name, Source source);
    int sourceCount() const { return int(m_sources.size()); }

    // Reads the sources in the order they were added; visit returns false
    // to stop the reading.
    void read(const std::function<bool(const LicenseEntry &)> &visit) const;
    QList<LicenseEntry> entries() const;

    // The registry of the app (the UI's own facility, one per process).
    static LicenseRegistry &app();

private:
    QList<std::pair<QString, Source>> m_sources;
};

} // namespace zelmo
