/*
 * Creates and destroys the set of services, in the one place where each held type is complete, as
 * deleting through a unique_ptr requires.
 */
#include "app_services.h"

#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/cloud_sync.h"
#include "google/desktop_google_auth.h"
#include "google/google_account.h"
#include "google/sheets_sync.h"
#include "quick/quick_add_controller.h"
#include "services/biometric_service.h"
#include "services/computer_update.h"
#include "services/data_protector.h"
#include "services/desktop_service.h"
#include "services/journal_lock.h"
#include "services/lock_controller.h"
#include "services/reminder_service.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "services/update_service.h"
#include "sync/sync_service.h"

namespace zelmo {

// Defaulted here because a constructor must be able to destroy members already built, which needs
// the full types. Every pointer starts out null.
AppServices::AppServices() = default;

AppServices::~AppServices()
{
    // The reverse of the order of making: later services hold on to earlier ones.
    biometric.reset();
    // Resetting a null pointer does nothing, so a set that was only partly made goes the same way.
    // A service added to the header needs its reset at the matching place here.
    sync.reset();
    quickAdd.reset();
    reminders.reset();
    desktop.reset();
    lock.reset();
    sound.reset();
    sheets.reset();
    cloud.reset();
    account.reset();
    googleAuth.reset();
    protector.reset();
    journalLock.reset();
    journal.reset();
    money.reset();
    habits.reset();
    data.reset();
    computerUpdate.reset();
    update.reset();
    secrets.reset();
    settings.reset();
}

} // namespace zelmo
