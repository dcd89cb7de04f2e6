#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zelmo {

class PinPad;
class SecretChecks;
class SegmentedControl;
class SettingsService;
class SoundService;
class TextView;

// The journal's first opening: which PIN guards it (the app's, or one of
// its own of 4 or 6 digits, typed twice). Nothing is stored before the last
// step; done() follows once the choice is stored.
class JournalSetupFlow : public QWidget {
    Q_OBJECT
public:
    enum Step { Choice, Length, Create, Confirm };

    JournalSetupFlow(SettingsService &settings, SecretChecks &secrets, SoundService *sound, QWidget *parent = nullptr);

    Step step() const { return m_step; }
    int pinLength() const { return m_length; }
    QString error() const { return m_error; }
    PinPad *pad() const { return m_pad; }

    void useAppPin();
    void chooseOwnPin();
    void setPinLength(int length);
    void next();
    void back();

Q_SIGNALS:
    void done();

private:
    void show(Step step);
    void buildChoice();
    void buildLength();
    void buildPad(const QString &title);
    void choice(const QString &icon, const QString &title, const QString &text, std::function<void()> chosen);
    void onPin(const QString &pin);
    QCoro::Task<> finish(QString pin);
    QCoro::Task<> storeAppMode();

    SettingsService &m_settings;
    SecretChecks &m_secrets;
    SoundService *m_sound;
    Step m_step = Choice;
    int m_length = 4;
    QString m_first;
    QString m_error;
    QWidget *m_card;
    QVBoxLayout *m_column;
    PinPad *m_pad = nullptr;
    SegmentedControl *m_lengths = nullptr;
};

} // namespace zelmo
