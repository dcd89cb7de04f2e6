#pragma once

#include "data/note.h"
#include "widgets/page.h"

#include <functional>

namespace zelmo {

class AddButton;
class DataStore;
class EmptyState;
class NoteGrid;

// The notes page of the home shell: every note as a coloured card in a
// grid, pinned notes first, each group newest first. A card opens the note
// editor on a page of its own; "New note" opens it empty.
class NotesScreen : public Page {
    Q_OBJECT
public:
    // Opens the editor of a note, or of a new one for none (openNote).
    using OpenNote = std::function<void(NotePtr)>;

    NotesScreen(DataStore &data, OpenNote open, QWidget *parent = nullptr);

    // The notes in the order the grid shows them.
    static QList<NotePtr> ordered(const QList<NotePtr> &notes);

    NoteGrid *grid() const { return m_grid; }
    EmptyState *emptyState() const { return m_empty; }
    AddButton *newNoteButton() const { return m_add; }

protected:
    void refresh() override;

private:
    DataStore &m_data;
    OpenNote m_open;
    NoteGrid *m_grid;
    EmptyState *m_empty;
    AddButton *m_add;
};

} // namespace zelmo
