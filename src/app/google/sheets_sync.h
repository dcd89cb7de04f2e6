#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace zelmo {

class DataStore;
class GoogleAccount;
class HabitStore;
class JournalStore;
class MoneyStore;
class SettingsService;

// The one-way mirror into a Google Sheet. Not built yet: it exports nothing.
class SheetsSync : public QObject {
    Q_OBJECT
public:
    SheetsSync(GoogleAccount &account, DataStore &data, HabitStore &habits, JournalStore &journal, MoneyStore &money,
               SettingsService &settings, QObject *parent = nullptr)
        : QObject(parent),
          m_account(account),
          m_data(data),
          m_habits(habits),
          m_journal(journal),
          m_money(money),
          m_settings(settings)
    {
    }

    QCoro::Task<> init() { co_return; }

Q_SIGNALS:
    void changed();

private:
    [[maybe_unused]] GoogleAccount &m_account;
    [[maybe_unused]] DataStore &m_data;
    [[maybe_unused]] HabitStore &m_habits;
    [[maybe_unused]] JournalStore &m_journal;
    [[maybe_unused]] MoneyStore &m_money;
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
