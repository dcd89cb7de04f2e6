#pragma once

#include "data/habit_store.h"
#include "data/money_store.h"
#include "services/settings_service.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

namespace zelmo {

// A real data store and settings service on a temporary folder, with the
// habit and money stores over them, as start-up creates them.
struct StoresTest : testing::Test {
    TempStore t;
    SettingsService settings{t.clock};
    HabitStore habits{*t.store, settings};
    MoneyStore money{*t.store, settings};

    StoresTest()
    {
        runTask(settings.init(t.folder));
        runTask(habits.load());
        runTask(money.load());
    }

    static QDateTime at(int y, int m, int d, int h = 12, int min = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min));
    }
};

} // namespace zelmo
