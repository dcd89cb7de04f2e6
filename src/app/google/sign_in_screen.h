#pragma once

#include <QWidget>

class AppServices;
class TextButton;

// The first-run page that offers Google sign-in. Sign-in itself is not built
// yet: the page says so and offers "Continue without an account".
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    explicit SignInScreen(AppServices &services, QWidget *parent = nullptr);

    TextButton *skipButton() const { return m_skip; }

private:
    TextButton *m_skip;
};
