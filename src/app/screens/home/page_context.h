#pragma once

#include "screens/home/home_page.h"

#include <functional>

class QWidget;

namespace zelmo {

class CloudSync;
class ComputerUpdate;
class DataStore;
class DesktopService;
class HabitStore;
class JournalLock;
class JournalStore;
class LockController;
class MoneyStore;
class SecretChecks;
class SettingsService;
class SoundService;

// What the pages of the home shell may use: the services they read (all of
// them outlive every page) and the ways on to other pages. The shell makes
// it; the page factory hands each page only the services it reads.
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
    // Starts the app at login; absent where no desktop is looked after.
    DesktopService *desktop = nullptr;
    // The check for a newer edition; absent where nothing checks.
    ComputerUpdate *update = nullptr;
    // The copy in the user's Drive; absent where nobody signed in.
    CloudSync *cloud = nullptr;
    // Makes a page of the home shell current.
    std::function<void(HomePage)> openPage = {};
    // Shows a page the caller has made above the shell.
    std::function<void(QWidget *)> pushPage = {};

    void open(HomePage page) const;
    // Takes the page; with nowhere to show it, the page goes.
    void push(QWidget *page) const;
};

} // namespace zelmo
