#pragma once

#include "screens/placeholder_page.h"

// The tasks page (page 1 of the home shell). Its list, filters and sorting
// come with the task screens; until then it says what it will hold.
class TasksScreen : public PlaceholderPage {
    Q_OBJECT
public:
    explicit TasksScreen(QWidget *parent = nullptr);
};
