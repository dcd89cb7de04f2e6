/*
 * Builds the notes page from a fixed title, icon and text, and keeps a reference to the store.
 */
#include "screens/notes_screen.h"

namespace zelmo {

NotesScreen::NotesScreen(DataStore &data, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Notes"), QStringLiteral("doc.text"), QStringLiteral("Your notes will be here"),
                      QStringLiteral("Notes in colour, pinned ones first, each with its tags."), parent),
      m_data(data)
{
}

} // namespace zelmo
