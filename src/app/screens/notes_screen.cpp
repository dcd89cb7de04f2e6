#include "screens/notes_screen.h"

NotesScreen::NotesScreen(QWidget *parent)
    : PlaceholderPage(QStringLiteral("Notes"), QStringLiteral("doc.text"), QStringLiteral("Your notes will be here"),
                      QStringLiteral("Notes in colour, pinned ones first, each with its tags."),
                      parent)
{
}
