// Pictures of the lock: the lock screen in each mode with a message, the
// pad mid-entry, the PIN and recovery dialogs, the PIN offer and the
// security section with and without a PIN.

#include "app_services.h"
#include "core/detach.h"
#include "gallery.h"
#include "screens/home/first_frame_offers.h"
#include "screens/lock/lock_screen.h"
#include "screens/lock/pin_dialog.h"
#include "screens/lock/pin_pad.h"
#include "screens/lock/recovery_question.h"
#include "screens/settings/security_section.h"
#include "services/biometric_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "services/sound_service.h"
#include "widgets/navigator.h"
#include "widgets/page.h"
#include "widgets/text_button.h"
#include "widgets/ui_clock.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace zelmo {

namespace {

// Settings on a folder of their own with the lock's services, kept until
// the picture's window goes.
class LockServices : public QObject {
public:
    // The hint goes in together with the recovery question, so it has no effect when pin is false.
    explicit LockServices(bool pin, bool hint = false)
    {
        services.settings = std::make_unique<SettingsService>();
        services.secrets = std::make_unique<SecretChecks>(*services.settings);
        SettingsService &settings = *services.settings;
        // The folder has to be opened before the settings below are written.
        run(settings.init(dir.path()));
        run(settings.set(QStringLiteral("setupDone"), true));
        run(settings.saveProfile(QStringLiteral("Asha"), QStringLiteral("Asha")));
        if (pin) {
            // Question, hint and answer, in that order. toReset later enters the answer in small
            // letters, as "rex".
            run(services.secrets->setSecurity({QStringLiteral("What was the name of your first pet?"),
                                               hint ? QStringLiteral("It had four legs and barked") : QString(),
                                               QStringLiteral("Rex")}));
            // The steps below rely on this value: their 0000 has to be a wrong PIN.
            run(services.secrets->setPin(QStringLiteral("1234")));
        }
        // Made after the PIN is stored, so the lock controller starts from settings that already
        // hold it.
        services.lock = std::make_unique<LockController>(settings, *services.secrets);
        services.sound = std::make_unique<SoundService>(settings);
        services.biometric = std::make_unique<BiometricService>();
    }
    // The lock was built on the settings and the secrets, so it goes before them.
    ~LockServices() override { services.lock.reset(); }

    // Blocks, with the event loop running, until the task is done. It suits only tasks that end by
    // themselves: one that waits for a user's answer would never return here, and the steps detach
    // those instead.
    static void run(QCoro::Task<> task) { QCoro::waitFor(task); }

    // Comes before the services so that it outlives them; its destructor deletes the folder.
    QTemporaryDir dir;
    AppServices services;
};

Navigator *navigatorIn(QWidget *window)
{
    auto *navigator = new Navigator(window);
    navigator->setGeometry(window->rect());
    return navigator;
}

// Puts the lock screen as a cover over an empty page, and returns the screen itself because the
// steps cast the scene back to LockScreen.
LockScreen *lockScreen(QWidget *window, bool hint = false)
{
    auto *held = new LockServices(true, hint);
    held->setParent(window);
    AppServices &s = held->services;
    Navigator *navigator = navigatorIn(window);
    navigator->setRootPage(new Page);
    auto *screen = new LockScreen(*s.settings, *s.secrets, *s.lock, *s.biometric, *s.sound);
    navigator->setCover(screen);
    return screen;
}

QWidget *lockPin(QWidget *window)
{
    return lockScreen(window);
}

QWidget *lockHint(QWidget *window)
{
    return lockScreen(window, true);
}

// Two misses leave the pad in place with its message; toQuestion and toReset make five to get to
// the recovery question.
void wrongThenTwo(ManualUiClock &clock, QWidget *scene)
{
    auto *screen = static_cast<LockScreen *>(scene);
    for (int i = 0; i < 2; ++i)
        detach(screen->enterPin(QStringLiteral("0000")));
    // The shake runs on the manual clock, so this moves just past its end before the pad is used
    // again.
    clock.advance(PinPad::shakeMs + 50);
    // The window is never really shown, so it is made active by hand. Without an active window
    // there would be no focus widget to send the digits to.
    QApplication::setActiveWindow(scene->window());
    screen->pinPad()->setFocus(Qt::TabFocusReason);
    // Tab moves the focus on from the pad, and the digits go to whichever widget holds it then.
    // Two digits leave the four-digit entry half filled.
    QTest::keyClick(screen->pinPad(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    clock.advance(500);
}

// Goes with lockHint, the only builder that stores a hint for the button to show.
void toQuestion(ManualUiClock &clock, QWidget *scene)
{
    auto *screen = static_cast<LockScreen *>(scene);
    for (int i = 0; i < 5; ++i)
        detach(screen->enterPin(QStringLiteral("0000")));
    clock.advance(500);
    screen->hintButton()->click();
    // Three answers that are all wrong. The events are run after each, so that one check can get
    // on before the next text replaces it in the field.
    for (const char *answer : {"Tom", "Max", "Bella"}) {
        screen->answerField()->setText(QString::fromLatin1(answer));
        detach(screen->checkAnswer());
        QApplication::processEvents();
    }
    clock.advance(500);
}

// Five misses bring up the question, the right answer opens the way to a new PIN, and the new PIN
// is then repeated wrongly.
void toReset(ManualUiClock &clock, QWidget *scene)
{
    auto *screen = static_cast<LockScreen *>(scene);
    for (int i = 0; i < 5; ++i)
        detach(screen->enterPin(QStringLiteral("0000")));
    screen->answerField()->setText(QStringLiteral("rex"));
    detach(screen->checkAnswer());
    // Lets the answer's check go through before the pad is used again, since the next digits are
    // meant as a new PIN and not as another try at the old one.
    QApplication::processEvents();
    detach(screen->enterPin(QStringLiteral("1111")));
    // Differs from the 1111 before it, so the picture shows the repeat that does not match.
    detach(screen->enterPin(QStringLiteral("2222")));
    QApplication::processEvents();
    clock.advance(500);
}

// A page of its own holding the section, as the settings page will.
QWidget *section(QWidget *window, bool pin)
{
    auto *held = new LockServices(pin);
    held->setParent(window);
    Navigator *navigator = navigatorIn(window);
    auto *page = new Page;
    page->setTitle(QStringLiteral("Settings"));
    page->add(new SecuritySection(*held->services.settings, *held->services.secrets, *held->services.sound));
    navigator->setRootPage(page);
    return page;
}

QWidget *sectionWithPin(QWidget *window)
{
    return section(window, true);
}

QWidget *sectionWithoutPin(QWidget *window)
{
    return section(window, false);
}

// The builders return only the page, so the steps reach the services through its window, to which
// section() gave them. This and the two functions below fit only scenes built by section().
SoundService &soundOf(QWidget *scene)
{
    return *scene->window()->findChild<LockServices *>()->services.sound;
}

SettingsService &settingsOf(QWidget *scene)
{
    return *scene->window()->findChild<LockServices *>()->services.settings;
}

SecretChecks &secretsOf(QWidget *scene)
{
    return *scene->window()->findChild<LockServices *>()->services.secrets;
}

void choosePinMismatch(ManualUiClock &clock, QWidget *scene)
{
    // Detached, because the dialog ends only when a PIN has been chosen and the keys for that are
    // typed further down. Waiting here would hang.
    detach(PinDialog::chooseNewPin(scene, soundOf(scene)));
    clock.advance(500);
    auto *pad = scene->window()->findChild<PinDialog *>()->pad();
    for (const char *digits : {"1111", "2222"}) {
        QTest::keyClicks(pad, QString::fromLatin1(digits));
        // Moves just past the pad's pause after a full entry, so that the first PIN is taken
        // before the digits of the second arrive.
        clock.advance(PinPad::completeMs + 10);
    }
    // One digit of a fresh try, typed after the mismatch.
    QTest::keyClicks(pad, QStringLiteral("9"));
    clock.advance(500);
}

void askQuestion(ManualUiClock &clock, QWidget *scene)
{
    // Left running for the same reason as in choosePinMismatch: nobody answers the dialog. It has
    // to be opened before findChild can look for it.
    detach(askRecoveryQuestion(scene, secretsOf(scene)));
    clock.advance(500);
    auto *dialog = scene->window()->findChild<RecoveryQuestion *>();
    dialog->questionField()->setText(QStringLiteral("First pet's name?"));
    clock.advance(100);
}

void offerPin(ManualUiClock &clock, QWidget *scene)
{
    SettingsService &settings = settingsOf(scene);
    // 90,000,000 ms are 25 hours, so the first use lies just over a day back. It is written and
    // waited for before the offers are made, so that they find it in the settings.
    LockServices::run(settings.set(QStringLiteral("rate.firstSeen"), QDateTime::currentMSecsSinceEpoch() - 90'000'000));
    auto *offers = new FirstFrameOffers(scene, settings, secretsOf(scene), soundOf(scene), {});
    detach(offers->offerPin());
    // The offer is left running as it waits for an answer; a few rounds of events let it get as
    // far as its dialog before the clock moves.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    clock.advance(500);
}

} // namespace

// Builder and step have to match: the first three steps cast the scene to LockScreen and need a
// stored PIN, while the last three look for services that section() put on the window.
QList<Scene> lockScenes()
{
    return {
        {QStringLiteral("lock-pin-wide"), 1280, 720, lockPin, wrongThenTwo},
        {QStringLiteral("lock-pin-narrow"), 400, 800, lockPin, wrongThenTwo},
        {QStringLiteral("lock-question"), 1280, 800, lockHint, toQuestion},
        {QStringLiteral("lock-question-narrow"), 400, 800, lockHint, toQuestion},
        {QStringLiteral("lock-reset"), 400, 800, lockPin, toReset},
        {QStringLiteral("security-no-pin"), 400, 500, sectionWithoutPin, {}},
        {QStringLiteral("security-pin"), 1280, 600, sectionWithPin, {}},
        {QStringLiteral("security-pin-narrow"), 400, 600, sectionWithPin, {}},
        {QStringLiteral("pin-dialog"), 400, 760, sectionWithPin, choosePinMismatch},
        {QStringLiteral("recovery-dialog"), 800, 600, sectionWithoutPin, askQuestion},
        {QStringLiteral("pin-offer"), 800, 600, sectionWithoutPin, offerPin},
    };
}

} // namespace zelmo
