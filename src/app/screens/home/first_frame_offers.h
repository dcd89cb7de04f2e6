#pragma once

#include "core/clock.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zelmo {

class SecretChecks;
class SettingsService;
class SoundService;

// The offers a new home shell runs once after its first frame: the tour,
// what's new, a PIN for the app, biometric unlock and an update, each
// waited for, stopping at the first that showed something. On this
// computer only the PIN offer shows a dialog (once per device, a day after
// the first start); the tour offer only clears its flag, here and whenever
// the settings notify while the shell is on screen.
class FirstFrameOffers : public QObject {
    Q_OBJECT
public:
    FirstFrameOffers(QWidget *shell, SettingsService &settings, SecretChecks &secrets, SoundService &sound,
                     std::function<bool()> onScreen, Clock &clock = Clock::system());

    // Runs the chain after the shell's next frame.
    void start();
    QCoro::Task<> run();

    // Each gives true when it showed something.
    QCoro::Task<bool> offerTour(bool first);
    QCoro::Task<bool> offerWhatsNew();
    QCoro::Task<bool> offerPin();
    QCoro::Task<bool> offerBiometric();
    QCoro::Task<bool> offerUpdate();

    bool isTourBusy() const { return m_tourBusy; }

Q_SIGNALS:
    // The chain has ended, early or not.
    void finished();

private:
    bool onScreen() const;
    void onSettings();
    QCoro::Task<bool> askToSetPin();

    QPointer<QWidget> m_shell;
    SettingsService &m_settings;
    SecretChecks &m_secrets;
    SoundService &m_sound;
    std::function<bool()> m_onScreen;
    Clock &m_clock;
    bool m_tourBusy = false;
};

} // namespace zelmo
