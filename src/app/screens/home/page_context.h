#pragma once

namespace zelmo {

class CloudSync;
class SheetsSync;
class ComputerUpdate;
class DataStore;
class DesktopService;
class HabitStore;
class JournalLock;
class JournalStore;
class LockController;
class MoneyStore;
class SecretChecks;
class Navigation;
class SettingsService;
class SoundService;

// What the page factory makes the pages of the home shell out of: the
// services they may read (all of them outlive every page) and the ways on to
// other pages. Each page is handed only what it reads.
struct PageContext {
    DataStore &data;
    HabitStore &habits;
    MoneyStore &money;
    JournalStore &journal;
    JournalLock &journalLock;
    SettingsService &settings;
    SecretChecks &secrets;
    LockController &lock;
    SoundService &sound;
    Navigation &navigation;
    // Starts the app at login; absent where no desktop is looked after.
    DesktopService *desktop = nullptr;
    // The check for a newer edition; absent where nothing checks.
    ComputerUpdate *update = nullptr;
    // The copy in the user's Drive; absent where nobody signed in.
    CloudSync *cloud = nullptr;
    // The Sheets mirror; absent in tests that do not need it.
    SheetsSync *sheets = nullptr;
};

} // namespace zelmo
