#pragma once

#include "widgets/page.h"

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace zelmo {

class FilledButton;
class LockController;
class SettingsService;
class TextButton;
class TextView;

// The first screen of a new install: a welcome, the user's first name and
// "Continue", or "Set up from my phone", after which the phone's data
// brings set-up with it.
class SetupScreen : public Page {
    Q_OBJECT
public:
    SetupScreen(SettingsService &settings, LockController &lock, QWidget *parent = nullptr);

    // The first word of a text: trimmed, split at runs of white space.
    static QString firstWord(const QString &text);

    QLineEdit *nameField() const { return m_name; }
    FilledButton *continueButton() const { return m_continue; }
    TextButton *phoneButton() const { return m_phone; }
    bool ready() const;

    // Saves the name, marks set-up done and opens the app; nothing unless
    // ready().
    QCoro::Task<> finish();

protected:
    void refresh() override;

private:
    QWidget *phoneRow();
    void openPhoneSetup();

    SettingsService &m_settings;
    LockController &m_lock;
    TextView *m_welcome;
    QLineEdit *m_name;
    FilledButton *m_continue;
    TextButton *m_phone;
    bool m_busy = false;
};

} // namespace zelmo
