#pragma once

#include "data/note.h"
#include "screens/page_context.h"
#include "widgets/page.h"

namespace zelmo {

class AddButton;
class EmptyState;
class NoteGrid;

// The notes page of the home shell: every note as a coloured card in a
// grid, pinned notes first, each group newest first. A card opens the note
// editor on a page of its own; "New note" opens it empty.
class NotesScreen : public Page {
    Q_OBJECT
public:
    explicit NotesScreen(PageContext context, QWidget *parent = nullptr);

    // The notes in the order the grid shows them.
    static QList<NotePtr> ordered(const QList<NotePtr> &notes);

    NoteGrid *grid() const { return m_grid; }
    EmptyState *emptyState() const { return m_empty; }
    AddButton *newNoteButton() const { return m_add; }

protected:
    void refresh() override;

private:
    PageContext m_context;
    NoteGrid *m_grid;
    EmptyState *m_empty;
    AddButton *m_add;
};

} // namespace zelmo
