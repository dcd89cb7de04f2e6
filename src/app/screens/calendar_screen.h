#pragma once

#include "screens/placeholder_page.h"

// The calendar page (page 7 of the home shell). Until the calendar comes it
// says what it will hold.
class CalendarScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit CalendarScreen(QWidget *parent = nullptr);
};
