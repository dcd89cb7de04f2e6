#pragma once

#include "screens/placeholder_page.h"

namespace zelmo {

class DataStore;
class HabitStore;

// The calendar page of the home shell. Until the calendar comes it says
// what it will hold.
class CalendarScreen : public PlaceholderPage {
    Q_OBJECT
public:
    CalendarScreen(DataStore &data, HabitStore &habits, QWidget *parent = nullptr);

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] HabitStore &m_habits;
};

} // namespace zelmo
