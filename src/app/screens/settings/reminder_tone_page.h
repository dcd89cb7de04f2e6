#pragma once

#include "services/reminder_tone.h"

#include <QList>
#include <QWidget>

namespace zelmo {

class IconView;
class ListRow;
class Page;
class SettingsService;
class SoundService;
class TextView;

// "Reminder sound": one row per reminder tone, the chosen one with a check
// mark. A tap plays the tone and chooses it ("remindTone"); leaving the page
// stops the tone. The rows are one group of mutually exclusive choices for
// accessibility, each a radio button, checked when chosen.
class ReminderTonePage : public QWidget {
    Q_OBJECT
public:
    ReminderTonePage(SettingsService &settings, SoundService &sound, QWidget *parent = nullptr);
    ~ReminderTonePage() override;

    ListRow *row(int i) const { return m_rows.value(i); }
    bool isChecked(int i) const;
    IconView *checkMark(int i) const { return m_checks.value(i); }
    TextView *note() const { return m_note; }
    Page *body() const { return m_body; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void choose(ReminderTone tone);
    void refresh();
    void stopTone();

    SettingsService &m_settings;
    SoundService &m_sound;
    Page *m_body;
    QList<ListRow *> m_rows;
    QList<IconView *> m_checks;
    TextView *m_note;
    bool m_played = false;
};

} // namespace zelmo
