#pragma once

#include <QWidget>

class QLineEdit;

namespace zelmo {

class LockController;
class SettingsService;
class TextView;

// The screen over the whole app while it is locked: the app PIN opens it.
// The full PIN pad and the recovery question come with the lock screen's
// own work; until then a PIN field stands in.
class LockScreen : public QWidget {
    Q_OBJECT
public:
    LockScreen(SettingsService &settings, LockController &lock, QWidget *parent = nullptr);

    QLineEdit *pinField() const { return m_pin; }
    TextView *status() const { return m_status; }

private:
    void submit();

    SettingsService &m_settings;
    LockController &m_lock;
    QLineEdit *m_pin;
    TextView *m_status;
};

} // namespace zelmo
