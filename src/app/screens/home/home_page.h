#pragma once

namespace zelmo {

// The nine pages of the home shell, in the order the sidebar lists them.
enum class HomePage {
    today,
    tasks,
    habits,
    money,
    journal,
    notes,
    files,
    calendar,
    settings,
};

// The page of a number that comes from outside (a stored index, a digit
// key): 0 Today, 1 Tasks, ... 7 Calendar; any other number is Settings.
constexpr HomePage homePageAt(int index)
{
    return index >= 0 && index < int(HomePage::settings) ? HomePage(index) : HomePage::settings;
}

} // namespace zelmo
