/*
 * Runs the lock as three modes that share one message line and one LockDelay. A full entry on the
 * pad goes through enterPin(), which either checks it or, in reset mode, passes it to newPin();
 * wrongPin() can switch to the question, and a right answer in checkAnswer() switches to reset.
 * The checks are coroutines, so m_checking is set while they wait on storage and turns further
 * tries away. Each of them holds a QPointer to the screen and looks at it after waiting, because
 * the screen may be gone by then.
 */
#include "screens/lock/lock_screen.h"

#include "core/detach.h"
#include "screens/lock/pin_pad.h"
#include "services/biometric_service.h"
#include "services/lock_controller.h"
#include "services/secret_checks.h"
#include "services/settings_service.h"
#include "widgets/accessible.h"
#include "widgets/app_opening.h"
#include "widgets/filled_button.h"
#include "widgets/floating_icon.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int iconSize = 84;

// The plural ending is dropped for exactly one: 3 gives "3 attempts left", 1 gives "1 attempt
// left".
QString attemptsLeft(int left)
{
    return QStringLiteral("Wrong PIN. %1 attempt%2 left.").arg(left).arg(left == 1 ? QString() : QStringLiteral("s"));
}

TextView *centred(TextView *view)
{
    view->setAlignment(Qt::AlignHCenter);
    view->setMaxLines(0);
    return view;
}

} // namespace

LockScreen::LockScreen(SettingsService &settings, SecretChecks &secrets, LockController &lock,
                       BiometricService &biometric, SoundService &sound, Clock &clock, QWidget *parent)
    : Page(parent),
      m_settings(settings),
      m_secrets(secrets),
      m_lock(lock),
      m_biometric(biometric),
      m_delay(settings, clock),
      m_pad(new PinPad(4, &sound)),
      m_title(centred(new TextView(QString(), TextRole::TitleMedium))),
      m_message(centred(new TextView(QString(), TextRole::BodyMedium, Ink::Red)))
{
    setForm(true);
    add(new FloatingIcon(iconSize), Gap::None, Qt::AlignHCenter);
    add(centred(new TextView(settings.get(SettingKeys::appName), TextRole::TitleSmall, Ink::SecondaryLabel)), Gap::Row);
    add(centred(new TextView(settings.greeting(), TextRole::HeadlineSmall)), Gap::Text);
    add(m_title, Gap::Section);
    add(m_pad, Gap::Row, Qt::AlignHCenter);
    // Has to come before setMode() below, which uses the question block, the question view and the
    // answer field made here.
    add(buildQuestion(), Gap::Row);
    add(m_message, Gap::Row);
    Accessible::setKind(m_message, Accessible::Kind::Alert);
    m_message->setAccessibleName(QStringLiteral("Message"));

    connect(m_pad, &PinPad::completed, this, [this](const QString &pin) { detach(enterPin(pin)); });
    // Once a second, so that the wait in the message counts down; refreshMessage() starts and
    // stops the timer.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &LockScreen::refreshMessage);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LockScreen::onApplicationState);

    // A restart after five wrong PINs still asks the question; with none
    // stored, the PIN stays the way in, behind the growing wait.
    setMode(settings.get(SettingKeys::failed) >= maxFailures && hasQuestion() ? Mode::question : Mode::pin);
    refreshMessage();
    // Where a biometric check is allowed, it is offered once the opening is
    // over; this computer has none, so the PIN stays the only way in.
    if (settings.get(SettingKeys::bioApp)) {
        // Put off to the event loop, so nothing is offered while the constructor is still running.
        // The inner callback can come much later, hence the QPointer, and it offers nothing if the
        // app is not the active one at that moment.
        QTimer::singleShot(0, this, [this] {
            QPointer<LockScreen> self(this);
            AppOpening::whenOver(this, [self] {
                if (self && QGuiApplication::applicationState() == Qt::ApplicationActive)
                    detach(self->offerBiometric());
            });
        });
    }
}

LockScreen::~LockScreen() = default;

QWidget *LockScreen::buildQuestion()
{
    m_questionBlock = new QWidget;
    auto *column = new QVBoxLayout(m_questionBlock);
    column->setContentsMargins(QMargins());
    column->setSpacing(12);
    auto *explain = new QVBoxLayout;
    explain->setSpacing(2);
    explain->addWidget(
        centred(new TextView(QStringLiteral("Too many wrong attempts."), TextRole::BodyMedium, Ink::SecondaryLabel)));
    explain->addWidget(centred(new TextView(QStringLiteral("Answer your security question to continue."),
                                            TextRole::BodyMedium, Ink::SecondaryLabel)));
    column->addLayout(explain);
    m_question = centred(new TextView(m_settings.get(SettingKeys::secQ), TextRole::TitleMedium));
    column->addWidget(m_question);
    m_answer = new QLineEdit;
    m_answer->setPlaceholderText(QStringLiteral("Your answer"));
    m_answer->setAccessibleName(QStringLiteral("Your answer"));
    m_answer->setMinimumHeight(Look::of(this).theme().metrics.rowMinHeight);
    column->addWidget(m_answer);

    m_hintRow = new QWidget;
    auto *hintLine = new QHBoxLayout(m_hintRow);
    hintLine->setContentsMargins(QMargins());
    hintLine->setSpacing(6);
    hintLine->addStretch();
    hintLine->addWidget(new IconView(QStringLiteral("lightbulb"), 18, Ink::Accent));
    m_hintButton = new TextButton(QStringLiteral("Show hint"));
    m_hintButton->setFocusPolicy(Qt::StrongFocus);
    hintLine->addWidget(m_hintButton);
    hintLine->addStretch();
    column->addWidget(m_hintRow);
    m_hint = centred(new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel));
    m_hint->hide();
    column->addWidget(m_hint);
    // Without a stored hint, neither the button nor its bulb is shown.
    m_hintRow->setVisible(!m_settings.get(SettingKeys::secHint).isEmpty());

    m_continue = new FilledButton(QStringLiteral("Continue"));
    m_continue->setFocusPolicy(Qt::StrongFocus);
    column->addWidget(m_continue);

    connect(m_hintButton, &QAbstractButton::clicked, this, [this] {
        m_hint->setText(QStringLiteral("Hint: ") + m_settings.get(SettingKeys::secHint));
        // The clicked button disappears with its row, so the focus is moved on to the answer
        // field.
        m_hintRow->hide();
        m_hint->show();
        m_answer->setFocus();
    });
    auto check = [this] { detach(checkAnswer()); };
    connect(m_answer, &QLineEdit::returnPressed, this, check);
    connect(m_continue, &QAbstractButton::clicked, this, check);
    return m_questionBlock;
}

bool LockScreen::hasQuestion() const
{
    return m_lock.hasRecoveryQuestion();
}

// Shows either the question block or the pad with its title, and starts the mode with an empty
// pad. A half-finished new PIN is dropped too, so a first entry cannot be carried over into a
// later reset.
void LockScreen::setMode(Mode mode)
{
    m_mode = mode;
    m_firstPin.reset();
    const bool question = mode == Mode::question;
    m_questionBlock->setVisible(question);
    m_pad->setVisible(!question);
    m_title->setVisible(!question);
    m_pad->clear();
    switch (mode) {
    case Mode::pin:
        m_title->setText(QStringLiteral("Enter your PIN"));
        break;
    case Mode::question:
        m_question->setText(m_settings.get(SettingKeys::secQ));
        break;
    case Mode::reset:
        m_title->setText(QStringLiteral("Set a new 4-digit PIN"));
        break;
    }
    // The control the navigator's cover gives the focus to.
    QWidget *focus = question ? static_cast<QWidget *>(m_answer) : m_pad;
    setFocusProxy(focus);
    // During construction the screen is not visible yet, so just the proxy is set.
    if (isVisible())
        focus->setFocus();
}

QString LockScreen::message() const
{
    return m_message->text();
}

// Keeps the text apart from the wait, so that refreshMessage() can rebuild the line each second
// without piling one wait onto another.
void LockScreen::setMessage(const QString &text)
{
    m_messageText = text;
    refreshMessage();
    // Read out at once: the focus stays on the pad.
    if (!text.isEmpty())
        Accessible::announce(m_message);
}

// Joins the message and the current wait with a space, or shows whichever of the two there is;
// with neither, the line is hidden. The timer runs only while there is a wait, and the tick that
// finds it over removes it from the line and leaves the message standing.
void LockScreen::refreshMessage()
{
    const QString wait = m_delay.waitText();
    QString shown = m_messageText;
    if (!wait.isEmpty())
        shown = shown.isEmpty() ? wait : shown + QLatin1Char(' ') + wait;
    m_message->setText(shown);
    m_message->setVisible(!shown.isEmpty());
    if (wait.isEmpty())
        m_tick.stop();
    else if (!m_tick.isActive())
        m_tick.start();
}

// Takes the PIN by value: the coroutine can outlive the signal argument it was called with, so a
// reference could dangle after the first wait.
QCoro::Task<> LockScreen::enterPin(QString pin)
{
    QPointer<LockScreen> self(this);
    // An earlier entry is still being stored or counted. This one is thrown away, and the pad is
    // emptied so that it can take digits again.
    if (m_checking) {
        m_pad->clear();
        co_return;
    }
    if (m_mode == Mode::reset) {
        co_await newPin(std::move(pin));
        co_return;
    }
    if (m_mode != Mode::pin)
        co_return;
    // Comes before verifyPin(), so an entry made during the wait is not tried at all, even if it
    // is right.
    if (m_delay.isWaiting()) {
        m_pad->shake();
        refreshMessage();
        co_return;
    }
    if (m_secrets.verifyPin(pin)) {
        m_checking = true;
        // The delay is cleared before unlocking. Nothing of the screen is used after unlock(),
        // which ends this path.
        co_await m_delay.clear();
        if (!self)
            co_return;
        m_checking = false;
        setMessage(QString());
        m_lock.unlock();
        co_return;
    }
    co_await wrongPin();
}

// Chooses what follows a wrong PIN from the stored count, read after verifyPin() has run. With
// failed at 3, left is 2 and the pad stays; at 5, left is 0 and the question takes over if there
// is one. A count above 5 makes left negative and goes the same way.
QCoro::Task<> LockScreen::wrongPin()
{
    QPointer<LockScreen> self(this);
    m_pad->shake();
    const int left = maxFailures - m_settings.get(SettingKeys::failed);
    if (left > 0) {
        setMessage(attemptsLeft(left));
        co_return;
    }
    if (hasQuestion()) {
        setMode(Mode::question);
        setMessage(QString());
        co_return;
    }
    // With no question to ask, the miss is noted first, so that the message set afterwards already
    // carries the new wait.
    m_checking = true;
    co_await m_delay.noteMiss();
    if (!self)
        co_return;
    m_checking = false;
    setMessage(QStringLiteral("Wrong PIN."));
}

// Reached from both Return in the field and the Continue button, so a second trigger during a
// check is ignored. Each wrong answer is noted as a miss from the first one on, unlike wrong PINs,
// which are noted here only once the attempts have run out.
QCoro::Task<> LockScreen::checkAnswer()
{
    QPointer<LockScreen> self(this);
    if (m_mode != Mode::question || m_checking)
        co_return;
    if (m_delay.isWaiting()) {
        refreshMessage();
        selectAnswer();
        co_return;
    }
    m_checking = true;
    const bool right = m_secrets.verifyAnswer(m_answer->text());
    if (right)
        co_await m_delay.clear();
    else
        co_await m_delay.noteMiss();
    if (!self)
        co_return;
    m_checking = false;
    if (right) {
        // Emptied before the field is hidden, so the answer does not stay in it.
        m_answer->clear();
        setMode(Mode::reset);
        setMessage(QString());
    } else {
        setMessage(QStringLiteral("That answer is not right."));
        selectAnswer();
    }
}

void LockScreen::selectAnswer()
{
    // The try stays in sight, selected, so that the next one typed replaces
    // it rather than adding to it.
    m_answer->setFocus(Qt::OtherFocusReason);
    m_answer->selectAll();
}

// Handles both entries of a new PIN, told apart by whether m_firstPin holds a value. After 1234
// the title asks for confirmation; 1234 again stores it and unlocks, while 1243 drops the first
// entry, notes a miss and starts over, so the next entry counts as a first one.
QCoro::Task<> LockScreen::newPin(QString pin)
{
    QPointer<LockScreen> self(this);
    if (m_delay.isWaiting()) {
        m_pad->shake();
        refreshMessage();
        co_return;
    }
    if (!m_firstPin) {
        m_firstPin = pin;
        m_title->setText(QStringLiteral("Confirm your new PIN"));
        m_pad->clear();
        co_return;
    }
    m_checking = true;
    if (*m_firstPin == pin) {
        // Both steps are waited for in turn, so the screen unlocks only after the PIN has been
        // handed to storage and the delay cleared. m_checking stays set across the two.
        co_await m_secrets.setPin(pin);
        if (!self)
            co_return;
        co_await m_delay.clear();
        if (!self)
            co_return;
        m_checking = false;
        m_firstPin.reset();
        setMessage(QString());
        m_lock.unlock();
        co_return;
    }
    m_firstPin.reset();
    m_title->setText(QStringLiteral("Set a new 4-digit PIN"));
    m_pad->clear();
    co_await m_delay.noteMiss();
    if (!self)
        co_return;
    m_checking = false;
    // The wait says when to try again.
    setMessage(m_delay.isWaiting() ? QStringLiteral("PINs didn't match.")
                                   : QStringLiteral("PINs didn't match. Try again."));
}

void LockScreen::keyPressEvent(QKeyEvent *event)
{
    // Escape has nothing to close here; it must not reach what is covered.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    Page::keyPressEvent(event);
}

void LockScreen::onApplicationState(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        // Leaving may pass through several inactive states in a row. The countdown starts at the
        // first and is not restarted by the others: inactive at 0 s, hidden at 3 s and back at 5 s
        // counts as a long absence.
        if (!m_away) {
            m_awayLong = false;
            m_away = Look::of(this).clock().after(awayMs, this, [this] { m_awayLong = true; });
        }
        return;
    }
    // Copied before the reset below, which makes the next absence start from nothing.
    const bool wasLong = m_awayLong;
    m_away.reset();
    m_awayLong = false;
    if (wasLong && m_settings.get(SettingKeys::bioApp))
        detach(offerBiometric());
}

QCoro::Task<> LockScreen::offerBiometric()
{
    QPointer<LockScreen> self(this);
    // One check at a time, and none once the question or a new PIN is being asked for.
    if (m_mode != Mode::pin || m_biometricRunning)
        co_return;
    m_biometricRunning = true;
    const bool passed = co_await m_biometric.authenticate();
    if (!self)
        co_return;
    m_biometricRunning = false;
    // The mode is looked at again because wrong PINs typed during the check may have brought up
    // the question; a pass no longer opens the app then.
    if (passed && m_mode == Mode::pin)
        m_lock.unlock();
}

} // namespace zelmo
