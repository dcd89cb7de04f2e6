#pragma once

#include <QWidget>

#include <optional>

class QBoxLayout;

namespace zelmo {

class FloatingIcon;
class GoogleAccount;
class GoogleButton;
class SettingsService;
class TextButton;
class TextView;

// The first screen of a fresh install: sign in with Google, or go on
// without an account. Brand and controls stand side by side in a wide,
// short window and in one column otherwise.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    SignInScreen(GoogleAccount &account, SettingsService &settings, QWidget *parent = nullptr);

    GoogleButton *googleButton() const { return m_google; }
    TextButton *skipButton() const { return m_skip; }
    TextButton *cancelButton() const { return m_cancel; }
    TextView *errorView() const { return m_error; }
    TextView *nameView() const { return m_name; }
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void go();
    void showState();
    void arrange();

    GoogleAccount &m_account;
    SettingsService &m_settings;
    QBoxLayout *m_halves;
    FloatingIcon *m_icon;
    TextView *m_name;
    TextView *m_error;
    GoogleButton *m_google;
    TextButton *m_skip;
    TextButton *m_cancel;
    bool m_busy = false;
    std::optional<QString> m_message;
};

} // namespace zelmo
