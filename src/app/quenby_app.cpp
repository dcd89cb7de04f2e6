/*
 * Turns the state of several services into one screen and swaps that screen in. A change in a
 * watched service queues a single choice for the next turn of the event loop, which takes a fresh
 * snapshot, compares the resulting key with the current one and builds a new screen when they
 * differ. Ordinary screens live in the stage inside the navigator's root page, while the lock
 * screen is laid over the whole navigator. The old screen fades out and is then deleted as the new
 * one fades in.
 */
#include "quenby_app.h"

#include "app_services.h"
#include "core/curves.h"
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_add_screen.h"
#include "screens/google/restore_screen.h"
#include "screens/google/sign_in_screen.h"
#include "screens/home/home_shell.h"
#include "screens/lock/lock_screen.h"
#include "screens/settings/setup_screen.h"
#include "services/lock_controller.h"
#include "services/reminder_service.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/aurora_background.h"
#include "widgets/cross_fade.h"
#include "widgets/fill_box.h"
#include "widgets/navigator.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

// The first match wins, so order decides. With set-up done, a pending quick add comes before
// everything, the lock included. Someone signed out with set-up not done sees sign-in, or set-up
// once sign-in was skipped. Someone signed in whose first cloud pass is not done sees restore,
// even if set-up is also outstanding.
FirstScreen FirstScreenState::screen() const
{
    if (quickAddPending && setupDone)
        return FirstScreen::quick;
    if (!signedIn && !setupDone && !signInSkipped)
        return FirstScreen::signIn;
    if (signedIn && (!firstCloudPassDone || welcomePending))
        return FirstScreen::restore;
    if (!setupDone)
        return FirstScreen::setup;
    if (locked)
        return FirstScreen::lock;
    return FirstScreen::home;
}

namespace {

// Screens grow from 0.97 of their size as they come in; the cross-fade
// between them does not follow the animation level.
CrossFade::Style screenFade()
{
    return {QuenbyApp::fadeMs, Curves::easeOutCubic(), Curves::easeInCubic(), 0.97, false};
}

} // namespace

QuenbyApp::QuenbyApp(AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    // Set before any child widget is built, because a default locale applies to QLocale objects
    // made after it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_navigator = new Navigator(this);
    m_stage = new FillBox;
    m_navigator->setRootPage(new AuroraBackground(m_stage));

    // The first notification in a burst queues one choice and the rest return early: settings and
    // account changing in the same turn give one choose(). Waiting a turn also keeps a screen from
    // being replaced in the middle of its own signal.
    auto later = [this] {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before choosing, so a change notified during choose() queues another round
            // instead of being lost.
            m_pending = false;
            choose();
        });
    };
    connect(services.settings.get(), &SettingsService::changed, this, later);
    connect(services.lock.get(), &LockController::changed, this, later);
    connect(services.quickAdd.get(), &QuickAddController::changed, this, later);
    connect(services.account.get(), &GoogleAccount::changed, this, later);
    connect(services.cloud.get(), &CloudSync::changed, this, later);
    // Called directly, not queued: screenKey() dereferences m_key, which must be set by the time
    // the constructor ends.
    choose();
}

QuenbyApp::~QuenbyApp() = default;

FirstScreenState QuenbyApp::state() const
{
    const SettingsService &settings = *m_services.settings;
    FirstScreenState state;
    state.quickAddPending = m_services.quickAdd->kind().has_value();
    state.setupDone = settings.get(SettingKeys::setupDone);
    state.signedIn = m_services.account->user().has_value();
    state.signInSkipped = settings.get(SettingKeys::acctSkip);
    state.firstCloudPassDone = settings.get(SettingKeys::cloudFirst);
    state.welcomePending = m_services.cloud->welcomePending();
    state.locked = m_services.lock->locked();
    return state;
}

// The widget comes back without a parent; choose() puts it in the stage or hands it to the
// navigator as its cover.
QWidget *QuenbyApp::make(FirstScreen key)
{
    AppServices &s = m_services;
    switch (key) {
    case FirstScreen::quick:
        return makeQuickAdd();
    case FirstScreen::signIn:
        return new SignInScreen(*s.account, *s.settings);
    case FirstScreen::restore:
        return new RestoreScreen(*s.cloud, *s.settings);
    case FirstScreen::setup:
        return new SetupScreen(*s.settings, *s.lock);
    case FirstScreen::lock:
        return new LockScreen(*s.settings, *s.secrets, *s.lock, *s.biometric, *s.sound);
    case FirstScreen::home:
        break;
    }
    return new HomeShell(m_services);
}

QWidget *QuenbyApp::makeQuickAdd()
{
    AppServices &s = m_services;
    // Stays empty when there is no reminder service; the quick-add forms test for that before
    // calling it.
    std::function<QCoro::Task<>()> reschedule;
    if (ReminderService *reminders = s.reminders.get())
        reschedule = [reminders] { return reminders->reschedule(); };
    return new QuickAddScreen(*s.quickAdd, {*s.data, *s.habits, *s.money, *s.journal, *s.sound, std::move(reschedule)});
}

void QuenbyApp::applyTitle()
{
    QGuiApplication::setApplicationDisplayName(m_services.settings->get(SettingKeys::appName));
}

void QuenbyApp::choose()
{
    // Comes before the early return, so a changed app name is applied even when the screen stays
    // the same.
    applyTitle();
    const FirstScreen key = state().screen();
    if (key == m_key)
        return;
    const std::optional<FirstScreen> oldKey = m_key;
    // Null on the first choice, when there is nothing to fade out.
    QPointer<QWidget> old = m_screen;
    m_key = key;
    QWidget *incoming = make(key);
    m_screen = incoming;

    if (key == FirstScreen::lock) {
        // Over everything, pages, dialogs and sheets included.
        m_navigator->setCover(incoming);
    } else {
        // setParent() leaves a widget hidden, so show() has to follow. The size is set by hand
        // first, so the fade starts at full size.
        incoming->setParent(m_stage);
        incoming->setGeometry(m_stage->rect());
        incoming->show();
    }
    // What the cover hid, the screen that comes back included, takes the
    // input again at once; the cover fades away over it.
    if (oldKey == FirstScreen::lock && old && m_navigator->cover() == old)
        m_navigator->takeCover();
    if (old) {
        // The callback holds a guarded pointer, because the old screen may be destroyed some other
        // way before the fade ends.
        CrossFade::fadeOut(old, screenFade(), [old] {
            if (old)
                old->deleteLater();
        });
    }
    CrossFade::fadeIn(incoming, screenFade());
}

void QuenbyApp::resizeEvent(QResizeEvent *)
{
    // The navigator is in no layout, so it has to be resized by hand.
    m_navigator->setGeometry(rect());
}

} // namespace zelmo
