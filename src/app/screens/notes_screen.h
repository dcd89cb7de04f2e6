#pragma once

#include "screens/placeholder_page.h"

// The notes page (page 5 of the home shell). It reads the services it needs
// itself; until the notes screens come it says what it will hold.
class NotesScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit NotesScreen(QWidget *parent = nullptr);
};
