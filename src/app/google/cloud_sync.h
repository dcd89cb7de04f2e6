#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zelmo {

class DataStore;
class GoogleAccount;
class SettingsService;

// The copy in the user's Google Drive. Not built yet: it never runs a pass.
class CloudSync : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<QCoro::Task<>()>;

    CloudSync(GoogleAccount &account, DataStore &data, SettingsService &settings, QObject *parent = nullptr)
        : QObject(parent), m_account(account), m_data(data), m_settings(settings)
    {
    }

    void start() {}
    void watchApp() {}
    bool ready() const { return false; }
    bool welcomePending() const { return false; }
    void welcomed() {}
    QCoro::Task<std::optional<QString>> syncNow() { co_return std::nullopt; }

    void setOnApplied(Hook hook) { m_onApplied = std::move(hook); }
    void setOnSignedOut(Hook hook) { m_onSignedOut = std::move(hook); }

Q_SIGNALS:
    void changed();

private:
    [[maybe_unused]] GoogleAccount &m_account;
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] SettingsService &m_settings;
    Hook m_onApplied;
    Hook m_onSignedOut;
};

} // namespace zelmo
