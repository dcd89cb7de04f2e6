/*
 * Builds a new page widget on each call and gives its constructor the services it takes, picked
 * out of the stored context. No parent is passed, so the caller has to take ownership of what
 * comes back. Services that can be absent travel as pointers, mostly through setters called right
 * after construction. The two local helpers make closures that pages keep and call later, to open
 * a note or a journal entry.
 */
#include "screens/home/page_factory.h"

#include "data/data_store.h"
#include "journal/journal_editor.h"
#include "journal/journal_gate.h"
#include "screens/files/files_screen.h"
#include "screens/habits/habits_screen.h"
#include "screens/home/search_screen.h"
#include "screens/money/money_screen.h"
#include "screens/notes/notes_screen.h"
#include "screens/notes/open_note.h"
#include "screens/settings/settings_screen.h"
#include "screens/tasks/calendar_screen.h"
#include "screens/tasks/dashboard_screen.h"
#include "screens/tasks/tasks_screen.h"
#include "widgets/message_host.h"

namespace zelmo {

namespace {

// The note editor on a page of its own, for the notes page and the Today
// page's pinned notes.
std::function<void(NotePtr)> noteOpener(const PageContext &c)
{
    // The captures bind to the services themselves, not to the context c, so the closure stays
    // valid as long as those services live, even if the context it was made from is gone.
    return [&navigation = c.navigation, &data = c.data, &lock = c.lock](NotePtr note) {
        openNote(navigation, data, lock, std::move(note));
    };
}

// The entry editor, for the journal home's entries and new ones.
JournalOpener journalEditor(const PageContext &c)
{
    return [&journal = c.journal, &data = c.data](QWidget *near, JournalEntryPtr entry, JournalDraft draft) {
        std::optional<QDateTime> date;
        // An invalid date or an empty prompt is passed on as an empty optional, so openEntry can
        // tell a missing value from a given one.
        if (draft.date.isValid())
            date = draft.date;
        std::optional<QString> prompt;
        if (!draft.prompt.isEmpty())
            prompt = draft.prompt;
        openEntry(near, journal, data.clock(), std::move(entry), std::move(date), std::move(prompt));
    };
}

} // namespace

PageFactory::PageFactory(PageContext context) : m_context(context) {}

QWidget *PageFactory::make(HomePage page) const
{
    const PageContext &c = m_context;
    switch (page) {
    case HomePage::today: {
        auto *today = new DashboardScreen(c.data, c.habits, c.money, c.journal, c.settings, c.sound, c.navigation);
        today->setUpdateCheck(c.update, c.desktop);
        today->setCloudSync(c.cloud);
        today->setNoteOpener(noteOpener(c));
        return today;
    }
    case HomePage::tasks:
        return new TasksScreen(c.data, c.settings, c.sound);
    case HomePage::habits:
        return new HabitsScreen(c.habits, c.sound, c.data.clock());
    case HomePage::money:
        return new MoneyScreen(c.money, c.settings, c.data, c.sound, c.navigation);
    case HomePage::journal:
        return new JournalGate({c.journal, c.journalLock, c.settings, c.secrets, &c.sound, c.data.clock()},
                               journalEditor(c));
    case HomePage::notes:
        return new NotesScreen(c.data, noteOpener(c));
    case HomePage::files:
        return new FilesScreen(c.data);
    case HomePage::calendar:
        return new CalendarScreen(c.data, c.settings, c.sound);
    case HomePage::settings:
        // Settings is built below the switch, so a value that matches no case also ends there and
        // make() never returns null.
        break;
    }
    auto *settings = new SettingsScreen(c.settings, c.secrets, c.lock, c.data, c.desktop);
    settings->setUpdateCheck(c.update);
    settings->setCloudSync(c.cloud);
    settings->setSoundService(&c.sound);
    settings->setSheets(c.sheets);
    return settings;
}

SearchScreen *PageFactory::search() const
{
    const PageContext &c = m_context;
    return new SearchScreen(c.data, c.habits, c.money, c.sound, c.lock);
}

} // namespace zelmo
