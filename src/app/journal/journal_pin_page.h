#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QVBoxLayout;

namespace zelmo {

class JournalLock;
class PinPad;
class SecretChecks;
class SettingsService;
class SoundService;
class TextView;

// What lies under the journal's cover: the journal's PIN pad (the app's PIN
// in mode "app"); after five wrong PINs in a row the security question; in
// mode "own" after a right answer a new PIN typed twice. Every try goes
// through the journal lock and its growing wait. unlocked() says the
// journal may open.
class JournalPinPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxTries = 5;
    enum class Mode { Opening, Pin, Question, Reset };

    struct Services {
        JournalLock &lock;
        SettingsService &settings;
        SecretChecks &secrets;
        SoundService *sound = nullptr;
    };

    explicit JournalPinPage(Services services, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QString error() const { return m_error; }
    PinPad *pad() const { return m_pad; }
    QLineEdit *answerField() const { return m_answer; }

    void enterPin(const QString &pin);
    void checkAnswer();
    void showHint();
    // Shows the pad again, or "Opening your journal…" once no PIN is needed.
    void rebuild();

Q_SIGNALS:
    void unlocked();

private:
    QCoro::Task<> tryPin(QString pin);
    QCoro::Task<> tryAnswer(QString answer);
    QCoro::Task<> storeNewPin(QString pin);
    void onNewPin(const QString &pin);
    void setError(const QString &error);
    void buildPin(const QString &title, int length);
    void buildQuestion();
    void clear();
    int padLength() const;
    bool ownMode() const;

    Services m_services;
    Mode m_mode = Mode::Pin;
    bool m_question = false;
    bool m_reset = false;
    bool m_hint = false;
    QString m_firstNew;
    QString m_error;
    QVBoxLayout *m_column;
    PinPad *m_pad = nullptr;
    QLineEdit *m_answer = nullptr;
    TextView *m_errorText = nullptr;
};

} // namespace zelmo
