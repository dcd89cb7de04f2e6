#pragma once

#include "core/clock.h"

#include <QList>
#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QSlider;

namespace zelmo {

class AppIconTile;
class GroupedList;
class ListRow;
class SecretChecks;
class SettingsService;
class SoundService;
class SwitchButton;
class TextButton;
class TextView;

// The journal's settings as one card: which PIN locks the journal, how long
// it opens again without it, and the daily reminder to write. It reads and
// writes the settings only, and follows them in place as they change (also
// from another device), so a slider being dragged is never rebuilt under
// the pointer. Every try at the current PIN counts against the lock's
// growing wait, shared with the journal's own PIN page.
class JournalSettingsBody : public QWidget {
    Q_OBJECT
public:
    // The grace times of the slider's 13 positions, in minutes.
    static const QList<int> &graceSteps();
    static QString graceLabel(int minutes);
    // The position of a stored grace time; 0 for one not among the steps.
    static int gracePosition(int minutes);
    // The lock row's subtitle for the settings as they stand.
    static QString lockText(const SettingsService &settings);
    // Where the time picker starts: the stored "HH:MM", else 21:00.
    static QTime reminderStart(const QString &stored);

    JournalSettingsBody(SettingsService &settings, SecretChecks &secrets, SoundService *sound,
                        Clock &clock = Clock::system(), QWidget *parent = nullptr);

    GroupedList *group() const { return m_group; }
    ListRow *lockRow() const { return m_lock; }
    TextButton *changeButton() const { return m_change; }
    QWidget *graceRow() const { return m_grace; }
    TextView *graceText() const { return m_graceText; }
    QSlider *graceSlider() const { return m_slider; }
    ListRow *reminderRow() const { return m_reminder; }
    SwitchButton *reminderSwitch() const { return m_switch; }
    ListRow *reminderTimeRow() const { return m_time; }
    TextButton *reminderTimeButton() const { return m_timeButton; }

    // The flows behind "Change" and the reminder's time.
    QCoro::Task<> changeLock();
    QCoro::Task<> pickReminderTime();

protected:
private:
    void build();
    void refresh();
    QWidget *graceBlock();
    void snack(const QString &text);
    QCoro::Task<bool> currentPinRight();
    QCoro::Task<std::optional<QString>> chooseLock();

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    SoundService *m_sound;
    Clock &m_clock;
    GroupedList *m_group;
    ListRow *m_lock = nullptr;
    TextButton *m_change = nullptr;
    QWidget *m_grace = nullptr;
    TextView *m_graceText = nullptr;
    QSlider *m_slider = nullptr;
    ListRow *m_reminder = nullptr;
    SwitchButton *m_switch = nullptr;
    ListRow *m_time = nullptr;
    TextButton *m_timeButton = nullptr;
};

} // namespace zelmo
