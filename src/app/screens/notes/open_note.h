#pragma once

#include "data/note.h"

namespace zelmo {

class DataStore;
class LockController;
class Navigation;

// Shows the note editor on a page of its own above the shell; no note opens
// an empty editor for a new one.
void openNote(Navigation &navigation, DataStore &data, LockController &lock, NotePtr note);

} // namespace zelmo
