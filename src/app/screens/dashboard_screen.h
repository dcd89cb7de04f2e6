#pragma once

#include "screens/placeholder_page.h"

#include <functional>

// The Today page (page 0 of the home shell). It leads on to the other pages
// through the shell's page switch, which it is given. Until the dashboard
// comes it says what it will hold.
class DashboardScreen : public PlaceholderPage {
    Q_OBJECT
public:
    // Takes a page index: 0 Today, 1 Tasks, ... 8 Settings.
    using OpenPage = std::function<void(int)>;

    explicit DashboardScreen(OpenPage openPage, QWidget *parent = nullptr);

    const OpenPage &openPage() const { return m_openPage; }

private:
    OpenPage m_openPage;
};
