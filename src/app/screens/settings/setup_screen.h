#pragma once

#include "widgets/page.h"

#include <qcoro/qcorotask.h>

#include <exception>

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

    // How long the message bar shows why set-up could not be saved.
    static constexpr int failureMessageMs = 8000;

    // Saves the name, marks set-up done and opens the app; nothing unless
    // ready(). When a write fails, the message bar says why and "Continue"
    // is enabled again.
    QCoro::Task<> finish();

protected:
    void refresh() override;

private:
    QWidget *phoneRow();
    void openPhoneSetup();
    // The writes of finish(), in their order; needs nothing of the screen.
    static QCoro::Task<> save(SettingsService &settings, LockController &lock, QString name);
    void showFailure(std::exception_ptr failure);

    SettingsService &m_settings;
    LockController &m_lock;
    TextView *m_welcome;
    QLineEdit *m_name;
    FilledButton *m_continue;
    TextButton *m_phone;
    bool m_busy = false;
};

} // namespace zelmo
