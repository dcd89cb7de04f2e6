#pragma once

#include "screens/placeholder_page.h"

// The habits page (page 2 of the home shell). It reads the services it needs
// itself; until the habit screens come it says what it will hold.
class HabitsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit HabitsScreen(QWidget *parent = nullptr);
};
