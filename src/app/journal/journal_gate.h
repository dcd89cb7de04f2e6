#pragma once

#include "screens/home/placeholder_page.h"

namespace zelmo {

class JournalLock;
class JournalStore;
class SettingsService;

// The journal page of the home shell: the journal's set-up, its PIN and its
// home. Until the journal comes it says what it will hold.
class JournalGate : public PlaceholderPage {
    Q_OBJECT
public:
    JournalGate(JournalStore &journal, JournalLock &journalLock, SettingsService &settings, QWidget *parent = nullptr);

private:
    [[maybe_unused]] JournalStore &m_journal;
    [[maybe_unused]] JournalLock &m_journalLock;
    [[maybe_unused]] SettingsService &m_settings;
};

} // namespace zelmo
