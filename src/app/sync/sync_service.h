#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class DataStore;
class SettingsService;

// Device sync with phones on the local network. Not built yet: it pairs with
// nothing and calls no hook.
class SyncService : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<QCoro::Task<>()>;

    SyncService(SettingsService &settings, DataStore &data, bool hub = true, QObject *parent = nullptr)
        : QObject(parent), m_settings(settings), m_data(data), m_hub(hub)
    {
    }

    bool hub() const { return m_hub; }
    // Called after a sync brought in changes.
    void setOnChanged(Hook hook) { m_onChanged = std::move(hook); }

Q_SIGNALS:
    void changed();

private:
    [[maybe_unused]] SettingsService &m_settings;
    [[maybe_unused]] DataStore &m_data;
    bool m_hub;
    Hook m_onChanged;
};

} // namespace zelmo
