#pragma once

#include "services/reminder_tone.h"
#include "widgets/sub_page.h"

#include <QList>

namespace zelmo {

class IconView;
class ListRow;
class SettingsService;
class SoundService;
class TextView;

// "Reminder sound": one row per reminder tone, the chosen one with a check
// mark. A tap plays the tone and chooses it ("remindTone"); leaving the page
// stops the tone. The rows are one group of mutually exclusive choices for
// accessibility, each a radio button, checked when chosen.
class ReminderTonePage : public SubPage {
    Q_OBJECT
public:
    ReminderTonePage(SettingsService &settings, SoundService &sound, QWidget *parent = nullptr);
    ~ReminderTonePage() override;

    ListRow *row(int i) const { return m_rows.value(i); }
    bool isChecked(int i) const;
    IconView *checkMark(int i) const { return m_checks.value(i); }
    TextView *note() const { return m_note; }
    Page *body() { return this; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void choose(ReminderTone tone);
    void refresh() override;
    void stopTone();

    SettingsService &m_settings;
    SoundService &m_sound;
    QList<ListRow *> m_rows;
    QList<IconView *> m_checks;
    TextView *m_note;
    bool m_played = false;
};

} // namespace zelmo
