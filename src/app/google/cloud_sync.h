#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zelmo {

class DataStore;
class DriveGateway;
class GoogleAccount;
class HttpClient;
class NetTimer;
class SettingsService;
class StoppableGateway;
class SyncEngine;
struct CloudFile;

// The copy of every device's data in the app's hidden Drive folder: each
// device writes its own snapshot of every synced row and reads the others'
// through its own row engine; vault files travel once as blobs. Passes run
// one at a time, after local changes, on a tick, back in the foreground and
// when a screen asks; their outcomes become the messages the account
// controls show, and failures worth it are retried after growing waits.
class CloudSync : public QObject {
    Q_OBJECT
public:
    using Hook = std::function<QCoro::Task<>()>;
    using GatewayFactory = std::function<std::unique_ptr<DriveGateway>(HttpClient &)>;

    static constexpr int kDebounceMs = 2000;
    static constexpr int kTickMs = 15000;
    static constexpr int kSaveBudgetMs = 20000;
    static constexpr int kPassLimitMs = 600000;
    static constexpr int kStopWaitMs = 10000;
    static constexpr qint64 kFileLimit = 10485760;
    static constexpr int kTransfersPerPass = 40;
    static constexpr int kLogEntries = 40;

    CloudSync(GoogleAccount &account, DataStore &data, SettingsService &settings, QObject *parent = nullptr);
    CloudSync(GoogleAccount &account, DataStore &data, SettingsService &settings, GatewayFactory gateways,
              NetTimer &timer, const Clock &clock, QObject *parent = nullptr);
    ~CloudSync() override;

    // Follows local changes and starts the tick; once.
    void start();
    // Follows the application's state and the account; once.
    void watchApp();
    void dispose();

    GoogleAccount &account() const { return m_account; }
    bool ready() const;
    bool firstDone() const;
    QString deviceId();
    std::optional<QDateTime> lastOk() const;
    std::optional<QDateTime> lastReceived() const;
    int largeOnlyHere() const;
    QCoro::Task<bool> hasUnsyncedChanges();

    bool running() const { return m_running; }
    std::optional<QString> lastMessage() const { return m_lastMessage; }
    QString lastKind() const { return m_lastKind; }
    int failuresInRow() const { return m_failuresInRow; }
    bool welcomePending() const { return m_welcomePending; }
    bool foundOtherDevice() const { return m_foundOtherDevice; }
    void welcomed();

    // One pass now: the message of its failure, none when it worked (or a
    // pass was running already: one more follows it).
    QCoro::Task<std::optional<QString>> syncNow();
    // A pass unless one ran a moment ago (or failures ask for a longer wait).
    void syncSoon(bool force = false);
    // Back in front: a pass soon; to the background: a pending one now.
    void appStateChanged(Qt::ApplicationState state);
    // Passes until nothing is left to send, within the save budget.
    QCoro::Task<bool> saveEverything();
    // Wipes this device (and first the Drive copy when asked): none when
    // done, else the message and nothing changed.
    QCoro::Task<std::optional<QString>> signOut(bool deleteCloud);
    bool showProblem() const;
    // The jittered wait after the failures in a row, drawn anew each call.
    int nextRetryWait() const;

    void setOnApplied(Hook hook) { m_onApplied = std::move(hook); }
    void setOnSignedOut(Hook hook) { m_onSignedOut = std::move(hook); }

    // A message as "cloud.log" keeps it: e-mail addresses masked, cut to
    // 160 characters.
    static QString logText(const QString &message);

Q_SIGNALS:
    void changed();

private:
    struct Pass;
    struct Outcome {
        QString kind;
        std::optional<QString> message;
        bool retried = false;
    };

    struct Tally;

    static QCoro::Task<> drive(QPointer<CloudSync> self, std::shared_ptr<Pass> pass);
    QCoro::Task<> runWithRetry(std::shared_ptr<Pass> pass);
    QCoro::Task<> run(StoppableGateway &drive);
    QCoro::Task<> mergeSnapshots(StoppableGateway &drive, QList<CloudFile> listed, qint64 skew, Tally &tally);
    QCoro::Task<> fetchFiles(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally);
    QCoro::Task<> ensureKv();
    QCoro::Task<> uploadSnapshot(StoppableGateway &drive, QList<CloudFile> listed, qint64 skew);
    QCoro::Task<> sendFiles(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally);
    QCoro::Task<> removeDeletedBlobs(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally);
    QCoro::Task<std::optional<QString>> deleteCloud();
    // Forgets the account and wipes the data, the settings and the logs.
    QCoro::Task<> finishSignOut();
    // A sign-out a kill cut short, finished at the next start.
    QCoro::Task<> resumeSignOut();
    Outcome outcomeOf(std::exception_ptr error, bool timedOut);
    void record(const Outcome &outcome, qint64 ms);
    void passEnded(const std::shared_ptr<Pass> &pass);
    void log(const QString &kind, qint64 ms, const std::optional<QString> &message);
    void localChanged();
    void tick();
    void accountChanged();
    void armDebounce();
    void armTick();
    void scheduleRetry();
    int filesWaiting() const;
    QStringList storedList(const QString &text, const QLatin1StringView &tag) const;

    GoogleAccount &m_account;
    DataStore &m_data;
    SettingsService &m_settings;
    std::unique_ptr<SyncEngine> m_engine;
    GatewayFactory m_gateways;
    NetTimer &m_timer;
    const Clock &m_clock;
    Hook m_onApplied;
    Hook m_onSignedOut;

    bool m_running = false;
    bool m_rerun = false;
    bool m_stopping = false;
    std::shared_ptr<Pass> m_pass;
    bool m_welcomePending = false;
    bool m_foundOtherDevice = false;
    // A one-shot wait that a later arm or a cancel voids.
    struct Alarm {
        std::unique_ptr<QObject> context = std::make_unique<QObject>();
        int generation = 0;
        bool pending = false;
    };
    void arm(Alarm &alarm, int ms, std::function<void()> fire);
    static void cancel(Alarm &alarm);

    Alarm m_debounce;
    Alarm m_retry;
    Alarm m_tick;
    QMetaObject::Connection m_changes;
    QMetaObject::Connection m_accountWatch;
    QMetaObject::Connection m_appWatch;
    qint64 m_lastStart = 0;
    std::optional<QString> m_lastMessage;
    QString m_deviceId;
    bool m_started = false;
    bool m_watching = false;
    bool m_foreground = true;
    bool m_wasReady = false;
    bool m_disposed = false;
    int m_failuresInRow = 0;
    QString m_lastKind = QStringLiteral("ok");
    bool m_lastFinal = false;
};

} // namespace zelmo
