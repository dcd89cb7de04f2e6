#pragma once

#include <QWidget>

namespace zelmo {

class GoogleAccount;
class SettingsService;
class TextButton;

// The first-run page that offers Google sign-in. Sign-in itself is not built
// yet: the page says so and offers "Continue without an account".
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    SignInScreen(GoogleAccount &account, SettingsService &settings, QWidget *parent = nullptr);

    TextButton *skipButton() const { return m_skip; }

private:
    [[maybe_unused]] GoogleAccount &m_account;
    SettingsService &m_settings;
    TextButton *m_skip;
};

} // namespace zelmo
