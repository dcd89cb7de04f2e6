/*
 * Exchanges this device's rows and files with Google Drive, one pass at a time. Timers, local
 * edits, account changes and app state changes lead to syncNow, which starts drive; that calls
 * runWithRetry and run, and the result goes through outcomeOf to record, which keeps the message
 * and plans a retry. The flags m_running, m_stopping and m_pass are shared by passes and sign-out,
 * so that sign-out can stop a pass before it wipes the local data. Coroutines keep a QPointer to
 * the object and test it after waiting, because the object may be destroyed meanwhile.
 */
#include "google/cloud_sync.h"

#include "core/completion.h"
#include "core/detach.h"
#include "core/diag.h"
#include "core/format_error.h"
#include "core/off_thread.h"
#include "core/state_error.h"
#include "data/data_store.h"
#include "data/log_tags.h"
#include "data/sync_table.h"
#include "data/vault_file.h"
#include "google/cloud_snapshot.h"
#include "google/desktop_google_auth.h"
#include "google/drive_gateway.h"
#include "google/google_account.h"
#include "google/google_errors.h"
#include "google/google_http.h"
#include "google/net_timer.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "sync/sync_engine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace zelmo {

namespace {

// A pass ended because sign-out began.
class PassStopped : public AppError {
public:
    PassStopped() : AppError(QStringLiteral("The pass was stopped")) {}
};

// Setting keys that ensureKv copies into the kv table together with the identity keys.
const QStringList &lookKeys()
{
    static const QStringList keys{QStringLiteral("themeMode"),  QStringLiteral("accent"),
                                  QStringLiteral("motion"),     QStringLiteral("rings"),
                                  QStringLiteral("haptics"),    QStringLiteral("sounds"),
                                  QStringLiteral("followups"),  QStringLiteral("snooze"),
                                  QStringLiteral("remindTone"), QStringLiteral("autoLock"),
                                  QStringLiteral("lockOnTray"), QStringLiteral("hideNotif")};
    return keys;
}

// A file with id a1 is stored in Drive as blob-a1. Fetching, sending and removing all look files
// up by this name, so a changed prefix would no longer find what was uploaded before.
QString blobName(const QString &id)
{
    return QStringLiteral("blob-") + id;
}

// The digits come out in lower case, so a checksum compared with this must be lower case too, as
// in fetchFiles.
QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The bytes go under "<path>.part" first: a file cut short by a kill or a
// full disk never stands under the record's name.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create missing folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    // A short write or a failed flush counts as a failure just like a failed open, and the partial
    // file is removed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        throw StateError(QStringLiteral("could not write %1: %2").arg(part, file.errorString()));
    }
    file.close();
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path);
    if (!QFile::rename(part, path)) {
        QFile::remove(part);
        throw StateError(QStringLiteral("could not rename %1").arg(part));
    }
}

// Throws when the file cannot be opened instead of returning no bytes, which sendFiles would
// otherwise upload as an empty file.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StateError(QStringLiteral("could not read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// Path of the file whose mere existence says that a sign-out has begun and not ended; its content
// does not matter.
QString signOutMark(const DataStore &data)
{
    return QDir(data.dataDir()).filePath(QStringLiteral("signing-out"));
}

} // namespace

// What one pass shares with its waiters: how it ended, and whether its
// client was closed under it.
struct CloudSync::Pass {
    // error is null for a pass that went well; timedOut is true when the time limit ended the
    // wait.
    struct End {
        std::exception_ptr error;
        bool timedOut = false;
    };
    // syncNow waits on this; it is completed by drive or by the time limit.
    Completion<End> end;
    // signOut waits on this: true comes from drive when the pass has really ended, false from the
    // timer that bounds the wait.
    Completion<bool> over;
    // Context object of the time limit's timer, released by syncNow as soon as its wait is over.
    std::unique_ptr<QObject> limit = std::make_unique<QObject>();
    // Read by ClosableClient around each request; set after a time-out and at sign-out.
    bool closed = false;
    // Tells passEnded that syncNow gave up waiting and left m_running set.
    bool timedOut = false;
    // Lets syncNow tell a pass that ended right at the time limit from one that is still running.
    bool finished = false;
};

// The pass's client: once closed, no call of the pass gets through, and a
// call in flight then fails as its answer comes.
class ClosableClient : public HttpClient {
public:
    ClosableClient(std::unique_ptr<BearerClient> inner, std::function<bool()> closed)
        : m_inner(std::move(inner)), m_closed(std::move(closed))
    {
    }

    QCoro::Task<HttpReply> send(HttpRequest request, NetTry &attempt) override
    {
        if (m_closed())
            throw HttpTransportError(QStringLiteral("The pass's client was closed"), QStringLiteral("closed"));
        HttpReply reply = co_await m_inner->send(std::move(request), attempt);
        if (m_closed())
            throw HttpTransportError(QStringLiteral("The pass's client was closed"), QStringLiteral("closed"));
        co_return reply;
    }

private:
    std::unique_ptr<BearerClient> m_inner;
    // As runWithRetry builds it, this is true once the pass is closed or the CloudSync object is
    // gone.
    std::function<bool()> m_closed;
};

// Every Drive call of a pass: none starts once sign-out began, and one that
// ends after it began counts as stopped, whatever it answered.
class StoppableGateway {
public:
    StoppableGateway(DriveGateway &drive, std::function<bool()> stopping)
        : m_drive(drive), m_stopping(std::move(stopping))
    {
    }

    // The Drive call is only created when before() holds; otherwise step gets a task that throws
    // PassStopped when awaited.
    QCoro::Task<QDateTime> serverTime() { return step(before() ? m_drive.serverTime() : stopped<QDateTime>()); }
    QCoro::Task<QList<CloudFile>> list() { return step(before() ? m_drive.list() : stopped<QList<CloudFile>>()); }
    QCoro::Task<QByteArray> download(QString id)
    {
        return step(before() ? m_drive.download(std::move(id)) : stopped<QByteArray>());
    }
    QCoro::Task<CloudFile> upload(QString name, QByteArray bytes, std::optional<QString> existing)
    {
        return step(before() ? m_drive.upload(std::move(name), std::move(bytes), std::move(existing))
                             : stopped<CloudFile>());
    }
    QCoro::Task<bool> remove(QString id)
    {
        return step(before() ? removed(m_drive.remove(std::move(id))) : stopped<bool>());
    }

private:
    bool before() const { return !m_stopping(); }

    template<typename T>
    static QCoro::Task<T> stopped()
    {
        throw PassStopped();
        // Not reached, but it makes the function a coroutine, so the exception comes out where
        // step awaits the task and not from the call itself.
        co_return T{};
    }
    // The gateway's remove yields no value; this gives it one, so that step can treat it like the
    // other calls.
    static QCoro::Task<bool> removed(QCoro::Task<> call)
    {
        co_await std::move(call);
        co_return true;
    }

    // Holds back the result or the error until the stop check is done, so a stop wins over both. A
    // download that fails for lack of a network after sign-out began still ends as PassStopped and
    // leaves no message.
    template<typename T>
    QCoro::Task<T> step(QCoro::Task<T> call)
    {
        std::optional<T> result;
        std::exception_ptr error;
        try {
            result.emplace(co_await std::move(call));
        } catch (...) {
            error = std::current_exception();
        }
        if (m_stopping())
            throw PassStopped();
        if (error)
            std::rethrow_exception(error);
        co_return std::move(*result);
    }

    // Not owned. In runWithRetry the gateway is declared before this wrapper and so outlives it.
    DriveGateway &m_drive;
    std::function<bool()> m_stopping;
};

// What a pass counts as it goes.
struct CloudSync::Tally {
    // Rows merged from other devices; above zero the store is reloaded and the time of receipt is
    // saved.
    qint64 applied = 0;
    // Downloads and uploads of files together, held to kTransfersPerPass.
    int transfers = 0;
    // Files over the size limit, counted by both fetchFiles and sendFiles.
    int large = 0;
    // Ids of the files known to be in Drive. run loads the list, sendFiles adds to it,
    // removeDeletedBlobs takes from it, and run saves it at the end.
    QStringList blobs;
};

// Supplies the real Drive gateway, timer and clock; the other constructor takes them from the
// caller.
CloudSync::CloudSync(GoogleAccount &account, DataStore &data, SettingsService &settings, QObject *parent)
    : CloudSync(
          account, data, settings, [](HttpClient &client) { return std::make_unique<GoogleDriveGateway>(client); },
          NetTimer::system(), Clock::system(), parent)
{
}

// The account, the store and the settings are used for as long as this object lives, so they must
// outlive it. The sync engine is owned here.
CloudSync::CloudSync(GoogleAccount &account, DataStore &data, SettingsService &settings, GatewayFactory gateways,
                     NetTimer &timer, const Clock &clock, QObject *parent)
    : QObject(parent),
      m_account(account),
      m_data(data),
      m_settings(settings),
      m_engine(std::make_unique<SyncEngine>(data, settings)),
      m_gateways(std::move(gateways)),
      m_timer(timer),
      m_clock(clock)
{
}

CloudSync::~CloudSync()
{
    dispose();
}

// Works once and not after dispose. From here on local edits and the regular tick can start
// passes.
void CloudSync::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_changes = connect(&m_data, &DataStore::localChanges, this, &CloudSync::localChanged);
    armTick();
    // finishSignOut removes this mark only after the data and the settings are wiped, so finding
    // it here means that the wipe has to run again.
    if (QFileInfo::exists(signOutMark(m_data))) {
        Diag::event(QStringLiteral("auth"), QStringLiteral("finishing a sign-out cut short"));
        detach(resumeSignOut());
    }
}

void CloudSync::watchApp()
{
    if (m_watching || m_disposed)
        return;
    m_watching = true;
    // qGuiApp is null in a process without a GUI application, and then there are no app states to
    // follow.
    if (qGuiApp)
        m_appWatch = connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &CloudSync::appStateChanged);
    m_accountWatch = connect(&m_account, &GoogleAccount::changed, this, &CloudSync::accountChanged);
    // An account that is signed in already may send no signal, so the check is run once by hand.
    // It also sets the first value of m_wasReady.
    accountChanged();
}

// Ends the connections and the alarms; a second call does nothing. A pass under way is not ended
// here, but syncNow and the alarm methods refuse to start anything new afterwards.
void CloudSync::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_changes);
    disconnect(m_appWatch);
    disconnect(m_accountWatch);
    cancel(m_debounce);
    cancel(m_retry);
    cancel(m_tick);
}

bool CloudSync::ready() const
{
    return m_account.signedIn();
}

// Set by run at the end of the first complete pass. Until then localChanged and syncSoon do
// nothing, so the first pass has to come from a direct call of syncNow.
bool CloudSync::firstDone() const
{
    return m_settings.get(SettingKeys::cloudFirst);
}

// The id names this device's snapshot file in Drive, so it has to stay the same from pass to pass.
QString CloudSync::deviceId()
{
    const QString stored = m_settings.get(SettingKeys::cloudDev).value_or(QString());
    if (!stored.isEmpty())
        return stored;
    // Saving the id is not waited for, so it is also kept in memory. Otherwise a second call
    // before the save is done could make another id, and with it a second snapshot file.
    if (m_deviceId.isEmpty()) {
        m_deviceId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        detach(m_settings.set(SettingKeys::cloudDev, m_deviceId));
    }
    return m_deviceId;
}

// Time at which the last complete pass ended; none before the first one.
std::optional<QDateTime> CloudSync::lastOk() const
{
    const std::optional<qint64> ms = m_settings.get(SettingKeys::cloudLast);
    return ms ? std::optional(QDateTime::fromMSecsSinceEpoch(*ms)) : std::nullopt;
}

// Differs from lastOk in that only a pass that merged at least one row moves it.
std::optional<QDateTime> CloudSync::lastReceived() const
{
    const std::optional<qint64> ms = m_settings.get(SettingKeys::cloudGot);
    return ms ? std::optional(QDateTime::fromMSecsSinceEpoch(*ms)) : std::nullopt;
}

// The count saved by the last complete pass, not a fresh one.
int CloudSync::largeOnlyHere() const
{
    return int(m_settings.get(SettingKeys::cloudLarge).value_or(0));
}

// Compares the change number covered by the last upload with the store's present one: 40 uploaded
// and 42 reached gives true. This covers rows only; filesWaiting does the same for files.
QCoro::Task<bool> CloudSync::hasUnsyncedChanges()
{
    if (!ready())
        co_return false;
    const qint64 upSq = m_settings.get(SettingKeys::cloudUpSq).value_or(0);
    const qint64 seq = co_await m_data.localChangeSeq();
    co_return upSq < seq;
}

// Takes back the flag that run raises after the first complete pass; without the flag no signal is
// sent.
void CloudSync::welcomed()
{
    if (!m_welcomePending)
        return;
    m_welcomePending = false;
    Q_EMIT changed();
}

// --- scheduling -------------------------------------------------------------

void CloudSync::arm(Alarm &alarm, int ms, std::function<void()> fire)
{
    // A new number makes earlier callbacks of this alarm void. If it was armed with 5 and then
    // cancelled, the number is 6 and the callback that holds 5 returns without firing.
    const int generation = ++alarm.generation;
    alarm.pending = true;
    // The plain pointer is good only while the alarm exists, which is why the timer is given the
    // alarm's own context object.
    Alarm *slot = &alarm;
    m_timer.after(ms, alarm.context.get(), [slot, generation, fire = std::move(fire)] {
        if (slot->generation != generation)
            return;
        // Cleared before fire runs, because fire may arm the same alarm again, as armTick does,
        // and the new pending flag must survive.
        slot->pending = false;
        fire();
    });
}

void CloudSync::cancel(Alarm &alarm)
{
    ++alarm.generation;
    alarm.pending = false;
}

// Each call starts the wait anew, so a burst of edits leads to one pass after the last of them.
void CloudSync::armDebounce()
{
    cancel(m_debounce);
    if (m_disposed)
        return;
    arm(m_debounce, kDebounceMs, [this] { detach(syncNow()); });
}

void CloudSync::armTick()
{
    if (m_disposed)
        return;
    arm(m_tick, kTickMs, [this] {
        // Armed again before the work, so the chain of ticks goes on whatever tick decides.
        armTick();
        tick();
    });
}

// Replaces a retry that is still waiting, so at most one is pending.
void CloudSync::scheduleRetry()
{
    cancel(m_retry);
    if (m_disposed)
        return;
    arm(m_retry, nextRetryWait(), [this] { detach(syncNow()); });
}

void CloudSync::localChanged()
{
    if (ready() && firstDone())
        armDebounce();
}

// With the app in the background, passes started by the tick are more than five minutes apart,
// counted from the start of the last one.
void CloudSync::tick()
{
    if (!m_foreground && m_clock.nowMs() - m_lastStart <= 300000)
        return;
    syncSoon();
}

// Starts a pass unless the last one began too recently: 3 seconds ago when forced, 12 seconds
// otherwise. Ten seconds after a start a tick does nothing, while a return to the foreground does
// sync.
void CloudSync::syncSoon(bool force)
{
    if (!ready() || !firstDone())
        return;
    const qint64 since = m_clock.nowMs() - m_lastStart;
    if (since < (force ? 3000 : 12000))
        return;
    // Ticks respect the growing wait after failures; a forced call, as on sign-in or on return to
    // the foreground, does not.
    if (!force && m_failuresInRow > 0 && since < nextRetryWait())
        return;
    detach(syncNow());
}

// The account signals other changes too, so only the step from signed out to signed in asks for a
// pass.
void CloudSync::accountChanged()
{
    const bool now = ready();
    if (now && !m_wasReady)
        syncSoon(true);
    m_wasReady = now;
}

void CloudSync::appStateChanged(Qt::ApplicationState state)
{
    static const QHash<int, QString> names{{Qt::ApplicationActive, QStringLiteral("resumed")},
                                           {Qt::ApplicationInactive, QStringLiteral("inactive")},
                                           {Qt::ApplicationHidden, QStringLiteral("hidden")},
                                           {Qt::ApplicationSuspended, QStringLiteral("paused")}};
    Diag::event(QStringLiteral("app"), names.value(state));
    // The inactive state is only logged and leaves m_foreground as it was.
    if (state == Qt::ApplicationActive) {
        m_foreground = true;
        syncSoon(true);
    } else if (state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        m_foreground = false;
        // An edit still waiting for the debounce is sent at once, since timers may not run when
        // the app is suspended.
        if (m_debounce.pending) {
            cancel(m_debounce);
            detach(syncNow());
        }
    }
}

// Doubles the wait with each failure and picks a random point in its upper half. One failure gives
// 10 to 20 seconds, three give 40 to 80, and from the seventh on the cap of 900000 ms gives 7.5 to
// 15 minutes.
int CloudSync::nextRetryWait() const
{
    const int n = std::max(m_failuresInRow, 1);
    // The shift stops at 10, so a long row of failures cannot overflow the number before the cap
    // applies.
    const qint64 full = std::min<qint64>(qint64(20000) << std::min(n - 1, 10), 900000);
    const qint64 half = full / 2;
    // The random part keeps several devices from retrying in step after the same outage.
    return int(half + QRandomGenerator::global()->bounded(half + 1));
}

// Decides whether a failure is worth showing. A pass under way hides it, and a sign-in that needs
// renewing is shown even without a message.
bool CloudSync::showProblem() const
{
    if (m_running)
        return false;
    if (m_account.needsReconnect())
        return true;
    if (!m_lastMessage)
        return false;
    // No retry follows a final failure, so it is shown at once.
    if (m_lastFinal)
        return true;
    // The first two failures that will be retried stay quiet. From the third on they are shown
    // only if the last good pass is more than 15 minutes old or there was none.
    if (m_failuresInRow <= 2)
        return false;
    const std::optional<QDateTime> ok = lastOk();
    return !ok || m_clock.nowMs() - ok->toMSecsSinceEpoch() > 900000;
}

// --- one pass and its outcome -----------------------------------------------

QCoro::Task<std::optional<QString>> CloudSync::syncNow()
{
    // None is returned both for a good pass and when no pass was started or it was stopped, so it
    // does not prove that anything was synced.
    if (!ready() || m_stopping || m_disposed)
        co_return std::nullopt;
    // Two passes must not overlap. The wish is remembered, and another pass is armed when this one
    // is over.
    if (m_running) {
        m_rerun = true;
        co_return std::nullopt;
    }
    QPointer<CloudSync> self(this);
    m_running = true;
    m_lastStart = m_clock.nowMs();
    // Until a first pass succeeds, each attempt looks for other devices afresh.
    if (!firstDone())
        m_foundOtherDevice = false;
    Q_EMIT changed();

    auto pass = std::make_shared<Pass>();
    m_pass = pass;
    // The pass runs detached, so this method can stop waiting at the time limit while the pass
    // still winds down. The shared Pass stays alive for whichever of them ends last.
    detach(drive(self, pass));
    m_timer.after(kPassLimitMs, pass->limit.get(), [pass] { pass->end.complete({nullptr, true}); });
    const Pass::End end = co_await pass->end;
    pass->limit.reset();
    if (!self)
        co_return std::nullopt;
    if (end.timedOut && !pass->finished) {
        // The overrunning pass is stopped at its next call; until it has
        // ended no other may start.
        pass->timedOut = true;
        pass->closed = true;
    } else {
        // Also reached when the limit struck but the pass has ended in the meantime.
        m_running = false;
    }
    // Sign-out resets the state itself, so a pass that ended during it is not recorded.
    if (m_stopping)
        co_return std::nullopt;
    const Outcome outcome = outcomeOf(end.error, end.timedOut);
    record(outcome, m_clock.nowMs() - m_lastStart);
    co_return outcome.message;
}

// Carries the pass to its real end, even when syncNow has stopped waiting, and keeps its error for
// the waiter.
QCoro::Task<> CloudSync::drive(QPointer<CloudSync> self, std::shared_ptr<Pass> pass)
{
    std::exception_ptr error;
    try {
        co_await self->runWithRetry(pass);
    } catch (...) {
        error = std::current_exception();
    }
    // Must be set before end is completed, because syncNow reads it as soon as it resumes.
    pass->finished = true;
    pass->end.complete({error, false});
    pass->over.complete(true);
    if (self)
        self->passEnded(pass);
}

void CloudSync::passEnded(const std::shared_ptr<Pass> &pass)
{
    // A newer pass may have taken the place of this one; its state must not be touched.
    if (m_pass != pass)
        return;
    m_pass.reset();
    // Normally syncNow has cleared m_running already. Only a pass that overran its limit still
    // holds it, and it is released here so that other passes can start.
    if (!pass->timedOut || !m_running)
        return;
    m_running = false;
    Q_EMIT changed();
    if (m_rerun && !m_stopping) {
        m_rerun = false;
        armDebounce();
    }
}

// Runs the pass and, if the sign-in turns out to be expired, drops the token and runs the whole
// pass once more. A second expiry goes to the caller.
QCoro::Task<> CloudSync::runWithRetry(std::shared_ptr<Pass> pass)
{
    QPointer<CloudSync> self(this);
    bool renewed = false;
    for (;;) {
        if (m_stopping)
            throw PassStopped();
        std::unique_ptr<BearerClient> bearer = co_await m_account.auth().client();
        if (!self || m_stopping)
            throw PassStopped();
        // Holds the shared pass and a guarded pointer, so the test still works if the object is
        // destroyed during a request.
        auto isClosed = [pass, self] { return pass->closed || !self; };
        ClosableClient client(std::move(bearer), isClosed);
        std::unique_ptr<DriveGateway> gateway = m_gateways(client);
        auto isStopping = [self] { return !self || self->m_stopping; };
        // The client, the gateway and this wrapper each use the one before, so their order of
        // declaration has to stay.
        StoppableGateway drive(*gateway, isStopping);
        std::exception_ptr error;
        try {
            co_await run(drive);
        } catch (...) {
            error = std::current_exception();
        }
        if (!error)
            co_return;
        if (!self)
            throw PassStopped();
        bool expired = false;
        // Thrown again only to learn its type; the empty catch-all leaves expired false, and the
        // error then goes on unchanged.
        try {
            std::rethrow_exception(error);
        } catch (const GoogleAuthExpired &) {
            expired = true;
        } catch (...) {
        }
        if (!expired || renewed || m_stopping)
            std::rethrow_exception(error);
        renewed = true;
        m_account.auth().invalidate();
    }
}

// Turns the end of a pass into a kind for the log, a message for the user and whether to retry. It
// also tells the account whether its sign-in still works.
CloudSync::Outcome CloudSync::outcomeOf(std::exception_ptr error, bool timedOut)
{
    if (timedOut)
        return {QStringLiteral("timeout"), QStringLiteral("Syncing is taking very long. Zelmo will try again soon."),
                true};
    if (!error) {
        m_account.syncWorked();
        return {QStringLiteral("ok"), std::nullopt, false};
    }
    try {
        // The first handler that matches is taken, so the specific cases have to stand before
        // std::exception and the catch-all.
        std::rethrow_exception(error);
    } catch (const PassStopped &) {
        // Without a message record treats a stop like a success: no failure is counted and no
        // retry is planned.
        return {QStringLiteral("stopped"), std::nullopt, false};
    } catch (const GoogleOffline &) {
        return {QStringLiteral("offline"), QStringLiteral("No internet. Zelmo will try again in a few minutes."), true};
    } catch (const GoogleAuthExpired &) {
        // Trying again cannot help until the user signs in, so the account is marked and no retry
        // follows.
        m_account.markNeedsReconnect();
        return {QStringLiteral("auth-expired"), QStringLiteral("Your Google sign-in expired. Please sign in again."),
                false};
    } catch (const GoogleAuthException &failure) {
        return {QStringLiteral("auth"), failure.message(), false};
    } catch (const GoogleBusy &failure) {
        return {QStringLiteral("busy"), failure.message(), true};
    } catch (const GoogleFailure &failure) {
        return {QStringLiteral("failure"), failure.message(), false};
    } catch (const std::exception &failure) {
        // Only errors that none of the cases above expects are reported with a stack.
        Diag::error(QStringLiteral("sync"), failure, Diag::currentStack());
        return {QStringLiteral("crash"),
                QStringLiteral("Syncing with Google failed: ") + QString::fromUtf8(failure.what()), true};
    } catch (...) {
        return {QStringLiteral("crash"), QStringLiteral("Syncing with Google failed: unknown error"), true};
    }
}

// Keeps the outcome for the display and the log. The failure count is raised before scheduleRetry
// and log, since both work with it.
void CloudSync::record(const Outcome &outcome, qint64 ms)
{
    m_lastKind = outcome.kind;
    // A missing message is what marks an outcome as no failure.
    if (!outcome.message) {
        m_failuresInRow = 0;
        m_lastFinal = false;
        cancel(m_retry);
    } else {
        ++m_failuresInRow;
        m_lastFinal = !outcome.retried;
        if (outcome.retried)
            scheduleRetry();
    }
    m_lastMessage = outcome.message;
    log(outcome.kind, ms, outcome.message);
    Q_EMIT changed();
    // A pass asked for during this one, or by run because files are left, goes through the
    // debounce rather than starting at once.
    if (m_rerun) {
        m_rerun = false;
        armDebounce();
    }
}

// Addresses are replaced before the text is cut to 160 characters; cutting first could leave part
// of an address that the pattern no longer matches.
QString CloudSync::logText(const QString &message)
{
    static const QRegularExpression email(QStringLiteral("[A-Za-z0-9_.+-]+@[A-Za-z0-9_-]+\\.[A-Za-z0-9_.]+"));
    QString text = message;
    text.replace(email, QStringLiteral("<email>"));
    if (text.size() > 160)
        text = text.left(160) + QStringLiteral("...");
    return text;
}

// Writes the outcome to the diagnostics and to a short list kept in the settings.
void CloudSync::log(const QString &kind, qint64 ms, const std::optional<QString> &message)
{
    QString line = QStringLiteral("%1 in %2 ms").arg(kind).arg(ms);
    if (message)
        line += QStringLiteral(" - ") + *message;
    if (m_failuresInRow >= 1)
        line += QStringLiteral(" (failures in a row: %1, next try in ~%2 s)")
                    .arg(m_failuresInRow)
                    .arg(nextRetryWait() / 1000);
    Diag::event(QStringLiteral("sync"), line);

    QJsonArray entries;
    const QString stored = m_settings.get(SettingKeys::cloudLog).value_or(QString());
    if (!stored.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
        // A stored log that does not read is noted and a new list is begun; it does not hold up
        // the sync.
        if (document.isArray())
            entries = document.array();
        else
            Diag::quiet(LogTags::cloudLogRead,
                        FormatError(QStringLiteral("cloud.log is no list: ") + error.errorString()));
    }
    QJsonObject entry{{QStringLiteral("t"), m_clock.now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
                      {QStringLiteral("ms"), ms},
                      {QStringLiteral("k"), kind}};
    if (message && !message->isEmpty())
        entry.insert(QStringLiteral("m"), logText(*message));
    entries.append(entry);
    // The oldest entries go first, so the setting cannot grow without end.
    while (entries.size() > kLogEntries)
        entries.removeFirst();
    const QString text = QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    // Not waited for, so the pass does not depend on the log being written.
    detach(m_settings.set(SettingKeys::cloudLog, text), LogTag(LogTags::cloudLogWrite));
}

// --- the pass ---------------------------------------------------------------

QStringList CloudSync::storedList(const QString &text, const QLatin1StringView &tag) const
{
    // An empty or unreadable text gives an empty list. For the list of files in Drive this loses
    // nothing lasting, since sendFiles fills it again from the listing.
    QStringList out;
    if (text.isEmpty())
        return out;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray()) {
        Diag::quiet(LogTag(tag), FormatError(QStringLiteral("a stored list did not read")));
        return out;
    }
    for (const QJsonValue &value : document.array())
        out << value.toString();
    return out;
}

// One whole pass. Rows are merged before files are fetched, because the merged records say which
// files to get, and this device's snapshot goes up after the merge. An error in any step skips the
// rest, so the time of the last good pass is only saved by a pass that got through.
QCoro::Task<> CloudSync::run(StoppableGateway &drive)
{
    QPointer<CloudSync> self(this);
    const QDateTime server = co_await drive.serverTime();
    if (!self)
        throw PassStopped();
    // Positive when this device's clock runs ahead: 10:00:05 here and 10:00:00 on the server give
    // 5000.
    const qint64 skew = m_clock.nowMs() - server.toMSecsSinceEpoch();
    const QList<CloudFile> listed = co_await drive.list();
    if (!self)
        throw PassStopped();

    Tally tally;
    co_await mergeSnapshots(drive, listed, skew, tally);
    if (!self)
        throw PassStopped();
    // The merged rows have to be loaded before the hook runs and before fetchFiles asks the store
    // for its files.
    if (tally.applied > 0) {
        co_await m_data.reload();
        if (!self)
            throw PassStopped();
        if (m_onApplied) {
            // A copy, so the callable stays alive while its coroutine runs, even if the member is
            // replaced meanwhile.
            Hook hook = m_onApplied;
            co_await hook();
            if (!self)
                throw PassStopped();
        }
    }
    co_await fetchFiles(drive, listed, tally);
    if (!self)
        throw PassStopped();
    // At this point the count holds downloads only, as uploads come later in the pass.
    if (tally.transfers > 0)
        m_data.refresh();
    if (m_settings.get(SettingKeys::setupDone)) {
        // Comes before uploadSnapshot, so rows added here can go up in the same pass.
        co_await ensureKv();
        if (!self)
            throw PassStopped();
    }
    co_await uploadSnapshot(drive, listed, skew);
    if (!self)
        throw PassStopped();
    tally.blobs = storedList(m_settings.get(SettingKeys::cloudBlobs).value_or(QString()), LogTags::cloudBlobs);
    co_await sendFiles(drive, listed, tally);
    if (!self)
        throw PassStopped();
    co_await removeDeletedBlobs(drive, listed, tally);
    if (!self)
        throw PassStopped();

    const qint64 now = m_clock.nowMs();
    // Saved together at the very end. If the pass fails earlier, the old list of files stays, and
    // the next pass finds finished uploads again by their names in Drive.
    QList<SettingWrite> writes{SettingWrite(SettingKeys::cloudBlobs,
                                            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(tally.blobs))
                                                                  .toJson(QJsonDocument::Compact))),
                               SettingWrite(SettingKeys::cloudLast, now),
                               SettingWrite(SettingKeys::cloudApplied, tally.applied),
                               SettingWrite(SettingKeys::cloudLarge, qint64(tally.large))};
    if (tally.applied > 0)
        writes << SettingWrite(SettingKeys::cloudGot, now);
    // Read before the write below, which sets it, so the welcome is raised once after the first
    // complete pass.
    const bool first = firstDone();
    if (!first)
        writes << SettingWrite(SettingKeys::cloudFirst, true);
    co_await m_settings.set(writes);
    if (!self)
        throw PassStopped();
    if (!first)
        m_welcomePending = true;
    // The limit was reached, so more files may be waiting; record then arms another pass.
    if (tally.transfers >= kTransfersPerPass)
        m_rerun = true;
}

// Applies the snapshots of the other devices. The setting cloudSeen maps each snapshot's name to
// the checksum last handled, so an unchanged one is not downloaded again.
QCoro::Task<> CloudSync::mergeSnapshots(StoppableGateway &drive, QList<CloudFile> listed, qint64 skew, Tally &tally)
{
    QPointer<CloudSync> self(this);
    const QString own = CloudSnapshot::fileName(deviceId());
    QJsonObject seen;
    const QString stored = m_settings.get(SettingKeys::cloudSeen).value_or(QString());
    if (!stored.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
        if (document.isObject())
            seen = document.object();
        else
            Diag::quiet(LogTags::cloudSeen, FormatError(QStringLiteral("cloud.seen is no object")));
    }
    for (const CloudFile &file : listed) {
        // Skips files that are no snapshots, and this device's own.
        if (!file.name.startsWith(QStringLiteral("snap-")) || file.name == own)
            continue;
        // Without a checksum a change cannot be ruled out, so such a file is read in each pass.
        if (!file.md5.isEmpty() && seen.value(file.name).toString() == file.md5)
            continue;
        // Signalled during the first pass, as soon as another device's snapshot turns up and
        // before it is downloaded.
        if (!firstDone() && !m_foundOtherDevice) {
            m_foundOtherDevice = true;
            Q_EMIT changed();
        }
        std::optional<CloudSnapshot> snapshot;
        // The listed size is checked first, so an oversized file is not even downloaded.
        if (file.size > CloudSnapshot::kMaxPacked) {
            Diag::quiet(LogTags::cloudSnapshot,
                        FormatError(QStringLiteral("%1 weighs %2 bytes, more than a snapshot may")
                                        .arg(file.name)
                                        .arg(file.size)));
        } else {
            const QByteArray packed = co_await drive.download(file.id);
            if (!self)
                throw PassStopped();
            auto read = [packed] { return CloudSnapshot::read(packed); };
            std::exception_ptr error;
            try {
                // Unpacking runs off this thread, so a large snapshot does not block the
                // interface.
                snapshot.emplace(co_await offThread(std::move(read)));
            } catch (...) {
                error = std::current_exception();
            }
            if (!self)
                throw PassStopped();
            // A snapshot that does not read is only noted, and the other devices' snapshots are
            // still merged.
            if (error)
                Diag::quiet(LogTags::cloudSnapshot, error);
        }
        if (snapshot) {
            // How far the other clock runs ahead of this one. With the other 5000 ms ahead of the
            // server and this one 2000 ms behind, it is 5000 - (-2000) = 7000.
            const qint64 offset = snapshot->skew - skew;
            const ApplyResult merged = co_await m_engine->applyRows(std::move(snapshot->rows), offset,
                                                                    QStringLiteral("cloud:") + snapshot->device);
            if (!self)
                throw PassStopped();
            tally.applied += merged.count;
        }
        // Marked even when it was too large or did not read, so it is tried again only when its
        // checksum changes.
        seen.insert(file.name, file.md5);
    }
    co_await m_settings.set(SettingKeys::cloudSeen,
                            QString::fromUtf8(QJsonDocument(seen).toJson(QJsonDocument::Compact)));
}

// Downloads files that have a record but no bytes on this device.
QCoro::Task<> CloudSync::fetchFiles(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally)
{
    QPointer<CloudSync> self(this);
    QHash<QString, CloudFile> byName;
    for (const CloudFile &file : listed)
        byName.insert(file.name, file);
    const QList<VaultFilePtr> files = m_data.files();
    for (const VaultFilePtr &file : files) {
        if (m_data.hasLocalFile(*file))
            continue;
        if (file->size > kFileLimit) {
            ++tally.large;
            continue;
        }
        const auto blob = byName.constFind(blobName(file->id));
        // Skips rather than leaves the loop at the transfer limit, so that large files further on
        // are still counted.
        if (blob == byName.constEnd() || tally.transfers >= kTransfersPerPass)
            continue;
        // The size in Drive is checked apart from the record's, as the two can differ.
        if (blob->size > kFileLimit) {
            Diag::quiet(
                FormatError(QStringLiteral("%1 weighs %2 bytes, over the file limit").arg(blob->name).arg(blob->size)));
            continue;
        }
        const QByteArray bytes = co_await drive.download(blob->id);
        if (!self)
            throw PassStopped();
        // Bytes that do not match the checksum are dropped, and a later pass tries the file again.
        if (!blob->md5.isEmpty() && md5Hex(bytes) != blob->md5.toLower())
            continue;
        if (bytes.size() != file->size) {
            Diag::quiet(FormatError(
                QStringLiteral("%1 has %2 bytes, its record %3").arg(blob->name).arg(bytes.size()).arg(file->size)));
            continue;
        }
        // The worker gets copies of the path and the bytes and does not touch the record from
        // another thread.
        const QString path = file->path;
        auto write = [path, bytes] { writeWhole(path, bytes); };
        co_await offThread(std::move(write));
        if (!self)
            throw PassStopped();
        ++tally.transfers;
    }
}

// Adds a kv row for each identity and look setting that has a value but no row yet.
QCoro::Task<> CloudSync::ensureKv()
{
    QPointer<CloudSync> self(this);
    const QStringList keys = SettingsService::identityKeys() + lookKeys();
    for (const QString &key : keys) {
        const QVariant value = m_settings.value(key);
        if (!value.isValid())
            continue;
        const QString sql = QStringLiteral("SELECT key FROM kv WHERE key=?");
        const QVariantList args{key};
        const Rows rows = co_await m_data.db().query(sql, args);
        if (!self)
            throw PassStopped();
        // An existing row is kept, even if its value differs from the setting.
        if (!rows.isEmpty())
            continue;
        Row row{{QStringLiteral("key"), key}, {QStringLiteral("value"), SettingsService::kvText(value)}};
        const QString table = QStringLiteral("kv");
        co_await m_data.put(table, std::move(row));
        if (!self)
            throw PassStopped();
    }
}

// Sends all rows as one snapshot that takes the place of this device's earlier one, and does
// nothing if Drive is up to date.
QCoro::Task<> CloudSync::uploadSnapshot(StoppableGateway &drive, QList<CloudFile> listed, qint64 skew)
{
    QPointer<CloudSync> self(this);
    const QString ownName = CloudSnapshot::fileName(deviceId());
    const qint64 upSq = m_settings.get(SettingKeys::cloudUpSq).value_or(0);
    // Read before the rows are collected. An edit made in between gets a higher number than the
    // one saved below, so it counts as unsent and goes up in the next pass.
    const qint64 seq = co_await m_data.localChangeSeq();
    if (!self)
        throw PassStopped();
    std::optional<QString> own;
    for (const CloudFile &file : listed)
        if (file.name == ownName) {
            own = file.id;
            break;
        }
    // A stored format below 2 forces one upload even without new changes.
    const bool full = m_settings.get(SettingKeys::cloudFormat).value_or(0) < 2 && seq > 0;
    // With 40 uploaded, a change number of 42 sends the file. At 40 nothing is sent, unless the
    // file is missing from Drive or the format is old. At 0 there is nothing to send.
    if (!(seq > upSq || (!own && seq > 0) || full))
        co_return;

    CloudSnapshot snapshot;
    snapshot.rows = co_await m_engine->rowsSince(0);
    if (!self)
        throw PassStopped();
    snapshot.device = deviceId();
    snapshot.skew = skew;
    snapshot.created = m_clock.nowMs();
    // Taken now because the snapshot is moved into the encoder below.
    const qsizetype count = snapshot.rows.rowCount();
    auto encode = [snapshot = std::move(snapshot)] { return snapshot.encode(); };
    QByteArray packed = co_await offThread(std::move(encode));
    if (!self)
        throw PassStopped();
    co_await drive.upload(ownName, std::move(packed), own);
    if (!self)
        throw PassStopped();
    // Saved only after the upload has succeeded, so a failed upload is tried again by the next
    // pass.
    const QList<SettingWrite> sent{SettingWrite(SettingKeys::cloudUpSq, seq),
                                   SettingWrite(SettingKeys::cloudFormat, qint64(2))};
    co_await m_settings.set(sent);
    if (!self)
        throw PassStopped();
    if (full)
        Diag::event(QStringLiteral("upload"),
                    QStringLiteral("sent the whole file once after the iPhone/iPad push fix"));

    // Table names cannot be bound as SQL parameters, so they are quoted and put into the text.
    auto countMade = [](SqlConnection &c) {
        qint64 made = 0;
        for (const SyncTable &table : SyncTable::all())
            made += c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE sq > 0 AND src = ''")
                                .arg(SqlConnection::quoted(table.name)))
                        .value(0)
                        .value(QStringLiteral("n"))
                        .toLongLong();
        return made;
    };
    const qint64 made = co_await m_data.db().run(std::move(countMade));
    if (!self)
        throw PassStopped();
    Diag::event(QStringLiteral("upload"),
                QStringLiteral(
                    "sent this device's file (changes up to #%1, was #%2; %3 records, %4 made on this device)")
                    .arg(seq)
                    .arg(upSq)
                    .arg(count)
                    .arg(made));
    // A cross-check for the log: the snapshot holds all rows, so it should never count fewer than
    // the rows made here. The pass goes on either way.
    if (count < made)
        Diag::error(QStringLiteral("upload"),
                    StateError(
                        QStringLiteral("the upload left out rows made on this device (%1 < %2)").arg(count).arg(made)));
}

// Uploads the files that Drive does not have yet and adds their ids to the tally's list.
QCoro::Task<> CloudSync::sendFiles(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally)
{
    QPointer<CloudSync> self(this);
    QHash<QString, QString> byName;
    for (const CloudFile &file : listed)
        byName.insert(file.name, file.id);
    const QList<VaultFilePtr> files = m_data.files();
    for (const VaultFilePtr &file : files) {
        if (tally.blobs.contains(file->id))
            continue;
        // Already in Drive, sent by another device or by an earlier pass that ended before it
        // saved its list, so the id is only noted.
        if (byName.contains(blobName(file->id))) {
            tally.blobs << file->id;
            continue;
        }
        if (!m_data.hasLocalFile(*file))
            continue;
        if (file->size > kFileLimit) {
            ++tally.large;
            continue;
        }
        // Downloads of the same pass count towards this limit too, so after many of them the
        // uploads wait for the next pass.
        if (tally.transfers >= kTransfersPerPass)
            continue;
        const QString path = file->path;
        auto read = [path] { return readWhole(path); };
        QByteArray bytes = co_await offThread(std::move(read));
        if (!self)
            throw PassStopped();
        // No existing id is given, since the check above has ruled out a listed file of that name.
        co_await drive.upload(blobName(file->id), std::move(bytes), std::nullopt);
        if (!self)
            throw PassStopped();
        // Added only after the upload has ended, so a failed file stays among those still to send.
        tally.blobs << file->id;
        ++tally.transfers;
    }
}

// Removes from Drive the files whose records are marked as deleted.
QCoro::Task<> CloudSync::removeDeletedBlobs(StoppableGateway &drive, QList<CloudFile> listed, Tally &tally)
{
    QPointer<CloudSync> self(this);
    QHash<QString, QString> byName;
    for (const CloudFile &file : listed)
        byName.insert(file.name, file.id);
    const Rows rows = co_await m_data.db().query(QStringLiteral("SELECT id FROM files WHERE del=1"));
    if (!self)
        throw PassStopped();
    for (const Row &row : rows) {
        const QString id = row.value(QStringLiteral("id")).toString();
        const auto listedBlob = byName.constFind(blobName(id));
        if (listedBlob != byName.constEnd()) {
            co_await drive.remove(*listedBlob);
            if (!self)
                throw PassStopped();
        }
        // The id leaves the list even if Drive had no such file, so nothing stale is saved.
        tally.blobs.removeAll(id);
    }
}

// --- before and at sign-out -------------------------------------------------

int CloudSync::filesWaiting() const
{
    // Counts what sendFiles would still upload, judged by the saved list instead of a new listing.
    // Files over the limit are left out; counting them would keep saveEverything from ever
    // reaching zero.
    const QStringList blobs = storedList(m_settings.get(SettingKeys::cloudBlobs).value_or(QString()),
                                         LogTags::cloudBlobs);
    int waiting = 0;
    for (const VaultFilePtr &file : m_data.files())
        if (!blobs.contains(file->id) && file->size <= kFileLimit && m_data.hasLocalFile(*file))
            ++waiting;
    return waiting;
}

// Runs passes until no edit and no file is left to send. It gives up when the time budget is
// spent, a pass leaves a message or the files make no progress. True means that nothing was left
// at the last check.
QCoro::Task<bool> CloudSync::saveEverything()
{
    QPointer<CloudSync> self(this);
    QElapsedTimer watch;
    watch.start();
    auto nothingLeft = [this]() -> QCoro::Task<bool> {
        const bool unsynced = co_await hasUnsyncedChanges();
        co_return !unsynced && filesWaiting() == 0;
    };
    while (watch.elapsed() < kSaveBudgetMs) {
        // Calling syncNow now would only ask for a rerun and return at once, so the pass under way
        // is waited out.
        if (m_running) {
            co_await m_timer.pause(100);
            if (!self)
                co_return false;
            continue;
        }
        const bool done = co_await nothingLeft();
        if (!self)
            co_return false;
        if (done)
            co_return true;
        const int waiting = filesWaiting();
        auto state = std::make_shared<Completion<std::optional<QString>>>();
        // The lambda captures nothing and takes its data as parameters. A coroutine keeps its
        // parameters in its own frame, whereas captures live in the lambda object, which may be
        // gone when it resumes.
        auto pass = [](QPointer<CloudSync> sync,
                       std::shared_ptr<Completion<std::optional<QString>>> into) -> QCoro::Task<> {
            std::optional<QString> message;
            if (sync)
                message = co_await sync->syncNow();
            into->complete(message);
        };
        detach(pass(self, state));
        auto limit = std::make_unique<QObject>();
        // Whatever is left of the budget, and not below zero, so the wait cannot outlast the
        // budget by a whole pass.
        const int rest = int(std::max<qint64>(kSaveBudgetMs - watch.elapsed(), 0));
        m_timer.after(rest, limit.get(), [state] { state->complete(QStringLiteral("slow")); });
        const std::optional<QString> message = co_await *state;
        if (!self)
            co_return false;
        // Either the pass failed or the timer answered first; in both cases no further pass is
        // tried.
        if (message)
            break;
        // With 7 files waiting before and 5 after, the loop goes on; with 7 still waiting, another
        // pass would hardly do better.
        if (waiting > 0 && filesWaiting() >= waiting)
            break;
    }
    // Asked again after the loop, as the last pass may have sent everything before the loop was
    // left.
    const bool done = co_await nothingLeft();
    co_return self &&done;
}

// Deletes the files one by one and returns none on success, else a text for the user. It uses the
// plain gateway, because signOut has set m_stopping by then and StoppableGateway would refuse each
// call.
QCoro::Task<std::optional<QString>> CloudSync::deleteCloud()
{
    QPointer<CloudSync> self(this);
    std::exception_ptr error;
    try {
        std::unique_ptr<BearerClient> client = co_await m_account.auth().client();
        if (!self)
            co_return std::nullopt;
        std::unique_ptr<DriveGateway> drive = m_gateways(*client);
        const QList<CloudFile> files = co_await drive->list();
        for (const CloudFile &file : files)
            co_await drive->remove(file.id);
        co_return std::nullopt;
    } catch (...) {
        error = std::current_exception();
    }
    try {
        std::rethrow_exception(error);
    } catch (const GoogleOffline &) {
        co_return QStringLiteral("No internet, so the copy in Google Drive could not be deleted. Nothing was changed.");
    } catch (const GoogleAuthExpired &) {
        co_return QStringLiteral(
            "Your Google sign-in expired, so the copy in Google Drive could not be deleted. Sign in again first.");
    } catch (const GoogleAuthException &failure) {
        co_return failure.message();
    } catch (const GoogleFailure &failure) {
        co_return failure.message();
    } catch (const std::exception &failure) {
        Diag::error(QStringLiteral("auth"), failure, {}, QStringLiteral("deleting the cloud copy"));
    }
    co_return QStringLiteral(
        "The copy in Google Drive could not be deleted. Nothing was changed on this device. Try again in a moment.");
}

// Stops the pass, deletes the Drive copy if asked, then wipes this device. A text is returned only
// if the Drive copy could not be deleted, and then the user stays signed in.
QCoro::Task<std::optional<QString>> CloudSync::signOut(bool deleteCloud)
{
    if (m_stopping)
        co_return std::nullopt;
    QPointer<CloudSync> self(this);
    // Set before the first wait: from here on no pass can start, and a running one stops at its
    // next Drive call.
    m_stopping = true;
    cancel(m_debounce);
    cancel(m_retry);
    std::exception_ptr error;
    try {
        if (m_running && m_pass) {
            std::shared_ptr<Pass> pass = m_pass;
            // Makes the request under way fail when its answer comes, so its result is not used.
            pass->closed = true;
            auto limit = std::make_unique<QObject>();
            // The wait is bounded; sign-out goes on even if the pass has not ended by then.
            m_timer.after(kStopWaitMs, limit.get(), [pass] { pass->over.complete(false); });
            co_await pass->over;
            if (!self)
                co_return std::nullopt;
        }
        // Has to come before finishSignOut, which forgets the account that the deletion needs.
        if (deleteCloud) {
            const std::optional<QString> message = co_await this->deleteCloud();
            if (!self)
                co_return std::nullopt;
            // The sign-out is called off before anything local is touched, and passes are allowed
            // again.
            if (message) {
                cancel(m_debounce);
                m_stopping = false;
                Q_EMIT m_account.changed();
                Q_EMIT changed();
                co_return message;
            }
        }
        co_await finishSignOut();
        if (!self)
            co_return std::nullopt;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    cancel(m_debounce);
    // Reached after success and failure alike, so an error cannot leave syncing blocked; it is
    // thrown on only afterwards.
    m_stopping = false;
    Q_EMIT m_account.changed();
    Q_EMIT changed();
    if (error)
        std::rethrow_exception(error);
    co_return std::nullopt;
}

// Repeats the local part of a sign-out that was cut short. The stop flag is held meanwhile, so
// that no pass runs on half-wiped data.
QCoro::Task<> CloudSync::resumeSignOut()
{
    QPointer<CloudSync> self(this);
    m_stopping = true;
    std::exception_ptr error;
    try {
        co_await finishSignOut();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    m_stopping = false;
    Q_EMIT m_account.changed();
    Q_EMIT changed();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<> CloudSync::finishSignOut()
{
    QPointer<CloudSync> self(this);
    // The mark stands while the wipe runs: a sign-out cut short is finished
    // at the next start, never left half done.
    const QString mark = signOutMark(m_data);
    {
        QFile file(mark);
        // If the mark cannot be written, the exception leaves here before anything has been wiped.
        if (!file.open(QIODevice::WriteOnly) || !file.flush())
            throw StateError(QStringLiteral("could not mark the sign-out: ") + file.errorString());
    }
    co_await m_account.forget();
    if (!self)
        co_return;
    // Fetched before the wipe, as the path is still needed after it.
    const QString dataDir = m_data.dataDir();
    co_await m_data.wipeAll();
    if (!self)
        co_return;
    co_await m_settings.clearAll();
    if (!self)
        co_return;
    QFile::remove(QDir(dataDir).filePath(QStringLiteral("sync.log")));
    // Goes last, after data and settings: if the app ends before this line, the next start runs
    // the wipe again.
    QFile::remove(mark);
    if (m_onSignedOut) {
        Hook hook = m_onSignedOut;
        std::exception_ptr error;
        try {
            co_await hook();
        } catch (...) {
            error = std::current_exception();
        }
        if (!self)
            co_return;
        // The data is gone by now, so an error in the hook is noted and does not make the sign-out
        // fail.
        if (error)
            Diag::quiet(LogTag::named("signed-out"), error);
    }
    // Without this, deviceId would go on handing out the old id from memory after the settings
    // were cleared.
    m_deviceId.clear();
    m_lastMessage.reset();
    m_rerun = false;
    m_failuresInRow = 0;
    m_lastFinal = false;
    m_lastKind = QStringLiteral("ok");
    // Lets syncSoon start a pass for the next account without counting the gap from the old one's
    // last pass.
    m_lastStart = 0;
    m_foundOtherDevice = false;
    m_welcomePending = false;
    m_stopping = false;
    // The wipe may have signalled local changes and so armed the debounce again.
    cancel(m_debounce);
}

} // namespace zelmo
