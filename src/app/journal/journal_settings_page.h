#pragma once

#include "core/clock.h"
#include "widgets/sub_page.h"

namespace zelmo {

class JournalSettingsBody;
class SecretChecks;
class SettingsService;
class SoundService;

// "Journal settings" as a page of its own: the journal's settings card under
// a back bar, in the page's column (centred, at most its width).
class JournalSettingsPage : public SubPage {
    Q_OBJECT
public:
    JournalSettingsPage(SettingsService &settings, SecretChecks &secrets, SoundService *sound,
                        Clock &clock = Clock::system(), QWidget *parent = nullptr);

    JournalSettingsBody *body() const { return m_body; }

private:
    JournalSettingsBody *m_body;
};

} // namespace zelmo
