/*
 * Describes the home pages by position and creates the widget for a position. The position is the
 * only link between the table in all() and the cases in make(), so adding or moving a page means
 * changing both in step. Positions outside the table lead to settings in both shown() and make().
 */
#include "screens/home_pages.h"

#include "journal/journal_gate.h"
#include "screens/calendar_screen.h"
#include "screens/dashboard_screen.h"
#include "screens/files_screen.h"
#include "screens/habits_screen.h"
#include "screens/money_screen.h"
#include "screens/notes_screen.h"
#include "screens/settings_screen.h"
#include "screens/tasks_screen.h"

const QList<HomePage> &HomePages::all()
{
    // Built once, on the first call, and kept until the program ends, so references into it stay
    // valid.
    static const QList<HomePage> pages{
        {QStringLiteral("Today"), QStringLiteral("house"), QStringLiteral("house.fill")},
        {QStringLiteral("Tasks"), QStringLiteral("checkmark.circle"), QStringLiteral("checkmark.circle.fill")},
        {QStringLiteral("Habits"), QStringLiteral("flame"), QStringLiteral("flame.fill")},
        {QStringLiteral("Money"), QStringLiteral("creditcard"), QStringLiteral("creditcard.fill")},
        {QStringLiteral("Journal"), QStringLiteral("book"), QStringLiteral("book.fill")},
        {QStringLiteral("Notes"), QStringLiteral("doc.text"), QStringLiteral("doc.text.fill")},
        {QStringLiteral("Files"), QStringLiteral("folder"), QStringLiteral("folder.fill")},
        {QStringLiteral("Calendar"), QStringLiteral("calendar"), QStringLiteral("calendar.today")},
        {QStringLiteral("Settings"), QStringLiteral("gear"), QStringLiteral("gear.fill")},
    };
    return pages;
}

const HomePage &HomePages::shown(int index)
{
    // The range check comes before the lookup: -1 and 99 both give the settings entry.
    return all()[index >= 0 && index < settings ? index : settings];
}

// Only the first page receives openPage; for the others it is dropped. The caller owns the new
// widget, which has no parent yet.
QWidget *HomePages::make(int index, std::function<void(int)> openPage)
{
    switch (index) {
    case 0:
        return new DashboardScreen(std::move(openPage));
    case 1:
        return new TasksScreen;
    case 2:
        return new HabitsScreen;
    case 3:
        return new MoneyScreen;
    case 4:
        return new JournalGate;
    case 5:
        return new NotesScreen;
    case 6:
        return new FilesScreen;
    case 7:
        return new CalendarScreen;
    default:
        return new SettingsScreen;
    }
}
