#pragma once

#include "app_services.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"

#include <QObject>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace zelmo {

// The services a home shell's pages read, on a folder of their own, unlocked;
// parented to a picture's window, they go with it.
class SceneServices : public QObject {
public:
    // In a folder of its own, or in the one given.
    explicit SceneServices(QString folder = {})
    {
        const QString path = folder.isEmpty() ? dir.path() : folder;
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        QCoro::Task<> init = services.settings->init(path);
        QCoro::waitFor(init);
        services.data = std::make_unique<DataStore>();
        QCoro::Task<> open = services.data->init(path);
        QCoro::waitFor(open);
        services.habits = std::make_unique<HabitStore>(*services.data, *services.settings);
        services.money = std::make_unique<MoneyStore>(*services.data, *services.settings);
        services.journal = std::make_unique<JournalStore>(*services.data);
        services.journalLock = std::make_unique<JournalLock>(*services.settings, *services.secrets);
        QCoro::Task<> habits = services.habits->load();
        QCoro::waitFor(habits);
        QCoro::Task<> money = services.money->load();
        QCoro::waitFor(money);
        QCoro::Task<> journal = services.journal->load();
        QCoro::waitFor(journal);
        services.lock = std::make_unique<LockController>(*services.settings, *services.secrets);
        services.sound = std::make_unique<SoundService>(*services.settings);
        services.lock->unlock();
    }
    ~SceneServices() override { services.lock.reset(); }

    void saveTasks(QList<Task> tasks)
    {
        QCoro::Task<> save = services.data->saveTasks(std::move(tasks));
        QCoro::waitFor(save);
    }

    QTemporaryDir dir;
    AppServices services;
};

// A busy day: overdue, today's and coming tasks, habits, spending, a pinned
// note and files.
void fillBusyDay(SceneServices &held);

} // namespace zelmo
