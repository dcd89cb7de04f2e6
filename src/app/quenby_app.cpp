#include "quenby_app.h"

#include "app_services.h"
#include "core/curves.h"
#include "google/cloud_sync.h"
#include "google/google_account.h"
#include "google/restore_screen.h"
#include "google/sign_in_screen.h"
#include "quick/quick_add_controller.h"
#include "quick/quick_add_screen.h"
#include "screens/home_shell.h"
#include "screens/lock_screen.h"
#include "screens/setup_screen.h"
#include "services/lock_controller.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/animation.h"
#include "widgets/aurora_background.h"
#include "widgets/navigator.h"
#include "widgets/transform_effect.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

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

// Fades a screen in (growing from 0.97 of its size) or out (the same in
// reverse) and runs `done` at the end.
void fade(QWidget *widget, bool in, std::function<void()> done = {})
{
    // A fade that is still running on the widget gives way to this one.
    const auto running = widget->findChildren<Animation *>(QStringLiteral("screenFade"), Qt::FindDirectChildrenOnly);
    for (Animation *animation : running)
        delete animation;
    auto *effect = new TransformEffect(widget);
    widget->setGraphicsEffect(effect);
    auto *animation = new Animation(widget, in ? Curves::easeOutCubic() : Curves::easeInCubic());
    animation->setObjectName(QStringLiteral("screenFade"));
    QPointer<TransformEffect> target(effect);
    auto apply = [target](qreal t) {
        if (!target)
            return;
        const qreal scale = 0.97 + 0.03 * t;
        target->setOpacity(t);
        target->setTransform(QTransform::fromScale(scale, scale));
    };
    QObject::connect(animation, &Animation::valueChanged, widget, apply);
    QObject::connect(animation, &Animation::finished, widget, [widget, animation, in, done] {
        animation->deleteLater();
        if (in)
            widget->setGraphicsEffect(nullptr);
        if (done)
            done();
    });
    apply(in ? 0.0 : 1.0);
    // The cross-fade between screens does not follow the animation level.
    animation->start(in ? 0.0 : 1.0, in ? 1.0 : 0.0, QuenbyApp::fadeMs);
}

} // namespace

QuenbyApp::QuenbyApp(AppServices &services, QWidget *parent) : QWidget(parent), m_services(services)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_navigator = new Navigator(this);
    m_stage = new QWidget;
    m_stage->installEventFilter(this);
    m_navigator->setRootPage(new AuroraBackground(m_stage));

    auto later = [this] {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            choose();
        });
    };
    connect(services.settings.get(), &SettingsService::changed, this, later);
    connect(services.lock.get(), &LockController::changed, this, later);
    connect(services.quickAdd.get(), &QuickAddController::changed, this, later);
    connect(services.account.get(), &GoogleAccount::changed, this, later);
    connect(services.cloud.get(), &CloudSync::changed, this, later);
    choose();
}

QuenbyApp::~QuenbyApp() = default;

FirstScreenState QuenbyApp::state() const
{
    const SettingsService &settings = *m_services.settings;
    FirstScreenState state;
    state.quickAddPending = m_services.quickAdd->kind().has_value();
    state.setupDone = settings.flag(SettingKeys::setupDone);
    state.signedIn = m_services.account->user().has_value();
    state.signInSkipped = settings.flag(SettingKeys::acctSkip);
    state.firstCloudPassDone = settings.flag(SettingKeys::cloudFirst);
    state.welcomePending = m_services.cloud->welcomePending();
    state.locked = m_services.lock->locked();
    return state;
}

QWidget *QuenbyApp::make(FirstScreen key)
{
    AppServices &s = m_services;
    switch (key) {
    case FirstScreen::quick:
        return new QuickAddScreen(*s.quickAdd, *s.data);
    case FirstScreen::signIn:
        return new SignInScreen(*s.account, *s.settings);
    case FirstScreen::restore:
        return new RestoreScreen(*s.cloud);
    case FirstScreen::setup:
        return new SetupScreen(*s.settings, *s.lock);
    case FirstScreen::lock:
        return new LockScreen(*s.settings, *s.lock);
    case FirstScreen::home:
        break;
    }
    return new HomeShell(m_services);
}

void QuenbyApp::applyTitle()
{
    QGuiApplication::setApplicationDisplayName(m_services.settings->appName());
}

void QuenbyApp::choose()
{
    applyTitle();
    const FirstScreen key = state().screen();
    if (key == m_key)
        return;
    const std::optional<FirstScreen> oldKey = m_key;
    QPointer<QWidget> old = m_screen;
    m_key = key;
    QWidget *incoming = make(key);
    m_screen = incoming;

    if (oldKey == FirstScreen::lock && old) {
        // The cover fades away over the screen that comes back.
        QPointer<Navigator> navigator = m_navigator;
        fade(old, false, [navigator, old] {
            if (navigator && navigator->cover() == old)
                navigator->setCover(nullptr);
        });
    } else if (old) {
        fade(old, false, [old] {
            if (old)
                old->deleteLater();
        });
    }

    if (key == FirstScreen::lock) {
        // Over everything, pages, dialogs and sheets included.
        m_navigator->setCover(incoming);
    } else {
        incoming->setParent(m_stage);
        incoming->setGeometry(m_stage->rect());
        incoming->show();
    }
    fade(incoming, true);
}

void QuenbyApp::resizeEvent(QResizeEvent *)
{
    m_navigator->setGeometry(rect());
}

bool QuenbyApp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stage && event->type() == QEvent::Resize)
        for (QWidget *child : m_stage->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setGeometry(m_stage->rect());
    return QWidget::eventFilter(watched, event);
}
