/*
 * Checks which filters a task passes, which group it falls in, and the counts, sentences and names
 * made from the filters. Clocks and due times are parsed from text in one fixed time zone and
 * passed in as arguments, so the results don't depend on when the tests run. The main table runs
 * each row through both the filters and the grouping, because a task can pass several filters but
 * gets a single group. Expected lists compare in order, so they follow the order in which the
 * filters are listed.
 */
#include "screens/tasks/task_filter.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zelmo {

namespace {

// The clock-change rows of the table need this zone: its clocks go forward on 2026-03-29 and back
// on 2026-10-25. In a zone without those changes the rows would test ordinary days.
const QTimeZone berlin("Europe/Berlin");

// Takes a ten-character date, one separator that is skipped, then the time: "2026-03-10T08:00:00"
// splits into "2026-03-10" and "08:00:00". Mistyped text gives an invalid date or time, not an
// error.
QDateTime at(const QString &text)
{
    return QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime::fromString(text.mid(11), Qt::ISODate),
                     berlin);
}

Task task(std::optional<QString> due, bool done = false)
{
    Task t(QStringLiteral("t"), QStringLiteral("A task"));
    // Without a due time the field stays as the constructor left it.
    if (due)
        t.due = at(*due);
    t.done = done;
    return t;
}

QStringList passing(const Task &t, const QDateTime &now)
{
    // Names are collected in the order of all(), so the expected lists must use that order too.
    QStringList names;
    for (TaskFilter filter : TaskFilter::all()) {
        if (filter.passes(t, now))
            names << filter.name();
    }
    return names;
}

} // namespace

TEST(TaskFilter, FiltersAndGroupsAtFixedClocks)
{
    struct Case {
        const char *now;
        std::optional<QString> due;
        bool done;
        QStringList filters;
        const char *bucket;
    };
    // Being overdue outranks being due today in the group, and being done outranks both. A task
    // due at 08:00 with the clock at 10:00 passes Today and Overdue but is grouped under Overdue;
    // once done, it passes only Done and All.
    const QList<Case> cases = {
        // Midnight edges: today's midnight is in, tomorrow's is out.
        {"2026-03-10T10:00:00",
         QStringLiteral("2026-03-10T00:00:00"),
         false,
         {"Open", "Today", "Overdue", "All"},
         "Overdue"},
        {"2026-03-10T10:00:00", QStringLiteral("2026-03-11T00:00:00"), false, {"Open", "Upcoming", "All"}, "Tomorrow"},
        {"2026-03-10T23:59:59", QStringLiteral("2026-03-11T00:00:00"), false, {"Open", "Upcoming", "All"}, "Tomorrow"},
        {"2026-03-10T10:00:00", QStringLiteral("2026-03-11T23:59:59"), false, {"Open", "Upcoming", "All"}, "Tomorrow"},
        {"2026-03-10T10:00:00", QStringLiteral("2026-03-12T00:00:00"), false, {"Open", "Upcoming", "All"}, "Later"},
        // Earlier today: both today and overdue.
        {"2026-03-10T10:00:00",
         QStringLiteral("2026-03-10T08:00:00"),
         false,
         {"Open", "Today", "Overdue", "All"},
         "Overdue"},
        // All day: today until 23:59 has passed.
        {"2026-03-10T10:00:00", QStringLiteral("2026-03-10T23:59:00"), false, {"Open", "Today", "All"}, "Today"},
        {"2026-03-10T23:59:30",
         QStringLiteral("2026-03-10T23:59:00"),
         false,
         {"Open", "Today", "Overdue", "All"},
         "Overdue"},
        {"2026-03-11T00:00:00", QStringLiteral("2026-03-10T23:59:00"), false, {"Open", "Overdue", "All"}, "Overdue"},
        // The clocks go back: a 25-hour day still ends at its own midnight.
        {"2026-10-25T10:00:00", QStringLiteral("2026-10-25T23:30:00"), false, {"Open", "Today", "All"}, "Today"},
        {"2026-10-25T10:00:00", QStringLiteral("2026-10-26T00:00:00"), false, {"Open", "Upcoming", "All"}, "Tomorrow"},
        // The clocks go forward: a 23-hour day ends an hour early.
        {"2026-03-29T10:00:00", QStringLiteral("2026-03-30T00:30:00"), false, {"Open", "Upcoming", "All"}, "Tomorrow"},
        {"2026-03-29T10:00:00", QStringLiteral("2026-03-29T23:30:00"), false, {"Open", "Today", "All"}, "Today"},
        {"2026-03-28T10:00:00", QStringLiteral("2026-03-30T00:30:00"), false, {"Open", "Upcoming", "All"}, "Later"},
        // No due time, and done.
        {"2026-03-10T10:00:00", std::nullopt, false, {"Open", "All"}, "No date"},
        {"2026-03-10T10:00:00", std::nullopt, true, {"Done", "All"}, "Done"},
        {"2026-03-10T10:00:00", QStringLiteral("2026-03-10T08:00:00"), true, {"Done", "All"}, "Done"},
    };
    for (const Case &c : cases) {
        const QDateTime now = at(QString::fromLatin1(c.now));
        const Task t = task(c.due, c.done);
        // The label names the row by its clock and due time, since a failure in a loop would
        // otherwise not tell which row it was.
        const std::string label = std::string(c.now) + " due " + c.due.value_or(QStringLiteral("none")).toStdString();
        EXPECT_EQ(passing(t, now), c.filters) << label;
        EXPECT_EQ(TaskFilter::bucket(t, now), QString::fromLatin1(c.bucket)) << label;
    }
}

TEST(TaskFilter, CountsAreOnePassOfTheFilters)
{
    const QDateTime now = at(QStringLiteral("2026-03-10T10:00:00"));
    QList<TaskPtr> tasks;
    for (const auto &due : {std::optional<QString>(QStringLiteral("2026-03-10T08:00:00")),
                            std::optional<QString>(QStringLiteral("2026-03-10T12:00:00")),
                            std::optional<QString>(QStringLiteral("2026-03-14T12:00:00")), std::optional<QString>()})
        tasks << std::make_shared<const Task>(task(due));
    tasks << std::make_shared<const Task>(task(std::nullopt, true));
    // Open, Today, Upcoming, Overdue, Done, All. The 08:00 task counts as open, today and overdue,
    // so the numbers add up to more than the five tasks.
    const std::array<int, TaskFilter::count> expected = {4, 2, 1, 1, 1, 5};
    EXPECT_EQ(TaskFilter::counts(tasks, now), expected);
    // No tasks give a zero in each slot. The outer parentheses keep the macro from splitting its
    // arguments at the comma in the template list.
    EXPECT_EQ(TaskFilter::counts({}, now), (std::array<int, TaskFilter::count>{}));
}

TEST(TaskFilter, SummarySentences)
{
    // The text is both sentences joined with nothing between them, so the space must come from the
    // sentences themselves, and zero overdue must add nothing, not even a trailing space.
    struct Case {
        int today;
        int overdue;
        const char *text;
    };
    const QList<Case> cases = {
        {0, 0, "Nothing due today."},
        {1, 0, "1 to do today."},
        {3, 1, "3 to do today. One is overdue."},
        {0, 2, "Nothing due today. 2 are overdue."},
        {12, 40, "12 to do today. 40 are overdue."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TaskFilter::todaySentence(c.today) + TaskFilter::overdueSentence(c.overdue),
                  QString::fromLatin1(c.text));
}

TEST(TaskFilter, NamesRoundTripInChipOrder)
{
    QStringList names;
    for (TaskFilter filter : TaskFilter::all()) {
        names << filter.name();
        EXPECT_EQ(TaskFilter::parse(filter.name()), filter);
    }
    EXPECT_EQ(names, QStringList({"Open", "Today", "Upcoming", "Overdue", "Done", "All"}));
    // Parsing is case-sensitive, and an unknown name gives no filter instead of a default.
    EXPECT_EQ(TaskFilter::parse(QStringLiteral("open")), std::nullopt);
}

} // namespace zelmo
