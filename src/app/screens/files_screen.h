#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class DataStore;

// The file vault page of the home shell. Until the vault screen comes it
// says what it will hold.
class FilesScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit FilesScreen(DataStore &data, QWidget *parent = nullptr);

private:
    [[maybe_unused]] DataStore &m_data;
};

} // namespace zelmo
