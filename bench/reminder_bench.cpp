// One reminder check (plan every notice from the stores, pick the due ones,
// book recurring payments) over 10,000 tasks of which 500 remind, 50 habits
// with five years of daily logs and 20 snoozes, against one plain pass over
// the same tasks in the same run; and the check at growing numbers of tasks
// with Google Benchmark's complexity report. The check runs every 15 s for
// the life of the process: it should stay within a few milliseconds.
#include "bench_support.h"
#include "core/day_keys.h"
#include "core/diag.h"
#include "core/local_time.h"
#include "core/manual_clock.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "services/notifier.h"
#include "services/reminder_plan.h"
#include "services/reminder_service.h"
#include "services/settings_service.h"

#include <QApplication>

#include <map>
#include <memory>

using namespace zelmo;

namespace {

using BenchSupport::await;
using BenchSupport::freshFolder;
using BenchSupport::Stopwatch;

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30));
constexpr int kHabits = 50;
constexpr int kSnoozes = 20;
constexpr int kYears5 = 1826;

// Shows nothing: the figures are the check's own work.
class QuietNotifier : public Notifier {
public:
    QCoro::Task<> init(QString, QString) override { co_return; }
    bool hasButtons() const override { return true; }
    QCoro::Task<> show(NotificationRequest) override { co_return; }
    QCoro::Task<> cancel(int) override { co_return; }
};

void insert(SqlConnection &c, const QString &table, const Row &row)
{
    QStringList marks;
    for (int i = 0; i < row.size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              row.values());
}

// n tasks due over the past and next three months, one in twenty reminding
// (those within three days of now); 50 habits, half of them with a time,
// done on four days of five for five years.
void fill(SqlConnection &c, int n)
{
    for (int i = 0; i < n; ++i) {
        Task task(QStringLiteral("t%1").arg(i), QStringLiteral("Task number %1").arg(i));
        task.remind = i % 20 == 0;
        const qint64 spreadMin = task.remind ? 3 * 1440 : 90 * 1440;
        task.due = kNow.addSecs(60 * ((i * 7919LL) % (2 * spreadMin) - spreadMin));
        task.done = !task.remind && i % 3 == 0;
        task.created = kNow.addDays(-100);
        insert(c, QStringLiteral("tasks"), task.toMap());
    }
    for (int h = 0; h < kHabits; ++h) {
        Habit habit(QStringLiteral("h%1").arg(h), QStringLiteral("Habit %1").arg(h));
        habit.created = kNow.addDays(-kYears5);
        if (h % 2 == 0)
            habit.remindTime = QStringLiteral("%1:15").arg(7 + h % 12, 2, 10, QLatin1Char('0'));
        insert(c, QStringLiteral("habits"), habit.toMap());
        for (int ago = kYears5; ago >= 1; --ago)
            if ((ago + h) % 5 != 2)
                c.execute(QStringLiteral("INSERT INTO habit_logs (habit_id, day, value) VALUES (?, ?, 1)"),
                          {habit.id, dayKey(kNow.date().addDays(-ago))});
    }
}

struct Stores {
    ManualClock clock{kNow};
    DataStore data{clock};
    SettingsService settings{clock};
    HabitStore habits{data, settings};
    MoneyStore money{data, settings};
    JournalStore journal{data};
    ReminderService reminders{data, habits, money, settings, nullptr, std::make_unique<QuietNotifier>()};

    explicit Stores(const QString &folder)
    {
        await(settings.init(folder));
        await(data.init(folder));
        reminders.setJournalStore(&journal);
        for (int i = 0; i < kSnoozes; ++i)
            await(settings.setHabitSnooze(QStringLiteral("h%1").arg(i), kNow.addSecs(600 + 60 * i)));
        // The first check of a process reaches back to the last one.
        await(reminders.check());
    }
};

Stores &storesFor(int n)
{
    static std::map<int, std::unique_ptr<Stores>> made;
    auto &slot = made[n];
    if (!slot) {
        const QString folder = freshFolder(("reminders-" + std::to_string(n)).c_str());
        {
            ManualClock clock{kNow};
            DataStore empty(clock);
            await(empty.init(folder));
            auto job = [n](SqlConnection &c) { fill(c, n); };
            await(empty.db().transaction(std::move(job)));
            await(empty.close());
        }
        slot = std::make_unique<Stores>(folder);
    }
    return *slot;
}

void oneCheck(Stores &s)
{
    s.clock.advance(ReminderService::checkIntervalMs);
    await(s.reminders.check());
}

// What any look at the tasks costs: one pass that picks the reminding ones.
int plainPass(const Stores &s)
{
    int due = 0;
    const QDateTime since = s.clock.now().addSecs(-72 * 3600);
    for (const TaskPtr &task : s.data.tasks())
        due += task->remind && !task->done && task->due && *task->due > since;
    return due;
}

void reminderCheck(benchmark::State &state)
{
    Stores &s = storesFor(int(state.range(0)));
    for (auto _ : state)
        oneCheck(s);
    state.SetComplexityN(state.range(0));
}

void reminderPlan(benchmark::State &state)
{
    Stores &s = storesFor(int(state.range(0)));
    for (auto _ : state) {
        const QDateTime now = s.clock.now();
        const PlanInputs in{s.habits,
                            NoticeSettings::from(s.settings),
                            s.settings.habitSnoozes(),
                            s.data.tasks(),
                            false,
                            nullptr};
        benchmark::DoNotOptimize(dueNotices(now.addSecs(-15), now, in));
    }
}

void recurringBooking(benchmark::State &state)
{
    Stores &s = storesFor(int(state.range(0)));
    for (auto _ : state)
        await(s.money.processRecurring());
}

} // namespace

BENCHMARK(reminderPlan)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(recurringBooking)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(reminderCheck)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    // As the app does: the zone file is read once, not at every local time.
    pinLocalTimeZone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Diag::init(QStringLiteral("benchmark"), freshFolder("log"));
    BenchSupport::PairedRuns runs;
    Stores *s = &storesFor(10000);
    runs.add(
        "ReminderCheck/10000", "PlainTaskPass/10000",
        [s](Stopwatch &watch) {
            watch.start();
            oneCheck(*s);
            watch.stop();
        },
        [s](Stopwatch &watch) {
            watch.start();
            benchmark::DoNotOptimize(plainPass(*s));
            watch.stop();
        },
        50);
    return BenchSupport::runPaired(argc, argv, runs);
}
