/*
 * Builds the welcome form and saves what is typed in it through a chain of asynchronous writes.
 * Return in the field and a click on "Continue" both start finish(), which lets one run through at
 * a time by means of the busy flag that ready() reads. finish() hands the writes to the static
 * save(), so they do not depend on the screen staying alive. An exception from them comes back to
 * finish(), which reopens the form and passes it to showFailure().
 */
#include "screens/settings/setup_screen.h"

#include "core/detach.h"
#include "core/diag.h"
#include "core/error_text.h"
#include "screens/sync/pair_from_phone_screen.h"
#include "services/lock_controller.h"
#include "services/settings_service.h"
#include "widgets/filled_button.h"
#include "widgets/floating_icon.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace zelmo {

namespace {

constexpr int iconSize = 84;

} // namespace

SetupScreen::SetupScreen(SettingsService &settings, LockController &lock, QWidget *parent)
    : Page(parent),
      m_settings(settings),
      m_lock(lock),
      m_welcome(new TextView(QString(), TextRole::HeadlineMedium)),
      m_name(new QLineEdit(firstWord(settings.get(SettingKeys::acctName)))),
      m_continue(new FilledButton(QStringLiteral("Continue"))),
      m_phone(new TextButton(QStringLiteral("Set up from my phone")))
{
    setForm(true);
    add(new FloatingIcon(iconSize), Gap::None, Qt::AlignHCenter);
    m_welcome->setAlignment(Qt::AlignHCenter);
    add(m_welcome, Gap::Row);
    auto *ask = new TextView(QStringLiteral("What should we call you?"), TextRole::TitleMedium, Ink::SecondaryLabel);
    ask->setAlignment(Qt::AlignHCenter);
    add(ask, Gap::Text);

    m_name->setPlaceholderText(QStringLiteral("Your first name"));
    m_name->setAccessibleName(QStringLiteral("Your first name"));
    m_name->setMinimumHeight(Look::of(this).theme().metrics.rowMinHeight);
    add(m_name, Gap::Section);
    add(m_continue, Gap::Row);
    add(phoneRow(), Gap::Text);

    // Typing shows at once; the settings' notifications come through
    // refreshOn.
    refreshOn(&settings, &SettingsService::changed);
    connect(m_name, &QLineEdit::textChanged, this, &SetupScreen::refresh);
    connect(m_name, &QLineEdit::returnPressed, this, [this] { detach(finish()); });
    connect(m_continue, &QAbstractButton::clicked, this, [this] { detach(finish()); });
    connect(m_phone, &QAbstractButton::clicked, this, &SetupScreen::openPhoneSetup);
    // A name already there is usually right: the focus waits on Continue
    // rather than in the field.
    QWidget *first = m_name->text().isEmpty() ? static_cast<QWidget *>(m_name) : m_continue;
    // The zero timer puts the focus off until the event loop runs, after construction is over;
    // with the widget as its context, the call is dropped if that widget is gone by then.
    QTimer::singleShot(0, first, qOverload<>(&QWidget::setFocus));
}

// The stretches at both ends take up the spare width equally and so keep the icon and the button
// together in the middle.
QWidget *SetupScreen::phoneRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(QMargins());
    layout->setSpacing(Look::of(this).theme().metrics.textGap);
    layout->addStretch();
    layout->addWidget(new IconView(QStringLiteral("phone"), 18, Ink::Accent));
    layout->addWidget(m_phone);
    layout->addStretch();
    return row;
}

void SetupScreen::openPhoneSetup()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new PairFromPhoneScreen);
}

QString SetupScreen::firstWord(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "  Ada  Lovelace " is trimmed and split into "Ada" and "Lovelace", giving "Ada". Without the
    // trim, leading blanks would make the first piece empty.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.split(blanks).first();
}

bool SetupScreen::ready() const
{
    return !m_name->text().trimmed().isEmpty() && !m_busy;
}

void SetupScreen::refresh()
{
    // The welcome view is created without text; the app's name is read here each time, so a
    // changed name shows at the next refresh.
    m_welcome->setText(QStringLiteral("Welcome to ") + m_settings.get(SettingKeys::appName));
    m_continue->setEnabled(ready());
}

QCoro::Task<> SetupScreen::finish()
{
    // Return in the field gets here whatever the state of "Continue", so the check cannot be left
    // to the disabled button.
    if (!ready())
        co_return;
    // Set before the first suspension: a second Return during the writes then finds ready() false.
    m_busy = true;
    refresh();
    // The screen may be destroyed while the writes are under way, so after the co_await no member
    // may be touched before this pointer is checked.
    QPointer<SetupScreen> self(this);
    std::exception_ptr failure;
    try {
        // The whole trimmed text is saved, not just its first word: "Mary Ann" stays "Mary Ann".
        co_await save(m_settings, m_lock, m_name->text().trimmed());
    } catch (...) {
        failure = std::current_exception();
    }
    // After a success the busy flag stays set, so "Continue" cannot start a second save.
    if (!failure || !self)
        co_return;
    // The user may try again: "Continue" comes back with the reason shown.
    m_busy = false;
    refresh();
    showFailure(failure);
}

// The name is taken by value so that the coroutine keeps its own copy across suspensions; the two
// services are references and must outlive it.
QCoro::Task<> SetupScreen::save(SettingsService &settings, LockController &lock, QString name)
{
    co_await settings.saveProfile(name, name);
    co_await settings.markTourPending();
    co_await settings.markWhatsNewNav2();
    // The lock starts closed while set-up is not done; without this the
    // lock screen would come next.
    lock.unlock();
    // Comes last: an exception in an earlier step skips it, and another try runs the whole
    // sequence again.
    co_await settings.completeSetup();
}

void SetupScreen::showFailure(std::exception_ptr failure)
{
    // Logged before the navigator is looked up, so the failure is recorded even where there is no
    // message bar to show it.
    Diag::error(LogTag(), failure);
    QString reason = errorText(failure);
    if (reason.isEmpty())
        reason = QStringLiteral("an unknown error");
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        return;
    BarMessage message;
    message.text = QStringLiteral("Set-up could not be saved: %1").arg(reason);
    message.durationMs = failureMessageMs;
    navigator->messages()->show(std::move(message));
}

} // namespace zelmo
