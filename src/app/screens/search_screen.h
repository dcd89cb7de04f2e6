#pragma once

#include <QWidget>

namespace zelmo {

class DataStore;
class HabitStore;
class MoneyStore;
class PageAppBar;

// The search page, pushed over the home shell. Until search comes it says
// what it will find.
class SearchScreen : public QWidget {
    Q_OBJECT
public:
    SearchScreen(DataStore &data, HabitStore &habits, MoneyStore &money, QWidget *parent = nullptr);

    PageAppBar *appBar() const { return m_bar; }

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] HabitStore &m_habits;
    [[maybe_unused]] MoneyStore &m_money;
    PageAppBar *m_bar;
};

} // namespace zelmo
