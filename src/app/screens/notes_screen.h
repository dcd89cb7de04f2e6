#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class DataStore;

// The notes page of the home shell. Until the notes screens come it says
// what it will hold.
class NotesScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit NotesScreen(DataStore &data, QWidget *parent = nullptr);

private:
    [[maybe_unused]] DataStore &m_data;
};

} // namespace zelmo
