/*
 * Runs a chain of offers as coroutines, one at a time, and stops at the first that gives true.
 * start() queues run(), which waits for a frame of the shell and then awaits each offer; a
 * settings change can also reach offerTour through onSettings. This object is a child of the shell
 * and may be destroyed during a wait, so the coroutines that wait hold a QPointer to it and test
 * that before using members again. The services are held by reference and must outlive those
 * coroutines.
 */
#include "screens/home/first_frame_offers.h"

#include "core/detach.h"
#include "screens/lock/pin_dialog.h"
#include "screens/lock/recovery_question.h"
#include "services/rate_prompt.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/filled_button.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/next_frame.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// The question of the PIN offer: "Set a PIN" closes with true, "Not now"
// with false.
QWidget *pinOfferContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("pinOffer"));
    content->setAccessibleName(QStringLiteral("Lock Zelmo with a PIN?"));
    auto *title = new TextView(QStringLiteral("Lock Zelmo with a PIN?"), TextRole::TitleSmall);
    title->setAlignment(Qt::AlignHCenter);
    auto *text = new TextView(QStringLiteral("Keep your journal and money private if someone else uses your computer."),
                              TextRole::BodyMedium, Ink::SecondaryLabel);
    text->setAlignment(Qt::AlignHCenter);
    text->setMaxLines(0);
    auto *notNow = new TextButton(QStringLiteral("Not now"));
    auto *setPin = new FilledButton(QStringLiteral("Set a PIN"));
    notNow->setFocusPolicy(Qt::StrongFocus);
    setPin->setFocusPolicy(Qt::StrongFocus);
    const ThemeMetrics &m = Look::of(content).theme().metrics;
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, m.cardGap, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(notNow);
    buttons->addWidget(setPin);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(m.offerPadding);
    column->setSpacing(10);
    column->addWidget(new IconView(QStringLiteral("lock"), 36, Ink::Accent), 0, Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(text);
    column->addLayout(buttons);
    // The value closed with is what askToSetPin receives from showDialog. An answer that does not
    // convert to true, such as an empty QVariant, is treated there like "Not now".
    QObject::connect(notNow, &QAbstractButton::clicked, content, [content] { Navigator::close(content, false); });
    QObject::connect(setPin, &QAbstractButton::clicked, content, [content] { Navigator::close(content, true); });
    return content;
}

} // namespace

FirstFrameOffers::FirstFrameOffers(QWidget *shell, SettingsService &settings, SecretChecks &secrets,
                                   SoundService &sound, std::function<bool()> onScreen, Clock &clock)
    : QObject(shell),
      m_shell(shell),
      m_settings(settings),
      m_secrets(secrets),
      m_sound(sound),
      m_onScreen(std::move(onScreen)),
      m_clock(clock)
{
    connect(&settings, &SettingsService::changed, this, &FirstFrameOffers::onSettings);
}

void FirstFrameOffers::start()
{
    // The shell is made before the root view places and shows it: its first
    // frame comes after that.
    QTimer::singleShot(0, this, [this] { detach(run()); });
}

// The shell pointer turns null when the shell is destroyed. An empty callback counts as on screen;
// calling it would throw.
bool FirstFrameOffers::onScreen() const
{
    return m_shell && (!m_onScreen || m_onScreen());
}

QCoro::Task<> FirstFrameOffers::run()
{
    QPointer<FirstFrameOffers> self(this);
    co_await nextFrame(m_shell);
    if (!self)
        co_return;
    using Offer = QCoro::Task<bool> (FirstFrameOffers::*)();
    // Outside the loop because it takes an argument and so does not fit the Offer pointer type.
    bool shown = co_await offerTour(true);
    if (!self)
        co_return;
    const Offer offers[] = {&FirstFrameOffers::offerWhatsNew, &FirstFrameOffers::offerPin,
                            &FirstFrameOffers::offerBiometric, &FirstFrameOffers::offerUpdate};
    // The array's order is the priority. If offerPin gives true, the loop breaks before
    // offerBiometric, and finished() is still emitted below.
    for (Offer offer : offers) {
        if (shown || !self->onScreen())
            break;
        shown = co_await (self->*offer)();
        if (!self)
            co_return;
    }
    if (!self)
        co_return;
    Q_EMIT self->finished();
}

QCoro::Task<bool> FirstFrameOffers::offerTour(bool)
{
    QPointer<FirstFrameOffers> self(this);
    if (m_tourBusy || !m_settings.get(SettingKeys::tourPending))
        co_return false;
    // Set before the first wait: the write below may itself notify through changed, and onSettings
    // must not start a second run meanwhile.
    m_tourBusy = true;
    SettingsService &settings = m_settings;
    // Holds the error until the busy flag is cleared. If the flag stayed set, later calls would
    // return at the top and the pending flag could not be cleared.
    std::exception_ptr failure;
    try {
        co_await settings.set(SettingKeys::tourPending, false);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        self->m_tourBusy = false;
    if (failure)
        std::rethrow_exception(failure);
    co_return false;
}

// Clearing the pending flag notifies again, but by then the flag reads false, so the calls do not
// go round in a circle.
void FirstFrameOffers::onSettings()
{
    if (onScreen() && !m_tourBusy && m_settings.get(SettingKeys::tourPending))
        detach(offerTour(false));
}

QCoro::Task<bool> FirstFrameOffers::offerWhatsNew()
{
    co_return false;
}

QCoro::Task<bool> FirstFrameOffers::offerPin()
{
    QPointer<FirstFrameOffers> self(this);
    SettingsService &settings = m_settings;
    if (m_secrets.hasPin() || settings.get(SettingKeys::pinOffered))
        co_return false;
    const int days = co_await RatePrompt::daysSinceFirstStart(settings, m_clock);
    // With 0 days this returns before pinOffered is written, so a later chain can still ask; from
    // 1 day on the offer goes ahead.
    if (!self || days <= 0)
        co_return false;
    // Written before the dialog opens, so closing the app with the question unanswered does not
    // bring it back.
    co_await settings.set(SettingKeys::pinOffered, true);
    if (!self || !self->onScreen())
        co_return false;
    co_return co_await self->askToSetPin();
}

// Each path gives true, so the chain ends here even when the user declines or cancels halfway.
QCoro::Task<bool> FirstFrameOffers::askToSetPin()
{
    QPointer<FirstFrameOffers> self(this);
    // Copied to locals because they live in the coroutine's frame and stay usable after a wait,
    // when the members may be gone with this object.
    SettingsService &settings = m_settings;
    SecretChecks &secrets = m_secrets;
    SoundService &sound = m_sound;
    Navigator *navigator = Navigator::of(m_shell);
    if (!navigator)
        co_return true;
    DialogOverlay::Options options;
    options.maxWidth = 360;
    const QVariant answer = co_await navigator->showDialog(pinOfferContent(), options);
    if (!self || !answer.toBool() || !self->onScreen())
        co_return true;
    const std::optional<QString> pin = co_await PinDialog::chooseNewPin(self->m_shell, sound);
    if (!self || !pin || !self->onScreen())
        co_return true;
    // The chosen PIN exists only in this coroutine until the recovery question is saved, so
    // cancelling the question leaves no PIN set. A question that is already stored is not asked
    // again.
    if (settings.get(SettingKeys::secQ).isEmpty()) {
        const bool saved = co_await askRecoveryQuestion(self->m_shell, secrets);
        if (!self || !saved)
            co_return true;
    }
    co_await secrets.setPin(*pin);
    // Only the message depends on the shell; the PIN is stored by now either way.
    if (self && self->onScreen()) {
        if (MessageHost *host = MessageHost::of(self->m_shell)) {
            BarMessage message;
            message.text = QStringLiteral("PIN set. You can change it in Settings.");
            message.durationMs = 4000;
            host->show(std::move(message));
        }
    }
    co_return true;
}

QCoro::Task<bool> FirstFrameOffers::offerBiometric()
{
    co_return false;
}

QCoro::Task<bool> FirstFrameOffers::offerUpdate()
{
    // The update service is ready once start-up is over, and the computer
    // has no in-app update to offer.
    co_return false;
}

} // namespace zelmo
