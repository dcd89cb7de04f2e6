#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class MoneyStore;
class SettingsService;

// The money page of the home shell. Until the money screens come it says
// what it will hold.
class MoneyScreen : public PlaceholderPage {
    Q_OBJECT
public:
    MoneyScreen(MoneyStore &money, SettingsService &settings, QWidget *parent = nullptr);

private:
    [[maybe_unused]] MoneyStore &m_money;
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
