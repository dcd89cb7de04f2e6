#pragma once

#include "core/manual_clock.h"
#include "screens/lock/pin_pad.h"
#include "services/biometric_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "support/fake_look_source.h"
#include "support/fake_platform_prefs.h"
#include "support/recording_sound.h"
#include "support/run_task.h"
#include "widgets/dialog_overlay.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace zelmo {

// A window with its navigator on a look of its own (a manual UI clock) over
// real settings in a folder of their own, set up, with the app lock and a
// wall clock that moves only when told to. Nothing waits for real time.
struct LockRig {
    QTemporaryDir dir;
    FakeLookSource source;
    FakePlatformPrefs platform;
    ManualUiClock uiClock;
    Look look{Look::Parts{&source, &platform, &uiClock}};
    ManualClock wall{QDateTime(QDate(2026, 3, 29), QTime(12, 0))};
    std::unique_ptr<SettingsService> settings = std::make_unique<SettingsService>();
    std::unique_ptr<SecretChecks> secrets = std::make_unique<SecretChecks>(*settings);
    std::unique_ptr<RecordingSound> sound;
    std::unique_ptr<LockController> lock;
    BiometricService biometric;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *navigator = nullptr;

    explicit LockRig(int motion = 3)
    {
        source.setMotionLevel(motion);
        runTask(settings->init(dir.path()));
        runTask(settings->set(QStringLiteral("setupDone"), true));
        sound = std::make_unique<RecordingSound>(*settings);
        lock = std::make_unique<LockController>(*settings, *secrets);
        look.attach(window.get());
        navigator = new Navigator(window.get());
        window->resize(800, 900);
        navigator->resize(800, 900);
        window->show();
        settle();
    }

    ~LockRig() { window.reset(); }

    // The settings as a restart reads them: a new service over the same file.
    void restartSettings()
    {
        window.reset();
        lock.reset();
        sound.reset();
        settings = std::make_unique<SettingsService>();
        secrets = std::make_unique<SecretChecks>(*settings);
        runTask(settings->init(dir.path()));
        sound = std::make_unique<RecordingSound>(*settings);
        lock = std::make_unique<LockController>(*settings, *secrets);
        window = std::make_unique<QWidget>();
        look.attach(window.get());
        navigator = new Navigator(window.get());
        window->resize(800, 900);
        navigator->resize(800, 900);
        window->show();
        settle();
    }

    void advance(qint64 ms)
    {
        uiClock.advance(ms);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Types the digits on the pad's keyboard and lets the hand-over come.
    void type(PinPad *pad, const QString &digits)
    {
        QTest::keyClicks(pad, digits);
        advance(PinPad::completeMs + 10);
    }

    // The content of the top dialog, as the type asked for.
    template<typename T>
    T *top() const
    {
        auto *dialog = qobject_cast<DialogOverlay *>(navigator->topOverlay());
        return dialog ? qobject_cast<T *>(dialog->content()) : nullptr;
    }
};

} // namespace zelmo
