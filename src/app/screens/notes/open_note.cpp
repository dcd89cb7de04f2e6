/*
 * Moves the note into a new editor and pushes that editor onto the navigation.
 */
#include "screens/notes/open_note.h"

#include "screens/home/navigation.h"
#include "screens/notes/note_editor.h"

namespace zelmo {

void openNote(Navigation &navigation, DataStore &data, LockController &lock, NotePtr note)
{
    navigation.push(new NoteEditor(data, lock, std::move(note)));
}

} // namespace zelmo
