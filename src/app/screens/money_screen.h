#pragma once

#include "screens/placeholder_page.h"

// The money page (page 3 of the home shell). It reads the services it needs
// itself; until the money screens come it says what it will hold.
class MoneyScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit MoneyScreen(QWidget *parent = nullptr);
};
