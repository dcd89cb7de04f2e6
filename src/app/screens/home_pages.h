#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One page of the home shell: its label and its outline and filled icons
// (outline when not current).
struct HomePage {
    QString label;
    QString icon;
    QString filledIcon;
};

// The nine pages of the home shell, by index: 0 Today, 1 Tasks, 2 Habits,
// 3 Money, 4 Journal, 5 Notes, 6 Files, 7 Calendar, 8 Settings.
class HomePages {
public:
    static constexpr int count = 9;
    static constexpr int settings = 8;

    static const QList<HomePage> &all();
    // The entry of the page an index shows: any index other than 0 to 7
    // shows the settings page.
    static const HomePage &shown(int index);

    // A new page for an index; the Today page gets the page switch.
    static QWidget *make(int index, std::function<void(int)> openPage);
};
