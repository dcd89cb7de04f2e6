/*
 * Checks the PIN in front of the journal, with a column of widgets that rebuild() makes anew for
 * each state. The state lives in the fields, not in the widgets: rebuild() picks the mode from the
 * lock, m_reset and m_question, so a step sets its fields first and rebuilds after. Digits go from
 * the pad through enterPin() to tryPin() or onNewPin(), answers through checkAnswer() to
 * tryAnswer(). The tries are coroutines, which test whether the page still exists before they
 * touch it after a wait.
 */
#include "journal/journal_pin_page.h"

#include "core/detach.h"
#include "journal/journal_home_texts.h"
#include "screens/lock/pin_pad.h"
#include "services/journal_lock.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/filled_button.h"
#include "widgets/icon_view.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int pageWidth = 380;

TextView *centred(TextView *text)
{
    text->setAlignment(Qt::AlignHCenter);
    return text;
}

} // namespace

JournalPinPage::JournalPinPage(Services services, QWidget *parent) : QWidget(parent), m_services(services)
{
    setAccessibleName(QStringLiteral("Journal PIN"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *box = new QWidget;
    box->setMaximumWidth(pageWidth);
    m_column = new QVBoxLayout(box);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    rebuild();
}

bool JournalPinPage::ownMode() const
{
    return m_services.settings.get(SettingKeys::journalMode) == QStringLiteral("own");
}

// Mode "own" uses its stored length; with any other mode the pad takes 4 digits.
int JournalPinPage::padLength() const
{
    return ownMode() ? m_services.settings.journalPinLen() : 4;
}

void JournalPinPage::clear()
{
    m_pad = nullptr;
    m_answer = nullptr;
    m_errorText = nullptr;
    // Deleting a layout item leaves its widget alive, so the widget goes separately. It goes by
    // deleteLater() because a rebuild can run inside a signal of that very widget, such as the
    // click on "Show hint"; hide() takes it off the screen until then. Widgets inside a nested
    // layout would not be found here.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The order of the tests matters: m_question stays set after a right answer, so m_reset has to be
// asked first or the question would show again. The error line is made even when empty, so that
// setError() can fill it without a rebuild.
void JournalPinPage::rebuild()
{
    clear();
    if (!m_services.lock.needsPin()) {
        m_mode = Mode::Opening;
        m_column->addWidget(centred(new TextView(QStringLiteral("Opening your journal…"), TextRole::TitleMedium)));
    } else if (m_reset) {
        m_mode = Mode::Reset;
        buildPin(m_firstNew.isEmpty() ? QStringLiteral("Set a new journal PIN")
                                      : QStringLiteral("Confirm your new PIN"),
                 m_services.settings.journalPinLen());
    } else if (m_question) {
        m_mode = Mode::Question;
        buildQuestion();
    } else {
        m_mode = Mode::Pin;
        m_column->addWidget(new IconView(QStringLiteral("lock"), 36, Ink::Accent), 0, Qt::AlignHCenter);
        const QString whose = ownMode() ? QStringLiteral("journal") : QStringLiteral("app");
        buildPin(QStringLiteral("Enter your ") + whose + QStringLiteral(" PIN"), padLength());
    }
    m_errorText = centred(new TextView(m_error, TextRole::BodyMedium, Ink::Red));
    m_errorText->setVisible(!m_error.isEmpty());
    m_column->addWidget(m_errorText);
}

void JournalPinPage::buildPin(const QString &title, int length)
{
    auto *heading = centred(new TextView(title, TextRole::HeadlineSmall));
    heading->setWeight(QFont::Bold);
    m_column->addWidget(heading);
    m_pad = new PinPad(length, m_services.sound);
    m_pad->setAccessibleName(title);
    connect(m_pad, &PinPad::completed, this, &JournalPinPage::enterPin);
    m_column->addWidget(m_pad, 0, Qt::AlignHCenter);
    m_pad->setFocus(Qt::OtherFocusReason);
}

void JournalPinPage::buildQuestion()
{
    const QString intro = QStringLiteral("Too many wrong tries.\nAnswer your security question to continue.");
    m_column->addWidget(centred(new TextView(JournalHomeTexts::lines(intro), TextRole::BodyLarge)));
    auto *question = centred(new TextView(m_services.settings.get(SettingKeys::secQ), TextRole::TitleMedium));
    question->setWeight(QFont::DemiBold);
    m_column->addWidget(question);
    m_answer = new QLineEdit;
    m_answer->setPlaceholderText(QStringLiteral("Your answer"));
    m_answer->setAccessibleName(QStringLiteral("Your answer"));
    connect(m_answer, &QLineEdit::returnPressed, this, &JournalPinPage::checkAnswer);
    m_column->addWidget(m_answer);
    const QString hint = m_services.settings.get(SettingKeys::secHint);
    // With a stored hint the button stands in until showHint() sets m_hint; without one neither
    // appears.
    if (!hint.isEmpty() && m_hint) {
        m_column->addWidget(
            centred(new TextView(QStringLiteral("Hint: ") + hint, TextRole::BodyMedium, Ink::SecondaryLabel)));
    } else if (!hint.isEmpty()) {
        auto *show = new TextButton(QStringLiteral("Show hint"));
        connect(show, &TextButton::clicked, this, &JournalPinPage::showHint);
        m_column->addWidget(show, 0, Qt::AlignHCenter);
    }
    auto *go = new FilledButton(QStringLiteral("Continue"));
    connect(go, &FilledButton::clicked, this, &JournalPinPage::checkAnswer);
    m_column->addWidget(go);
    m_answer->setFocus(Qt::OtherFocusReason);
}

void JournalPinPage::setError(const QString &error)
{
    m_error = error;
    if (m_errorText) {
        m_errorText->setText(error);
        m_errorText->setVisible(!error.isEmpty());
    }
}

void JournalPinPage::enterPin(const QString &pin)
{
    if (m_mode == Mode::Reset)
        onNewPin(pin);
    else if (m_mode == Mode::Pin)
        detach(tryPin(pin));
}

// The PIN is taken by value, since the caller's string may be gone when the coroutine resumes.
// While the lock is waiting the PIN is not tried at all.
QCoro::Task<> JournalPinPage::tryPin(QString pin)
{
    QPointer<JournalPinPage> self(this);
    JournalLock &lock = m_services.lock;
    if (lock.isWaiting()) {
        if (m_pad)
            m_pad->shake();
        setError(lock.waitText());
        co_return;
    }
    const bool right = co_await lock.tryPin(pin);
    // The page may have been deleted during the wait, so this test comes before any use of a
    // member.
    if (!self)
        co_return;
    if (right) {
        setError({});
        Q_EMIT unlocked();
        co_return;
    }
    // After 3 failures 5 - 3 leaves "2 tries left."; after the fifth nothing is left and the
    // question takes the pad's place.
    const int left = maxTries - lock.failures();
    if (left > 0) {
        if (m_pad)
            m_pad->shake();
        setError(QStringLiteral("Wrong PIN. ") + QString::number(left) +
                 (left == 1 ? QStringLiteral(" try left.") : QStringLiteral(" tries left.")));
        co_return;
    }
    m_question = true;
    m_error.clear();
    rebuild();
}

void JournalPinPage::checkAnswer()
{
    if (m_answer && m_mode == Mode::Question)
        detach(tryAnswer(m_answer->text()));
}

QCoro::Task<> JournalPinPage::tryAnswer(QString answer)
{
    QPointer<JournalPinPage> self(this);
    JournalLock &lock = m_services.lock;
    if (lock.isWaiting()) {
        setError(lock.waitText());
        co_return;
    }
    const bool right = co_await lock.tryAnswer(answer);
    if (!self)
        co_return;
    if (!right) {
        setError(QStringLiteral("That answer is not right."));
        co_return;
    }
    m_error.clear();
    // In mode "own" a right answer leads to a new PIN before unlocked(); otherwise the answer
    // alone opens the journal and the app's PIN stays as it is.
    if (ownMode()) {
        m_reset = true;
        rebuild();
        co_return;
    }
    Q_EMIT unlocked();
}

void JournalPinPage::showHint()
{
    m_hint = true;
    // The rebuild makes a new, empty field, so the typed text is taken out before it and put back
    // after.
    const QString typed = m_answer ? m_answer->text() : QString();
    rebuild();
    if (m_answer)
        m_answer->setText(typed);
}

// An empty m_firstNew means the first entry is due. 1234 and then 1234 is stored; 1234 and then
// 1243 forgets the first, shows the error and starts again on a fresh pad, which is the one that
// shakes.
void JournalPinPage::onNewPin(const QString &pin)
{
    if (m_firstNew.isEmpty()) {
        m_firstNew = pin;
        setError({});
        rebuild();
        return;
    }
    if (pin == m_firstNew) {
        detach(storeNewPin(pin));
        return;
    }
    m_firstNew.clear();
    m_error = QStringLiteral("PINs didn't match. Try again.");
    rebuild();
    if (m_pad)
        m_pad->shake();
}

// unlocked() waits until the new PIN is stored. The length passed is read from the same setting
// that sized the pad.
QCoro::Task<> JournalPinPage::storeNewPin(QString pin)
{
    QPointer<JournalPinPage> self(this);
    co_await m_services.secrets.setJournalPin(pin, m_services.settings.journalPinLen());
    if (self)
        Q_EMIT self->unlocked();
}

} // namespace zelmo
