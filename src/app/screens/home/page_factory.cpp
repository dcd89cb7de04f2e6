#include "screens/home/page_factory.h"

#include "data/data_store.h"
#include "journal/journal_gate.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/tasks/dashboard_screen.h"
#include "screens/files/files_screen.h"
#include "screens/habits/habits_screen.h"
#include "screens/money/money_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/notes/open_note.h"
#include "screens/home/search_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/tasks/tasks_screen.h"

namespace zelmo {

PageFactory::PageFactory(PageContext context) : m_context(std::move(context)) {}

QWidget *PageFactory::make(HomePage page) const
{
    const PageContext &c = m_context;
    switch (page) {
    case HomePage::today: {
        auto open = [open = c.openPage](HomePage target) {
            if (open)
                open(target);
        };
        PageContext today = c;
        today.openPage = std::move(open);
        return new DashboardScreen(std::move(today));
    }
    case HomePage::tasks:
        return new TasksScreen(c);
    case HomePage::habits:
        return new HabitsScreen(c.habits, c.sound, c.data.clock());
    case HomePage::money:
        return new MoneyScreen(c);
    case HomePage::journal:
        return new JournalGate(c.journal, c.journalLock, c.settings);
    case HomePage::notes:
        return new NotesScreen(c.data, [c](NotePtr note) { openNote(c, std::move(note)); });
    case HomePage::files:
        return new FilesScreen(c.data);
    case HomePage::calendar:
        return new CalendarScreen(c);
    case HomePage::settings:
        break;
    }
    auto *settings = new SettingsScreen(c.settings, c.secrets, c.lock, c.data, c.desktop);
    settings->setUpdateCheck(c.update);
    settings->setSoundService(&c.sound);
    return settings;
}

SearchScreen *PageFactory::search() const
{
    return new SearchScreen(m_context);
}

} // namespace zelmo
