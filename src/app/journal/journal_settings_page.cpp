/*
 * Puts one JournalSettingsBody on a SubPage and hands it the settings, secrets, sound and clock;
 * the page itself reads and writes no setting.
 */
#include "journal/journal_settings_page.h"

#include "journal/journal_settings_body.h"

namespace zelmo {

JournalSettingsPage::JournalSettingsPage(SettingsService &settings, SecretChecks &secrets, SoundService *sound,
                                         Clock &clock, QWidget *parent)
    : SubPage(QStringLiteral("Journal settings"), parent),
      m_body(new JournalSettingsBody(settings, secrets, sound, clock))
{
    setAccessibleName(QStringLiteral("Journal settings"));
    add(m_body, Gap::None);
}

} // namespace zelmo
