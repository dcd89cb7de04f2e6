#pragma once

#include "screens/settings/settings_grouping.h"

#include <QList>

namespace zelmo {

class SettingsScreen;

// The rows of each section of the settings page, read afresh from the
// settings at every build.
class SettingsSections {
public:
    static QList<QWidget *> profile(SettingsScreen &screen);
    static QList<QWidget *> appearance(SettingsScreen &screen);
    static QList<QWidget *> habitsAndMoney(SettingsScreen &screen);
    static QList<QWidget *> notifications(SettingsScreen &screen);
    static QList<QWidget *> windows(SettingsScreen &screen);
    static QList<QWidget *> data(SettingsScreen &screen);
    static QList<QWidget *> helpAndInfo(SettingsScreen &screen);

    // The symbols of "Currency symbol", in menu order.
    static const QStringList &currencies();
    // The minutes of "Snooze length", in menu order.
    static const QList<int> &snoozeChoices();

private:
    static QList<QWidget *> aboutRows(SettingsScreen &screen);
    static QList<QWidget *> versionBlock(SettingsScreen &screen);
};

} // namespace zelmo
