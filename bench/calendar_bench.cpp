// The calendar's dots over 10,000 tasks, one pass that counts the tasks of
// every day, against one plain pass over the same tasks reading each due
// time. The goal: at most 4 ms.

#include "bench_support.h"
#include "core/local_time.h"
#include "screens/tasks/calendar_screen.h"

#include <QCoreApplication>

using namespace zelmo;

namespace {

QList<TaskPtr> tasks(int n)
{
    const QDateTime start = localDateTime(QDate(2026, 1, 1), QTime(9, 0));
    QList<TaskPtr> out;
    for (int i = 0; i < n; ++i) {
        Task task(QStringLiteral("t%1").arg(i), QStringLiteral("Task %1").arg(i));
        if (i % 4 != 0)
            task.due = start.addSecs(qint64(i) * 3607);
        out << std::make_shared<const Task>(task);
    }
    return out;
}

void monthDots(benchmark::State &state)
{
    const QList<TaskPtr> list = tasks(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CalendarScreen::countsByDay(list));
}

void plainPass(benchmark::State &state)
{
    const QList<TaskPtr> list = tasks(int(state.range(0)));
    for (auto _ : state) {
        int dated = 0;
        for (const TaskPtr &task : list)
            dated += task->due ? 1 : 0;
        benchmark::DoNotOptimize(dated);
    }
}

} // namespace

BENCHMARK(monthDots)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainPass)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    pinLocalTimeZone(); // as the app starts
    QCoreApplication app(argc, argv);
    std::printf("The month's dots over 10,000 tasks: at most 4 ms.\n");
    return BenchSupport::runAndCompare(argc, argv, {{"monthDots/10000", "plainPass/10000"}});
}
