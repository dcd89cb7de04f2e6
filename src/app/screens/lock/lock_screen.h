#pragma once

#include "core/clock.h"
#include "services/lock_delay.h"
#include "widgets/page.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLineEdit;

namespace zelmo {

class BiometricService;
class FilledButton;
class LockController;
class PinPad;
class SecretChecks;
class SettingsService;
class SoundService;
class TextButton;
class TextView;
class UiDeadline;

// The screen over the whole app while it is locked. The 4-digit app PIN
// opens it; after five wrong PINs in a row (counted across restarts in
// "failed") it asks the recovery question, and a right answer leads to
// choosing a new PIN. Wrong answers, and wrong PINs where no question is
// stored, wait longer and longer (LockDelay), never for good. Nothing it
// is given is logged or shown.
class LockScreen : public Page {
    Q_OBJECT
public:
    enum class Mode { pin, question, reset };
    static constexpr int maxFailures = 5;
    static constexpr int awayMs = 4000;

    LockScreen(SettingsService &settings, SecretChecks &secrets, LockController &lock, BiometricService &biometric,
               SoundService &sound, Clock &clock = Clock::system(), QWidget *parent = nullptr);
    ~LockScreen() override;

    Mode mode() const { return m_mode; }
    PinPad *pinPad() const { return m_pad; }
    QLineEdit *answerField() const { return m_answer; }
    TextView *titleView() const { return m_title; }
    TextView *messageView() const { return m_message; }
    QString message() const;
    TextButton *hintButton() const { return m_hintButton; }
    TextView *hintView() const { return m_hint; }
    FilledButton *continueButton() const { return m_continue; }

    // The checks behind the pad and Continue; the screen calls them itself.
    QCoro::Task<> enterPin(QString pin);
    QCoro::Task<> checkAnswer();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildQuestion();
    void setMode(Mode mode);
    void setMessage(const QString &text);
    void refreshMessage();
    void selectAnswer();
    bool hasQuestion() const;
    QCoro::Task<> wrongPin();
    QCoro::Task<> newPin(QString pin);
    void onApplicationState(Qt::ApplicationState state);
    QCoro::Task<> offerBiometric();

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    LockController &m_lock;
    BiometricService &m_biometric;
    LockDelay m_delay;
    PinPad *m_pad;
    TextView *m_title;
    QWidget *m_questionBlock = nullptr;
    TextView *m_question = nullptr;
    QLineEdit *m_answer = nullptr;
    QWidget *m_hintRow = nullptr;
    TextButton *m_hintButton = nullptr;
    TextView *m_hint = nullptr;
    FilledButton *m_continue = nullptr;
    TextView *m_message;
    QString m_messageText;
    QTimer m_tick;
    Mode m_mode = Mode::pin;
    std::optional<QString> m_firstPin;
    std::unique_ptr<UiDeadline> m_away;
    bool m_awayLong = false;
    bool m_checking = false;
    bool m_biometricRunning = false;
};

} // namespace zelmo
