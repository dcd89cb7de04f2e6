#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class SettingsService;

// A newer release of the computer edition.
struct ComputerRelease {
    int build = 0;
    QString version;
    QString note;
};

// The check for a newer computer edition. It does not ask the maker's site
// yet: no newer release is ever known and no card is shown.
class ComputerUpdate : public QObject {
    Q_OBJECT
public:
    explicit ComputerUpdate(SettingsService &settings, QObject *parent = nullptr)
        : QObject(parent), m_settings(settings)
    {
    }

    void start() {}
    QCoro::Task<bool> check() { co_return false; }
    std::optional<ComputerRelease> release() const { return std::nullopt; }
    bool showCard() const { return false; }
    void later() {}

Q_SIGNALS:
    void changed();

private:
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
