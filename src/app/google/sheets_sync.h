#pragma once

#include "google/google_endpoints.h"
#include "google/net_timer.h"
#include "google/sheet_rows.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zelmo {

class DataStore;
class GoogleAccount;
class HabitStore;
class HttpClient;
class JournalStore;
class MoneyStore;
class SettingsService;
class SheetsGateway;

// The one-way mirror into a Google Sheet in the user's Drive: a minute after
// the last change of the data, when the tabs came out different, it
// overwrites the sheet's tabs; busy and offline failures try again five
// minutes later. One upload at a time; everything runs on the UI thread but
// the building and hashing of the tabs.
class SheetsSync : public QObject {
    Q_OBJECT
public:
    using GatewayFactory = std::function<std::unique_ptr<SheetsGateway>(HttpClient &)>;

    static constexpr int uploadDelayMs = 60000;
    static constexpr int retryDelayMs = 300000;

    SheetsSync(GoogleAccount &account, DataStore &data, HabitStore &habits, JournalStore &journal, MoneyStore &money,
               SettingsService &settings, QObject *parent = nullptr);
    ~SheetsSync() override;

    void setGatewayFactory(GatewayFactory factory) { m_factory = std::move(factory); }
    void setTimer(NetTimer &timer) { m_timer = &timer; }

    // Follows the four stores; uploads nothing at start.
    QCoro::Task<> init();

    bool connected() const;
    QString email() const;
    bool on() const;
    bool autoUpload() const;
    QSet<QString> selected() const;
    std::optional<QDateTime> lastOk() const;
    qint64 lastRows() const;
    std::optional<QUrl> sheetUrl() const;
    bool running() const { return m_running; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QString> notice() const { return m_notice; }

    // None when it worked, had nothing to do or was queued behind a running
    // one; else the message for the user.
    QCoro::Task<std::optional<QString>> uploadNow(bool force);
    // Stores the choices, asks for the spreadsheet permission when kinds are
    // chosen, and uploads.
    QCoro::Task<std::optional<QString>> save(bool autoUpload, QSet<QString> kinds);

    // The address of a spreadsheet in Google's web editor.
    static QUrl addressOf(const QString &spreadsheetId);

Q_SIGNALS:
    void changed();

private:
    struct Built;

    void dataChanged();
    void scheduleRetry();
    void startTimer(std::unique_ptr<QObject> &slot, int ms);
    QCoro::Task<> upload(bool force);
    QCoro::Task<> uploadAttempts(Built built, QString sheetId);
    QCoro::Task<> writeOnce(Built built, QString sheetId, std::shared_ptr<QString> inUse);
    QCoro::Task<> afterUpload(Built built, QString inUse);

    GoogleAccount &m_account;
    DataStore &m_data;
    HabitStore &m_habits;
    JournalStore &m_journal;
    MoneyStore &m_money;
    SettingsService &m_settings;
    GatewayFactory m_factory;
    NetTimer *m_timer;
    bool m_running = false;
    bool m_rerun = false;
    // A pending wait is the life of its context object: dropping it cancels.
    std::unique_ptr<QObject> m_debounce;
    std::unique_ptr<QObject> m_retry;
    std::optional<QString> m_lastError;
    std::optional<QString> m_notice;
};

} // namespace zelmo
