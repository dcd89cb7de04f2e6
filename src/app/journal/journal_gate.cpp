#include "journal/journal_gate.h"

namespace zelmo {

JournalGate::JournalGate(JournalStore &journal, JournalLock &journalLock, SettingsService &settings, QWidget *parent)
    : PlaceholderPage(QStringLiteral("Journal"), QStringLiteral("book"), QStringLiteral("Your journal will be here"),
                      QStringLiteral("A private journal behind a PIN of its own, with moods, tags, photos, voice"
                                     " notes and drawings."),
                      parent),
      m_journal(journal),
      m_journalLock(journalLock),
      m_settings(settings)
{
}

} // namespace zelmo
