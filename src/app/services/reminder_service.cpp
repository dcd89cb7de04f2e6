/*
 * Runs the reminder checks and acts on the answers to the notifications. init() copies the icon
 * and sets up the notifier, which starts the timer; each check then takes the notices due since
 * the one before from dueNotices(), shows them, plays a tone and books recurring payments. Answers
 * come back through respond() to handleAction(), which passes them to a task, a habit or the
 * detected payments. The set of shown ids links the two directions: an id missing from it cannot
 * trigger an action. Much of the work waits in coroutines, during which this object may be
 * destroyed, hence the QPointer tests after a wait.
 */
#include "services/reminder_service.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/file_ops.h"
#include "core/platform_error.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "services/dbus_notifier.h"
#include "services/desktop_service.h"
#include "services/detect_service.h"
#include "services/haptic.h"
#include "services/reminder_plan.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "services/txn_notifier.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>

namespace zelmo {

namespace {

// After a longer pause, notices older than a day are not caught up: with the last check three days
// ago, the window starts 24 hours back.
constexpr qint64 kReachBackMs = 86400LL * 1000;
// Spares a settings write on each 15-second check while nothing is due.
constexpr qint64 kLastWriteEveryMs = 60LL * 1000;

} // namespace

// Connects the signals but leaves the timer stopped; startNotifications() starts it once the
// notifier is ready.
ReminderService::ReminderService(DataStore &data, HabitStore &habits, MoneyStore &money, SettingsService &settings,
                                 DesktopService *desktop, std::unique_ptr<Notifier> notifier, QObject *parent)
    : QObject(parent),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_settings(settings),
      m_desktop(desktop),
      m_notifier(notifier ? std::move(notifier) : std::make_unique<DBusNotifier>())
{
    // Seconds late does not matter; fewer wake-ups do.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    m_timer.setInterval(checkIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { detach(check()); });
    // The signal's response is passed by value into the coroutine, which may go on after the
    // signal has returned.
    connect(m_notifier.get(), &Notifier::responded, this,
            [this](const NotificationResponse &response) { detach(respond(response)); });
    // A notification service that comes later (or again) is set up then.
    connect(m_notifier.get(), &Notifier::available, this, [this] {
        // The path is empty until copyIcon() has succeeded, so a service that appears before
        // init() does not start the checks early.
        if (!m_iconPath.isEmpty())
            detach(startNotifications());
    });
}

// Defined here, where DetectService is a complete type, as its unique_ptr needs for deleting it.
ReminderService::~ReminderService() = default;

QCoro::Task<> ReminderService::init()
{
    // Must come first: the notifier is given the icon's path, and a later retry depends on that
    // path being set.
    copyIcon();
    co_await startNotifications();
}

void ReminderService::copyIcon()
{
    QFile asset(QStringLiteral(":/toast_icon.png"));
    if (!asset.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("The notification icon is not packaged"), asset.errorString());
    // The notification service is another process and cannot read a resource inside this program,
    // so the icon has to be a real file.
    const QString path = QDir(m_data.dataDir()).filePath(QStringLiteral("toast_icon.png"));
    FileOps::writeSynced(path, asset.readAll());
    // Set after the write, so a failed copy leaves it empty.
    m_iconPath = path;
}

// Runs again whenever a notification service appears. If the notifier's init throws, the timer
// stays off until a later run succeeds.
QCoro::Task<> ReminderService::startNotifications()
{
    QPointer<ReminderService> self(this);
    co_await m_notifier->init(m_settings.get(SettingKeys::appName), m_iconPath);
    // With the timer already running, a returning service needs the notifier's setup alone, not
    // another first check.
    if (!self || m_timer.isActive())
        co_return;
    m_timer.start();
    // The timer first fires after a full interval, so the first check is started by hand.
    detach(check());
}

QCoro::Task<> ReminderService::check()
{
    // A restore is replacing what the check reads: the first check after it
    // reaches back over the time it took.
    if (m_busy || m_data.isRestoring())
        co_return;
    // Stays set across the waits below, including the booking of payments, so a tick cannot start
    // a second booking beside the first.
    m_busy = true;
    QPointer<ReminderService> self(this);
    // A failure anywhere below lets the next tick run.
    auto idle = qScopeGuard([self] {
        if (self)
            self->m_busy = false;
    });
    const QDateTime now = m_data.clock().now();
    const std::optional<qint64> last = m_settings.get(SettingKeys::remLast);
    // This run's last check counts first, then the stored one. With neither, the window is empty
    // and a first start shows nothing old.
    QDateTime start = m_lastCheck ? *m_lastCheck : last ? QDateTime::fromMSecsSinceEpoch(*last) : now;
    // A last check in the future, as after the clock was set back, becomes now; one too long ago
    // is cut to the reach.
    start = std::clamp(start, now.addMSecs(-kReachBackMs), now);
    QStringList malformed;
    // Gathered without a wait in between, so the plan sees the stores in one state.
    const PlanInputs inputs{m_habits,       NoticeSettings::from(m_settings),       m_settings.habitSnoozes(),
                            m_data.tasks(), m_journal && m_journal->writtenToday(), &malformed};
    QList<Notice> due = dueNotices(start, now, inputs);
    reportMalformed(malformed);
    // Moved on before anything is shown: a notice that fails to show is not tried again, and what
    // falls due during the waits belongs to the next window.
    m_lastCheck = now;
    // With something due the time is stored at once, so a restart does not show the same notices
    // again. Otherwise it may lag by about a minute.
    if (!due.isEmpty() || now.toMSecsSinceEpoch() - m_lastWrittenMs > kLastWriteEveryMs) {
        m_lastWrittenMs = now.toMSecsSinceEpoch();
        m_settings.setLastReminderCheck(m_lastWrittenMs);
    }
    // Read before the list is moved away.
    const bool anyDue = !due.isEmpty();
    co_await showAll(std::move(due));
    if (!self)
        co_return;
    // One tone for the whole batch, however many notices it holds.
    if (anyDue && m_sound)
        detach(m_sound->playTone(m_settings.reminderTone()));
    co_await m_money.processRecurring();
}

// Shows the notices one after another; a failure is logged and the next one still gets its turn.
QCoro::Task<> ReminderService::showAll(QList<Notice> due)
{
    QPointer<ReminderService> self(this);
    const int snooze = m_settings.get(SettingKeys::snooze);
    for (const Notice &notice : std::as_const(due)) {
        NotificationRequest request{notice.id, notice.title, notice.body, notice.payload, actionsFor(notice, snooze)};
        // Noted before the wait, so that a quick answer is already recognised by respond().
        m_shown.insert(notice.id);
        std::exception_ptr failure;
        try {
            co_await m_notifier->show(std::move(request));
        } catch (...) {
            failure = std::current_exception();
        }
        // The notifier belongs to this object, so the rest of the list is given up with it.
        if (!self)
            co_return;
        if (failure)
            Diag::quiet(LogTag::named("show"), failure);
    }
}

// With 10 minutes, task 42 gets "done|task|42", "snooze|task|42|10" and "snooze|task|42|60".
// handleAction() splits these ids at the bars, so the field order must match there.
QList<NotificationAction> ReminderService::actionsFor(const Notice &notice, int snoozeMinutes)
{
    if ((notice.kind != QLatin1String("task") && notice.kind != QLatin1String("habit")) || notice.ref.isEmpty())
        return {};
    const QString target = notice.kind + QLatin1Char('|') + notice.ref;
    QList<NotificationAction> actions{{QStringLiteral("done|") + target, QStringLiteral("Done")},
                                      {QStringLiteral("snooze|") + target + QLatin1Char('|') +
                                           QString::number(snoozeMinutes),
                                       QStringLiteral("Snooze ") + QString::number(snoozeMinutes) +
                                           QStringLiteral(" min")}};
    if (snoozeMinutes != 60)
        actions.append({QStringLiteral("snooze|") + target + QStringLiteral("|60"), QStringLiteral("Snooze 1 hour")});
    return actions;
}

void ReminderService::reportMalformed(const QStringList &texts)
{
    // A synced value can be anything; each is told once, not every check.
    for (const QString &text : texts) {
        if (m_reportedTimes.contains(text))
            continue;
        m_reportedTimes.insert(text);
        Diag::event(QStringLiteral("reminders"),
                    QStringLiteral("a reminder time that is not HH:MM was left out: \"") + text + QLatin1Char('"'));
    }
}

// A response with an unknown id is emptied first; handleAction() then finds too few fields and
// returns false, which leads to the window.
QCoro::Task<> ReminderService::respond(NotificationResponse response)
{
    QPointer<ReminderService> self(this);
    // A response to a notification this process did not show only shows
    // the window.
    if (!m_shown.contains(response.id))
        response = NotificationResponse{response.id, QString(), QString(), QString()};
    const bool acted = co_await handleAction(std::move(response));
    if (!self || acted || !m_desktop)
        co_return;
    co_await m_desktop->showWindow();
}

QCoro::Task<bool> ReminderService::handleAction(NotificationResponse response)
{
    // A click on the notification itself has no action id, so its payload is used: "open|task|42"
    // fails the verb test below and returns false.
    QString text = response.actionId.isEmpty() ? response.payload : response.actionId;
    // Bare verbs take their target from the payload: "snooze60" with "open|task|42" becomes
    // "snooze|task|42|60".
    if (text == QLatin1String("done") || text == QLatin1String("snooze") || text == QLatin1String("snooze60")) {
        const QStringList payload = response.payload.split(QLatin1Char('|'));
        if (payload.size() < 3)
            co_return false;
        const bool hour = text == QLatin1String("snooze60");
        text = (hour ? QStringLiteral("snooze") : text) + QLatin1Char('|') + payload[1] + QLatin1Char('|') +
               payload[2] + (hour ? QStringLiteral("|60") : QString());
    }
    // Tested before the split, as these texts are left whole for the DetectService to read.
    if (text.startsWith(QLatin1String("txn|"))) {
        const std::optional<QString> input = response.input.isEmpty() ? std::nullopt
                                                                      : std::optional<QString>(response.input);
        co_return co_await detect().handleAction(text, input);
    }
    const QStringList fields = text.split(QLatin1Char('|'));
    if (fields.size() < 3)
        co_return false;
    const QString &verb = fields[0];
    if (verb != QLatin1String("done") && verb != QLatin1String("snooze"))
        co_return false;
    // Used when the fourth field is missing or not a number.
    int minutes = m_settings.get(SettingKeys::snooze);
    if (fields.size() >= 4) {
        bool ok = false;
        const int given = fields[3].toInt(&ok);
        if (ok)
            minutes = given;
    }
    // A notification's text can carry any number.
    minutes = std::clamp(minutes, 1, 1440);
    if (fields[1] == QLatin1String("task"))
        co_return co_await actOnTask(verb, fields[2], minutes);
    if (fields[1] == QLatin1String("habit"))
        co_return co_await actOnHabit(verb, fields[2], minutes);
    co_return false;
}

// The callbacks hold a QPointer, so a call after this object is gone does nothing.
DetectService &ReminderService::detect()
{
    if (!m_detect) {
        QPointer<ReminderService> self(this);
        TxnNotifier notifier;
        notifier.confirm = [self](const TxnNotice &notice) {
            if (self)
                self->showTxn(notice);
        };
        notifier.cancel = [self](const QString &key) {
            // The id is derived from the key just as in showTxn(), so the cancel reaches the
            // notification shown there.
            if (self)
                detach(self->m_notifier->cancel(noticeId(key)));
        };
        m_detect = std::make_unique<DetectService>(m_money, m_settings, std::move(notifier), m_data.clock());
    }
    return *m_detect;
}

void ReminderService::showTxn(const TxnNotice &notice)
{
    NotificationRequest request{noticeId(notice.key), notice.title, notice.body, notice.payload, {}};
    // Desktop notifications take no typed text, so a button that asks for
    // one is left off.
    for (const TxnNoticeAction &action : notice.actions) {
        if (!action.takesText)
            request.actions << NotificationAction{action.id, action.label};
    }
    // Its buttons come back to this process like a reminder's.
    m_shown.insert(request.id);
    detach(m_notifier->show(std::move(request)));
}

QCoro::Task<bool> ReminderService::actOnTask(QString verb, QString id, int minutes)
{
    const QList<TaskPtr> &tasks = m_data.tasks();
    const auto found = std::find_if(tasks.cbegin(), tasks.cend(), [&id](const TaskPtr &t) { return t->id == id; });
    if (found == tasks.cend())
        co_return false;
    // Own pointer to the task, since the list may change during the waits below.
    const TaskPtr task = *found;
    if (verb == QLatin1String("snooze")) {
        co_await m_data.snooze(task, std::chrono::minutes(minutes));
        co_return true;
    }
    // Toggling a finished task would open it again, so a second Done changes nothing but still
    // counts as acted on.
    if (!task->done) {
        co_await m_data.toggleDone(task);
        Haptic::doneFor(m_settings);
    }
    co_return true;
}

QCoro::Task<bool> ReminderService::actOnHabit(QString verb, QString id, int minutes)
{
    QPointer<ReminderService> self(this);
    const QList<HabitPtr> &habits = m_habits.habits();
    const auto found = std::find_if(habits.cbegin(), habits.cend(), [&id](const HabitPtr &h) { return h->id == id; });
    if (found == habits.cend())
        co_return false;
    const HabitPtr habit = *found;
    const QDateTime now = m_data.clock().now();
    if (verb == QLatin1String("snooze")) {
        // Ten minutes pressed at 8:00 gives 8:10; a later check plans the notice from the stored
        // snoozes.
        co_await m_settings.setHabitSnooze(id, now.addSecs(qint64(minutes) * 60));
        co_return true;
    }
    // As with tasks, toggling a habit already done today would undo it.
    if (!m_habits.doneOn(*habit, now.date())) {
        co_await m_habits.toggle(habit, now.date());
        if (!self)
            co_return true;
        Haptic::doneFor(m_settings);
    }
    // Clears a waiting snooze, also when the habit was already done.
    co_await m_settings.setHabitSnooze(id, std::nullopt);
    co_return true;
}

} // namespace zelmo
