/*
 * Lays out the brand and the controls in two halves and runs one sign-in attempt at a time. go()
 * marks the screen busy and starts the coroutine signIn(), whose result comes back through a
 * callback that stores the message and clears the busy mark. showState() turns m_busy and
 * m_message into what is visible, so it has to follow each change to either. arrange() handles
 * size alone and runs on every resize.
 */
#include "screens/google/sign_in_screen.h"

#include "core/app_links.h"
#include "core/detach.h"
#include "google/google_account.h"
#include "screens/google/google_button.h"
#include "services/settings_service.h"
#include "widgets/floating_icon.h"
#include "widgets/links_out.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QPointer>
#include <QResizeEvent>

namespace zelmo {

namespace {

constexpr int kControlsWidth = 380;
constexpr int kShortHeight = 560;

// The arguments are copied into the coroutine's frame and last through the wait. done is called
// only if the screen still exists; account is a plain pointer and has to stay valid until the
// sign-in ends.
QCoro::Task<> signIn(QPointer<SignInScreen> screen, GoogleAccount *account,
                     std::function<void(std::optional<QString>)> done)
{
    const std::optional<QString> message = co_await account->signIn();
    if (screen)
        done(message);
}

TextButton *link(const QString &text, const QString &path)
{
    auto *button = new TextButton(text);
    button->setSize(12);
    button->setAccessibleDescription(QStringLiteral("Link"));
    // Starts from the button's own font so that the underline is the only change.
    QFont font = button->font();
    font.setUnderline(true);
    button->setFont(font);
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, path] { detach(LinksOut::openWebPage(button, AppLinks::sitePage(path))); });
    return button;
}

} // namespace

SignInScreen::SignInScreen(GoogleAccount &account, SettingsService &settings, QWidget *parent)
    : QWidget(parent), m_account(account), m_settings(settings)
{
    setAccessibleName(QStringLiteral("Sign in"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    m_halves = new QBoxLayout(QBoxLayout::TopToBottom);
    outer->addStretch();
    outer->addLayout(m_halves);
    outer->addStretch();

    auto *brand = new QVBoxLayout;
    brand->setSpacing(0);
    m_icon = new FloatingIcon(120);
    brand->addWidget(m_icon, 0, Qt::AlignHCenter);
    // 120 * 0.24 is 28.8, which the cast cuts to 28 pixels. The gap stays the same when arrange()
    // resizes the icon.
    brand->addSpacing(int(120 * 0.24));
    const QString appName = settings.value(QStringLiteral("appName")).toString();
    m_name = new TextView(appName.isEmpty() ? QStringLiteral("Zelmo") : appName, TextRole::HeadlineMedium);
    m_name->setAlignment(Qt::AlignHCenter);
    brand->addWidget(m_name);
    brand->addSpacing(6);
    auto *tagline = new TextView(QStringLiteral("Your day, in one place"), TextRole::TitleMedium, Ink::SecondaryLabel);
    tagline->setAlignment(Qt::AlignHCenter);
    brand->addWidget(tagline);

    auto *controlsBox = new QWidget;
    controlsBox->setMaximumWidth(kControlsWidth);
    auto *controls = new QVBoxLayout(controlsBox);
    controls->setContentsMargins(0, 24, 0, 0);
    controls->setSpacing(12);
    m_error = new TextView(QString(), TextRole::BodyMedium, Ink::Red);
    m_error->setAlignment(Qt::AlignHCenter);
    controls->addWidget(m_error);
    m_google = new GoogleButton;
    controls->addWidget(m_google);
    m_cancel = new TextButton(QStringLiteral("Continue in your browser · Cancel"));
    controls->addWidget(m_cancel);
    m_skip = new TextButton(QStringLiteral("Continue without an account"));
    controls->addWidget(m_skip);
    auto *agree = new TextView(QStringLiteral("By continuing you agree to the"), TextRole::BodySmall,
                               Ink::SecondaryLabel);
    agree->setAlignment(Qt::AlignHCenter);
    controls->addWidget(agree);
    auto *links = new QHBoxLayout;
    links->setSpacing(4);
    links->addStretch();
    links->addWidget(link(QStringLiteral("Terms of use"), QStringLiteral("/terms")), 0, Qt::AlignVCenter);
    links->addWidget(new TextView(QStringLiteral("and"), TextRole::BodySmall, Ink::SecondaryLabel), 0,
                     Qt::AlignVCenter);
    links->addWidget(link(QStringLiteral("Privacy policy"), QStringLiteral("/privacy")), 0, Qt::AlignVCenter);
    links->addStretch();
    controls->addLayout(links);

    m_halves->addLayout(brand, 1);
    m_halves->addWidget(controlsBox, 1, Qt::AlignHCenter);

    connect(m_google, &QAbstractButton::clicked, this, &SignInScreen::go);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_account.cancelSignIn(); });
    connect(m_skip, &QAbstractButton::clicked, this, [this] { detach(m_settings.skipSignIn()); });
    // The cancel button was created between these two; this makes Tab go from the Google button
    // straight to the skip button.
    setTabOrder(m_google, m_skip);
    showState();
}

bool SignInScreen::sideBySide() const
{
    return m_halves->direction() == QBoxLayout::LeftToRight;
}

void SignInScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Side by side needs a window both wider than tall and under 560 high: 800 x 500 qualifies and
// gets a 76 pixel icon, 800 x 560 does not. In one column the icon is 120 from a width of 600 and
// 96 below it. setDirection() rearranges the existing halves, so nothing is rebuilt.
void SignInScreen::arrange()
{
    const bool side = width() > height() && height() < kShortHeight;
    m_halves->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int size = side ? 76 : (width() >= 600 ? 120 : 96);
    m_icon->setFixedSize(size, size);
}

void SignInScreen::go()
{
    // Guards the whole attempt: m_busy is cleared only in the callback below.
    if (m_busy)
        return;
    m_busy = true;
    m_message.reset();
    showState();
    QPointer<SignInScreen> self(this);
    // self is used here without a check because signIn() tests the same pointer right before it
    // calls this.
    auto done = [self](std::optional<QString> message) {
        self->m_busy = false;
        self->m_message = std::move(message);
        self->showState();
    };
    detach(signIn(self, &m_account, done));
}

void SignInScreen::showState()
{
    m_google->setBusy(m_busy);
    m_cancel->setVisible(m_busy);
    m_skip->setVisible(!m_busy);
    const QString error = m_message.value_or(QString());
    // Has to come before setText(), since it compares the new error with the one still shown.
    // Repeated calls with the same error raise no second alert, but go() empties the text first,
    // so the same failure on a new attempt is announced again.
    if (m_error->text() != error && !error.isEmpty()) {
        QAccessibleEvent event(m_error, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
    m_error->setText(error);
    m_error->setAccessibleName(error);
    m_error->setVisible(!error.isEmpty());
    // Comes after the visibility changes above, so focus goes to a button that is already shown.
    if (m_busy)
        m_cancel->setFocus();
}

} // namespace zelmo
