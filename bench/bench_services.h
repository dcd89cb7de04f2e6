#pragma once

#include "app_services.h"
#include "bench_support.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "screens/home/home_shell.h"
#include "screens/home/navigation.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"

namespace zelmo {

// The services a page of the home shell reads, over a data folder (empty or
// made beforehand), with the stores loaded; made outside the timings.
struct BenchServices {
    explicit BenchServices(const QString &folder)
    {
        app.settings = std::make_unique<SettingsService>();
        app.secrets = std::make_unique<SecretChecks>(*app.settings);
        BenchSupport::await(app.settings->init(folder));
        app.data = std::make_unique<DataStore>();
        BenchSupport::await(app.data->init(folder));
        app.habits = std::make_unique<HabitStore>(*app.data, *app.settings);
        app.money = std::make_unique<MoneyStore>(*app.data, *app.settings);
        app.journal = std::make_unique<JournalStore>(*app.data);
        app.journalLock = std::make_unique<JournalLock>(*app.settings, *app.secrets);
        app.lock = std::make_unique<LockController>(*app.settings, *app.secrets);
        app.sound = std::make_unique<SoundService>(*app.settings);
        BenchSupport::await(app.habits->load());
        BenchSupport::await(app.money->load());
        BenchSupport::await(app.journal->load());
    }
    AppServices app;
    // Nowhere to go on to: a pushed page goes at once.
    NavigatorWays ways;

    // What the page factory hands out, as the home shell makes it.
    PageContext context() { return HomeShell::contextOf(app, ways); }
};

} // namespace zelmo
