#pragma once

#include "screens/home/home_page.h"

#include <QList>
#include <QString>

namespace zelmo {

// How a page of the home shell is shown in the ways between pages: its label
// and its outline and filled icons (outline when not current).
struct HomePageInfo {
    QString label;
    QString icon;
    QString filledIcon;
};

// The nine pages of the home shell: Today, Tasks, Habits, Money, Journal,
// Notes, Files, Calendar and Settings.
class HomePages {
public:
    static constexpr int count = 9;

    // Every page, in order.
    static const QList<HomePage> &all();
    static const HomePageInfo &info(HomePage page);
};

} // namespace zelmo
