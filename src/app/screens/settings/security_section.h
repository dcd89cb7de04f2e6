#pragma once

#include "core/clock.h"
#include "widgets/app_icon_tile.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;

namespace zelmo {

class GroupedList;
class ListRow;
class SecretChecks;
class SettingsService;
class SoundService;
class SwitchButton;

// The "Security" section of the settings page: set or change the app PIN,
// the recovery question and hint, the auto-lock time and whether sending
// the window to the tray locks. Its rows follow whether a PIN is set; no
// row removes the PIN.
class SecuritySection : public QWidget {
    Q_OBJECT
public:
    // The auto-lock choices, in minutes (0: never).
    static const QList<int> &autoLockChoices();
    static QString autoLockLabel(int minutes);

    SecuritySection(SettingsService &settings, SecretChecks &secrets, SoundService &sound,
                    Clock &clock = Clock::system(), QWidget *parent = nullptr);

    GroupedList *group() const { return m_group; }
    // The rows shown now (none of a kind that is not).
    ListRow *setPinRow() const { return m_setPin; }
    ListRow *changePinRow() const { return m_changePin; }
    ListRow *questionRow() const { return m_question; }
    ListRow *autoLockRow() const { return m_autoLock; }
    ListRow *lockOnTrayRow() const { return m_lockOnTray; }
    QComboBox *autoLockBox() const { return m_autoLockBox; }
    SwitchButton *lockOnTraySwitch() const { return m_traySwitch; }

    // The flows behind the rows.
    QCoro::Task<> setPinFlow();
    QCoro::Task<> changePinFlow();
    QCoro::Task<> changeQuestion();

protected:
private:
    void rebuild();
    void refresh();
    void refreshAutoLock();
    ListRow *row(const QString &title, const QString &icon, AppIconTile::Tone tone);
    void snack(const QString &text);
    bool isShown() const;

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    SoundService &m_sound;
    Clock &m_clock;
    GroupedList *m_group;
    ListRow *m_setPin = nullptr;
    ListRow *m_changePin = nullptr;
    ListRow *m_question = nullptr;
    ListRow *m_autoLock = nullptr;
    ListRow *m_lockOnTray = nullptr;
    QComboBox *m_autoLockBox = nullptr;
    SwitchButton *m_traySwitch = nullptr;
    bool m_builtWithPin = false;
    bool m_built = false;
};

} // namespace zelmo
