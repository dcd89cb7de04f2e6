/*
 * Shows the store's notes as a sorted grid, or an empty state when there are none. Each refresh
 * reads the notes anew, orders them and hands them to the grid, so the page holds no list of its
 * own. Cards and the add button both lead to m_open, with the note or with null for a new one.
 */
#include "screens/notes/notes_screen.h"

#include "data/data_store.h"
#include "screens/notes/note_grid.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/empty_state.h"
#include "widgets/large_title.h"

#include <algorithm>

namespace zelmo {

NotesScreen::NotesScreen(DataStore &data, OpenNote open, QWidget *parent)
    : Page(parent),
      m_data(data),
      m_open(std::move(open)),
      m_grid(new NoteGrid),
      m_empty(new EmptyState(QStringLiteral("doc.text"), QStringLiteral("No notes yet"),
                             QStringLiteral("Tap New note to write your first one."))),
      m_add(new AddButton(QStringLiteral("New note"), QStringLiteral("plus")))
{
    setTitle(QStringLiteral("Notes"));
    add(m_grid, Gap::Text);
    add(m_empty, Gap::Section);
    m_empty->setMinimumHeight(360);
    setAddButton(m_add);
    new AddButtonScope(this);
    connect(m_add, &AddButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a page made without a callback ignores the
        // click.
        if (m_open)
            m_open(nullptr);
    });
    connect(m_grid, &NoteGrid::opened, this, [this](const NotePtr &note) {
        if (m_open)
            m_open(note);
    });
    refreshOn(&m_data, &DataStore::notesChanged);
}

QList<NotePtr> NotesScreen::ordered(const QList<NotePtr> &notes)
{
    QList<NotePtr> sorted = notes;
    // The pinned state is compared before the time, so a pinned note from Monday precedes an
    // unpinned one from Friday. Notes equal in both keep the store's order, as the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const NotePtr &a, const NotePtr &b) {
        if (a->pinned != b->pinned)
            return a->pinned;
        return a->updated > b->updated;
    });
    return sorted;
}

void NotesScreen::refresh()
{
    const QList<NotePtr> notes = ordered(m_data.notes());
    const qsizetype n = notes.size();
    largeTitle()->setSubtitle(n == 0   ? QStringLiteral("Jot something down.")
                              : n == 1 ? QStringLiteral("1 note")
                                       : QStringLiteral("%1 notes").arg(n));
    m_grid->setNotes(notes);
    m_grid->setVisible(n > 0);
    m_empty->setVisible(n == 0);
}

} // namespace zelmo
