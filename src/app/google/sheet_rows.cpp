/*
 * Turns money, tasks, habits, notes and journal entries into spreadsheet tabs, each with a title,
 * a header row and data rows. SheetSources::of gathers the lists from the stores, and build then
 * makes the tabs of the chosen kinds from them without asking the stores again. Each tab method
 * sorts a copy of its list and formats the cells with the helpers at the top. Headers and cells
 * are matched by position only, so a new column needs its header and its cell at the same place.
 */
#include "google/sheet_rows.h"

#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"

#include <QHash>

#include <algorithm>

namespace zelmo {

namespace {

// The ids of the kinds, as kinds lists them and build looks them up. In SheetSources::of and in
// the first SheetRows constructor the parameters of the same names hide these constants.
const QString money = QStringLiteral("money");
const QString tasks = QStringLiteral("tasks");
const QString habits = QStringLiteral("habits");
const QString notes = QStringLiteral("notes");
const QString journal = QStringLiteral("journal");

// The day is that of the device's time zone: 23:30 UTC falls on the next day at UTC+2. An invalid
// time gives an empty cell.
QString dayOf(const QDateTime &time)
{
    return time.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString dayTimeOf(const QDateTime &time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString tagsOf(const QStringList &tags)
{
    return tags.join(QLatin1String(", "));
}

QString priorityOf(int code)
{
    switch (code) {
    case Task::High:
        return QStringLiteral("High");
    case Task::Medium:
        return QStringLiteral("Medium");
    case Task::Low:
        return QStringLiteral("Low");
    // A code without a case reads as Normal instead of leaving the cell blank.
    default:
        return QStringLiteral("Normal");
    }
}

QString repeatOf(const QString &repeat)
{
    if (repeat == QLatin1String("daily"))
        return QStringLiteral("Daily");
    if (repeat == QLatin1String("weekly"))
        return QStringLiteral("Weekly");
    if (repeat == QLatin1String("monthly"))
        return QStringLiteral("Monthly");
    // An empty or unknown value leaves the cell blank.
    return {};
}

// A done "Milk" and an open "Bread" give "[x] Milk; [ ] Bread". The joined text is cut, not each
// line, because the limit is meant for the whole cell.
QString checklistOf(const QList<ChecklistItem> &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const ChecklistItem &line : lines)
        out << (line.done ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + line.text;
    return SheetRows::cut(out.join(QLatin1String("; ")));
}

QString howOften(const Habit &habit)
{
    if (habit.freq == QLatin1String("weekdays")) {
        static const QStringList days{QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                                      QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat"),
                                      QStringLiteral("Sun")};
        QStringList on;
        // Bit 0 is Monday and bit 6 Sunday: 21 is 1 + 4 + 16, so bits 0, 2 and 4 give "Mon, Wed,
        // Fri". With no bit set the cell is empty.
        for (int bit = 0; bit < 7; ++bit)
            if (habit.weekdays & (1 << bit))
                on << days[bit];
        return on.join(QLatin1String(", "));
    }
    if (habit.freq == QLatin1String("times"))
        return QString::number(habit.timesPerWeek) + QStringLiteral(" times a week");
    // Any freq other than "weekdays" and "times" ends here.
    return QStringLiteral("Every day");
}

QString moodOf(int mood)
{
    static const QStringList labels{QStringLiteral("Very unpleasant"), QStringLiteral("Unpleasant"),
                                    QStringLiteral("Neutral"), QStringLiteral("Pleasant"),
                                    QStringLiteral("Very pleasant")};
    // Moods run from 1 to 5, so 4 reads labels[3], "Pleasant". The range check keeps the index
    // inside the list and leaves the cell blank for any other number.
    return mood >= 1 && mood <= 5 ? labels[mood - 1] : QString();
}

QString attachmentsOf(const QList<JournalMedia> &media)
{
    // The lists kinds and labels and the array counts share one index. A new kind has to be added
    // to both lists at the same place, and the two sizes of 4 must grow with it.
    static const QStringList kinds{QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("audio"),
                                   QStringLiteral("drawing")};
    static const QStringList labels{QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("voice note"),
                                    QStringLiteral("drawing")};
    int counts[4] = {0, 0, 0, 0};
    for (const JournalMedia &item : media) {
        const qsizetype at = kinds.indexOf(item.kind);
        // An item of an unknown kind is left out of the counts.
        if (at >= 0)
            ++counts[at];
    }
    QStringList parts;
    // Two photos and one audio item give "2 photos, 1 voice note", and the return below adds the
    // note that the files themselves are not in the sheet.
    for (int i = 0; i < 4; ++i)
        if (counts[i] > 0)
            parts << QStringLiteral("%1 %2%3").arg(counts[i]).arg(labels[i], counts[i] == 1 ? "" : "s");
    return parts.isEmpty() ? QString() : parts.join(QLatin1String(", ")) + QStringLiteral(" (not uploaded)");
}

} // namespace

SheetSources SheetSources::of(const DataStore &data, const MoneyStore &money, const HabitStore &habits,
                              const JournalStore &journal, QString currency)
{
    // The values follow the field order of SheetSources. The fields stats and started begin empty
    // and are filled by the loop below.
    SheetSources out{money.expenses(), money.categories(), data.tasks(),      habits.habits(),    {}, {},
                     habits.logs(),    data.notes(),       journal.entries(), std::move(currency)};
    out.stats.reserve(out.habits.size());
    out.started.reserve(out.habits.size());
    // Adds exactly one element per habit to both lists, in the order of out.habits. habitsTab
    // reads them by the same index, so a habit skipped here would give later habits the wrong
    // streaks.
    for (const HabitPtr &habit : out.habits) {
        out.stats << habits.statsFor(*habit);
        out.started << habits.startDay(*habit);
    }
    return out;
}

SheetRows::SheetRows(const DataStore &data, const MoneyStore &money, const HabitStore &habits,
                     const JournalStore &journal, QString currency)
    : m_src(SheetSources::of(data, money, habits, journal, std::move(currency)))
{
}

// Takes sources that are already gathered. Their stats and started must be as long as habits,
// since habitsTab indexes all three without a check.
SheetRows::SheetRows(SheetSources sources) : m_src(std::move(sources)) {}

const QStringList &SheetRows::kinds()
{
    static const QStringList all{money, tasks, habits, notes, journal};
    return all;
}

const QStringList &SheetRows::titles()
{
    // The tab methods and titlesOf pick titles by number, so a title put in the middle means
    // renumbering all of them.
    static const QStringList all{QStringLiteral("Money"),           QStringLiteral("Tasks"), QStringLiteral("Habits"),
                                 QStringLiteral("Habit check-ins"), QStringLiteral("Notes"), QStringLiteral("Journal")};
    return all;
}

// Habits are the one kind with two tabs, named in the order in which build adds them. An unknown
// kind gives an empty list.
QStringList SheetRows::titlesOf(const QString &kind)
{
    const QStringList &all = titles();
    if (kind == money)
        return {all[0]};
    if (kind == tasks)
        return {all[1]};
    if (kind == habits)
        return {all[2], all[3]};
    if (kind == notes)
        return {all[4]};
    if (kind == journal)
        return {all[5]};
    return {};
}

// The length counts UTF-16 units. The ellipsis comes on top of the limit, so a cut text is
// longestText + 1 long, while a text of exactly longestText stays whole.
QString SheetRows::cut(const QString &text)
{
    if (text.size() <= longestText)
        return text;
    return text.left(longestText) + QChar(0x2026);
}

// The order of the tabs is fixed here and does not depend on the set, which has no order. Ids that
// are not a kind are ignored, and an empty set gives no tabs.
QList<SheetTab> SheetRows::build(const QSet<QString> &chosen) const
{
    QList<SheetTab> out;
    if (chosen.contains(money))
        out << moneyTab();
    if (chosen.contains(tasks))
        out << tasksTab();
    if (chosen.contains(habits))
        out << habitsTab() << habitCheckInsTab();
    if (chosen.contains(notes))
        out << notesTab();
    if (chosen.contains(journal))
        out << journalTab();
    return out;
}

SheetTab SheetRows::moneyTab() const
{
    // The currency stands in the headers so that the amount cells can stay bare numbers.
    SheetTab tab{titles()[0],
                 {QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Category"),
                  QStringLiteral("Amount (%1)").arg(m_src.currency), QStringLiteral("Paid with"),
                  QStringLiteral("Note"), QStringLiteral("Signed amount (%1)").arg(m_src.currency)},
                 {}};
    QHash<QString, QString> names;
    for (const ExpenseCategoryPtr &category : m_src.categories)
        names.insert(category->id, category->name);
    QList<ExpensePtr> entries = m_src.expenses;
    // Newest first; the stable sort keeps entries with the same date in the order of the source
    // list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ExpensePtr &a, const ExpensePtr &b) { return a->date > b->date; });
    tab.rows.reserve(entries.size());
    for (const ExpensePtr &entry : entries) {
        // A custom name wins over the category's name. When the category is not in the list, its
        // raw id is shown, so the cell still tells something.
        const QString category = !entry->customName.isEmpty() ? entry->customName
                                                              : names.value(entry->category, entry->category);
        const bool income = entry->isIncome();
        // An expense of 12.5 gives 12.5 under Amount and -12.5 in the last column, so adding up
        // the last column gives income minus expenses.
        tab.rows << SheetRow{dayOf(entry->date),
                             income ? QStringLiteral("Income") : QStringLiteral("Expense"),
                             cut(category),
                             entry->amount,
                             cut(entry->method),
                             cut(entry->note),
                             income ? entry->amount : -entry->amount};
    }
    return tab;
}

SheetTab SheetRows::tasksTab() const
{
    SheetTab tab{titles()[1],
                 {QStringLiteral("Title"), QStringLiteral("Details"), QStringLiteral("Due"), QStringLiteral("Priority"),
                  QStringLiteral("Done"), QStringLiteral("Repeat"), QStringLiteral("Reminder"), QStringLiteral("Tags"),
                  QStringLiteral("Checklist"), QStringLiteral("Created")},
                 {}};
    QList<TaskPtr> list = m_src.tasks;
    // Open tasks come before done ones, then tasks with a due time before those without, then the
    // earliest due first.
    std::stable_sort(list.begin(), list.end(), [](const TaskPtr &a, const TaskPtr &b) {
        if (a->done != b->done)
            return !a->done;
        if (a->due.has_value() != b->due.has_value())
            return a->due.has_value();
        // Here both tasks have a due time or neither has. The check of a->due avoids reading an
        // empty optional and makes two undated tasks equal, as a sort needs.
        return a->due && *a->due < *b->due;
    });
    tab.rows.reserve(list.size());
    // A task without a due time still gets an empty cell, because leaving it out would move the
    // later cells one column to the left.
    for (const TaskPtr &task : list)
        tab.rows << SheetRow{cut(task->title),
                             cut(task->description),
                             task->due ? dayTimeOf(*task->due) : QString(),
                             priorityOf(task->priority),
                             yesNo(task->done),
                             repeatOf(task->repeat),
                             yesNo(task->remind),
                             tagsOf(task->tags),
                             checklistOf(task->checklist),
                             dayOf(task->created)};
    return tab;
}

SheetTab SheetRows::habitsTab() const
{
    SheetTab tab{titles()[2],
                 {QStringLiteral("Habit"), QStringLiteral("Why it matters"), QStringLiteral("Type"),
                  QStringLiteral("Daily target"), QStringLiteral("Unit"), QStringLiteral("How often"),
                  QStringLiteral("Reminder"), QStringLiteral("Current streak"), QStringLiteral("Best streak"),
                  QStringLiteral("Total check-ins"), QStringLiteral("Started"), QStringLiteral("Status")},
                 {}};
    tab.rows.reserve(m_src.habits.size());
    // Goes by index because the statistics and the start day of a habit lie at the same place in
    // their own lists.
    for (qsizetype i = 0; i < m_src.habits.size(); ++i) {
        const HabitPtr &habit = m_src.habits[i];
        const HabitStats &stats = m_src.stats[i];
        // Any unit other than "weeks" counts as days. The unit makes the streak cells text, such
        // as "3 weeks", while the total of check-ins stays a number.
        const QString unit = stats.streakUnit == QLatin1String("weeks") ? QStringLiteral(" weeks")
                                                                        : QStringLiteral(" days");
        // Only counted habits have a daily target; the others get an empty cell. Both branches are
        // wrapped in SheetCell because the conditional operator needs one common type.
        tab.rows << SheetRow{cut(habit->name),
                             cut(habit->note),
                             habit->isCount() ? QStringLiteral("Counted") : QStringLiteral("Yes / No"),
                             habit->isCount() ? SheetCell(qint64(habit->target)) : SheetCell(QString()),
                             habit->unit,
                             howOften(*habit),
                             habit->remindTime.value_or(QString()),
                             QString::number(stats.currentStreak) + unit,
                             QString::number(stats.bestStreak) + unit,
                             qint64(stats.doneDays),
                             m_src.started[i].toString(QStringLiteral("yyyy-MM-dd")),
                             habit->archived ? QStringLiteral("Archived") : QStringLiteral("Active")};
    }
    return tab;
}

SheetTab SheetRows::habitCheckInsTab() const
{
    SheetTab tab{titles()[3],
                 {QStringLiteral("Date"), QStringLiteral("Habit"), QStringLiteral("Value"),
                  QStringLiteral("Goal reached")},
                 {}};
    // Holds one check-in before it becomes a row, so that the check-ins of all habits can be
    // sorted together. Whether the goal was reached is worked out while the habit is still at
    // hand.
    struct Line {
        QString day;
        QString name;
        int value;
        bool reached;
    };
    QList<Line> lines;
    for (const HabitPtr &habit : m_src.habits) {
        // The loop goes over the habits, not the logs: a habit without a log adds no lines, and a
        // log whose habit is not in the list is left out.
        const auto log = m_src.logs.constFind(habit->id);
        if (log == m_src.logs.constEnd())
            continue;
        const QString name = cut(habit->name);
        for (auto it = log->begin(); it != log->end(); ++it)
            lines.append({it.key(), name, it.value(), habit->isDone(it.value())});
    }
    // Newest day first, and by habit name within a day. Days are compared as text, which matches
    // the calendar only for keys written like yyyy-MM-dd.
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        if (a.day != b.day)
            return a.day > b.day;
        return a.name < b.name;
    });
    tab.rows.reserve(lines.size());
    for (const Line &line : lines)
        tab.rows << SheetRow{line.day, line.name, qint64(line.value), yesNo(line.reached)};
    return tab;
}

SheetTab SheetRows::notesTab() const
{
    SheetTab tab{titles()[4],
                 {QStringLiteral("Title"), QStringLiteral("Text"), QStringLiteral("Tags"), QStringLiteral("Pinned"),
                  QStringLiteral("Updated")},
                 {}};
    QList<NotePtr> list = m_src.notes;
    // Pinned notes come first, and within both groups the latest updated is on top.
    std::stable_sort(list.begin(), list.end(), [](const NotePtr &a, const NotePtr &b) {
        if (a->pinned != b->pinned)
            return a->pinned;
        return a->updated > b->updated;
    });
    tab.rows.reserve(list.size());
    for (const NotePtr &note : list)
        tab.rows << SheetRow{cut(note->title), cut(note->body), tagsOf(note->tags), yesNo(note->pinned),
                             dayTimeOf(note->updated)};
    return tab;
}

SheetTab SheetRows::journalTab() const
{
    SheetTab tab{titles()[5],
                 {QStringLiteral("Date"), QStringLiteral("Title"), QStringLiteral("Text"), QStringLiteral("Mood"),
                  QStringLiteral("Place"), QStringLiteral("Tags"), QStringLiteral("Bookmarked"),
                  QStringLiteral("Attachments")},
                 {}};
    QList<JournalEntryPtr> list = m_src.entries;
    // Newest first, with entries of the same time left in source order.
    std::stable_sort(list.begin(), list.end(),
                     [](const JournalEntryPtr &a, const JournalEntryPtr &b) { return a->date > b->date; });
    tab.rows.reserve(list.size());
    // Media appear only as the counts of attachmentsOf; an entry without any has an empty last
    // cell.
    for (const JournalEntryPtr &entry : list)
        tab.rows << SheetRow{dayTimeOf(entry->date),   cut(entry->title),          cut(entry->body),
                             moodOf(entry->mood),      cut(entry->place),          tagsOf(entry->tags),
                             yesNo(entry->bookmarked), attachmentsOf(entry->media)};
    return tab;
}

} // namespace zelmo
