#pragma once

#include <memory>

namespace zelmo {

class BiometricService;
class CloudSync;
class ComputerUpdate;
class DataStore;
class DesktopGoogleAuth;
class DesktopService;
class GoogleAccount;
class HabitStore;
class JournalLock;
class JournalStore;
class LockController;
class MoneyStore;
class QuickAddController;
class ReminderService;
class UserDataProtector;
class SecretChecks;
class SettingsService;
class SheetsSync;
class SoundService;
class SyncService;
class UpdateService;

// Every long-lived service, each made once by start-up in a fixed order and
// kept until the program ends. Only start-up, the root view and the home
// shell see the whole set; they hand every screen and page the services it
// reads. They go in the reverse order of their making.
class AppServices {
public:
    AppServices();
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    // In the order start-up makes them.
    std::unique_ptr<SettingsService> settings;
    std::unique_ptr<SecretChecks> secrets;
    std::unique_ptr<UpdateService> update;
    std::unique_ptr<ComputerUpdate> computerUpdate;
    std::unique_ptr<DataStore> data;
    std::unique_ptr<HabitStore> habits;
    std::unique_ptr<MoneyStore> money;
    std::unique_ptr<JournalStore> journal;
    std::unique_ptr<JournalLock> journalLock;
    std::unique_ptr<UserDataProtector> protector;
    std::unique_ptr<DesktopGoogleAuth> googleAuth;
    std::unique_ptr<GoogleAccount> account;
    std::unique_ptr<CloudSync> cloud;
    std::unique_ptr<SheetsSync> sheets;
    std::unique_ptr<SoundService> sound;
    std::unique_ptr<LockController> lock;
    std::unique_ptr<DesktopService> desktop;
    std::unique_ptr<ReminderService> reminders;
    std::unique_ptr<QuickAddController> quickAdd;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<BiometricService> biometric;
};

} // namespace zelmo
