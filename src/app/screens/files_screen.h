#pragma once

#include "screens/placeholder_page.h"

// The file vault page (page 6 of the home shell). It reads the services it
// needs itself; until the vault screen comes it says what it will hold.
class FilesScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit FilesScreen(QWidget *parent = nullptr);
};
