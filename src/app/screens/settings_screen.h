#pragma once

#include "screens/placeholder_page.h"

// The settings page (page 8 of the home shell, also Ctrl+comma). Until the
// settings screen comes it says what it will hold.
class SettingsScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget *parent = nullptr);
};
