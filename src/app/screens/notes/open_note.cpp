#include "screens/notes/open_note.h"

#include "screens/notes/note_editor.h"

namespace zelmo {

void openNote(const PageContext &context, NotePtr note)
{
    context.push(new NoteEditor(context.data, context.lock, std::move(note)));
}

} // namespace zelmo
