#pragma once

#include <qcoro/qcorotask.h>

namespace zelmo {

class DataStore;
class DesktopService;
class HabitStore;
class JournalStore;
class MoneyStore;
class SettingsService;
class SoundService;

// Reminders and their desktop notifications. Not built yet: no reminder is
// raised; the hooks that sync calls after taking in rows do nothing, as they
// will on the computer.
class ReminderService {
public:
    ReminderService(DataStore &data, HabitStore &habits, MoneyStore &money, SettingsService &settings,
                    DesktopService &desktop)
        : m_data(data), m_habits(habits), m_money(money), m_settings(settings), m_desktop(desktop)
    {
    }

    void setJournalStore(JournalStore *journal) { m_journal = journal; }
    void setSoundService(SoundService *sound) { m_sound = sound; }

    QCoro::Task<> init() { co_return; }
    QCoro::Task<> reschedule() { co_return; }
    QCoro::Task<> clearAll() { co_return; }

private:
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] HabitStore &m_habits;
    [[maybe_unused]] MoneyStore &m_money;
    [[maybe_unused]] SettingsService &m_settings;
    [[maybe_unused]] DesktopService &m_desktop;
    JournalStore *m_journal = nullptr;
    SoundService *m_sound = nullptr;
};

} // namespace zelmo
