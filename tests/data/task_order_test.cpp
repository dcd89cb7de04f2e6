/*
 * Checks how each sort order arranges tasks and breaks ties, and how its name is read back. A case
 * is written as short rows of fields, built into tasks at fixed distances from one base time,
 * sorted, and reduced to a line of ids that is compared with the expected line. No clock or store
 * takes part, so the results depend only on the fields given.
 */
#include "data/task_order.h"

#include <gtest/gtest.h>

namespace zelmo {

namespace {

const QDateTime kBase(QDate(2026, 3, 1), QTime(9, 0));

// The constructor's defaults let a row stop early: a row of just an id and Task::Low is an open
// task without a due time, created at kBase.
struct Fields {
    Fields(const char *id, int priority = Task::NoPriority, bool done = false, std::optional<int> dueHours = {},
           int createdMinutes = 0, const char *title = "task")
        : id(id), priority(priority), done(done), dueHours(dueHours), createdMinutes(createdMinutes), title(title)
    {
    }

    const char *id;
    int priority;
    bool done;
    std::optional<int> dueHours; // hours after kBase
    int createdMinutes;          // minutes after kBase
    const char *title;
};

QList<TaskPtr> make(const std::initializer_list<Fields> &fields)
{
    QList<TaskPtr> tasks;
    for (const Fields &s : fields) {
        // The title is read as UTF-8 because one of them starts with é; the ids are plain ASCII.
        auto task = std::make_shared<Task>(QString::fromLatin1(s.id), QString::fromUtf8(s.title));
        task->priority = s.priority;
        task->done = s.done;
        // Without a number the due time stays unset, which is a case of its own: where due times
        // are compared, undated tasks come last.
        if (s.dueHours)
            task->due = kBase.addSecs(qint64(*s.dueHours) * 3600);
        task->created = kBase.addSecs(qint64(s.createdMinutes) * 60);
        tasks << task;
    }
    return tasks;
}

QStringList ids(const QList<TaskPtr> &tasks)
{
    QStringList out;
    for (const TaskPtr &task : tasks)
        out << task->id;
    return out;
}

// Splits at single spaces, so only words without spaces fit; the long labels below are listed one
// by one instead.
QStringList split(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

} // namespace

TEST(TaskOrder, NamesLabelsAndParsing)
{
    const QList<TaskOrder> all = TaskOrder::all();
    ASSERT_EQ(all.size(), 5);
    QStringList names, labels, shortLabels;
    for (const TaskOrder order : all) {
        names << order.name();
        labels << order.label();
        shortLabels << order.shortLabel();
        EXPECT_EQ(TaskOrder::parse(order.name()), order);
    }
    EXPECT_EQ(names, split("time priority newest oldest name"));
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Time due"), QStringLiteral("Priority"), QStringLiteral("Newest added"),
                           QStringLiteral("Oldest added"), QStringLiteral("Name, A to Z")}));
    EXPECT_EQ(shortLabels, split("Time Priority Newest Oldest Name"));
    // parse takes the exact name only: a capital letter, a leading space, an unknown word and a
    // null string fall back to Time.
    for (const QString &other : {QString(), QStringLiteral("Priority"), QStringLiteral("due"), QStringLiteral(" name")})
        EXPECT_EQ(TaskOrder::parse(other), TaskOrder::Time) << other.toStdString();
}

// Where a case mixes open and done tasks, the done ones come last whatever their other fields say.
// Then the order's own key decides, and equal keys fall back to further ones such as the due time.
// With three High tasks in priority order, soon is due after 1 hour, late after 5 and undated
// never, which gives soon late undated.
TEST(TaskOrder, EachOrderWithItsTieBreaks)
{
    struct Case {
        const char *what;
        TaskOrder order;
        QList<TaskPtr> tasks;
        const char *expected;
    };
    // In the name case, titles are compared by character code with case set aside: the digit 1
    // comes before the letters, apple before apricot, and é (U+00E9) after z (U+007A), so éclair
    // ends up behind Zebra.
    const Case cases[] = {
        {"priority: Low before None, done High last", TaskOrder::Priority,
         make({{"doneHigh", Task::High, true}, {"none", Task::NoPriority}, {"low", Task::Low}}), "low none doneHigh"},
        {"priority ranks High, Med, Low, None", TaskOrder::Priority,
         make({{"none", Task::NoPriority}, {"med", Task::Medium}, {"low", Task::Low}, {"high", Task::High}}),
         "high med low none"},
        {"priority ties fall back to due time", TaskOrder::Priority,
         make({{"late", Task::High, false, 5}, {"undated", Task::High}, {"soon", Task::High, false, 1}}),
         "soon late undated"},
        {"time: earlier due first, undated last", TaskOrder::Time,
         make({{"undated"}, {"late", Task::Low, false, 30}, {"soon", Task::Low, false, 2}}), "soon late undated"},
        {"time: same moment sorts High before Med", TaskOrder::Time,
         make({{"med", Task::Medium, false, 3}, {"high", Task::High, false, 3}}), "high med"},
        {"time: undated of equal priority by creation, older first", TaskOrder::Time,
         make({{"younger", Task::NoPriority, false, {}, 10}, {"older", Task::NoPriority, false, {}, 1}}),
         "older younger"},
        {"time: done tasks after open ones whatever their due", TaskOrder::Time,
         make({{"doneSoon", Task::High, true, 1}, {"openUndated"}}), "openUndated doneSoon"},
        {"newest: later creation first", TaskOrder::Newest,
         make({{"a", Task::High, false, 1, 1}, {"c", Task::Low, false, {}, 3}, {"b", Task::NoPriority, false, {}, 2}}),
         "c b a"},
        {"oldest: earlier creation first, done last", TaskOrder::Oldest,
         make({{"c", Task::NoPriority, false, {}, 3},
               {"a", Task::NoPriority, true, {}, 1},
               {"b", Task::NoPriority, false, {}, 2}}),
         "b c a"},
        {"oldest: same creation falls back to due time", TaskOrder::Oldest,
         make({{"undated", Task::High, false, {}, 5}, {"dated", Task::Low, false, 8, 5}}), "dated undated"},
        {"name: case does not matter, code order otherwise", TaskOrder::Name,
         make({{"b", 1, false, {}, 0, "banana"},
               {"A", 1, false, {}, 0, "Apple"},
               {"a", 1, false, {}, 0, "apricot"},
               {"z", 1, false, {}, 0, "Zebra"},
               {"e", 1, false, {}, 0, "éclair"},
               {"n", 1, false, {}, 0, "10 things"}}),
         "n A a b z e"},
        {"name: equal titles fall back to due time", TaskOrder::Name,
         make({{"undated", 1, false, {}, 0, "Call"}, {"dated", 1, false, 4, 0, "call"}}), "dated undated"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<TaskPtr> sorted = sortTasks(c.tasks, c.order);
        EXPECT_EQ(ids(sorted), split(c.expected));
        EXPECT_EQ(ids(c.tasks).size(), sorted.size());
    }
}

TEST(TaskOrder, SortingMakesANewListAndLeavesTheGivenOneAlone)
{
    const QList<TaskPtr> tasks = make({{"b", Task::Low}, {"a", Task::High}});
    const QList<TaskPtr> sorted = sortTasks(tasks, TaskOrder::Priority);
    EXPECT_EQ(ids(tasks), split("b a"));
    EXPECT_EQ(ids(sorted), split("a b"));
    // The same pointer, not just an equal task: sorting rearranges the shared records and does not
    // copy them.
    EXPECT_EQ(sorted[0], tasks[1]);
    EXPECT_TRUE(sortTasks({}, TaskOrder::Name).isEmpty());
}

} // namespace zelmo
