#pragma once

#include "data/note.h"
#include "screens/home/page_context.h"

namespace zelmo {

// Shows the note editor on a page of its own above the shell; no note opens
// an empty editor for a new one.
void openNote(const PageContext &context, NotePtr note);

} // namespace zelmo
