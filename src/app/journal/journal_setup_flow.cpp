/*
 * Leads through the first set-up of the journal's lock, one step at a time on a single card.
 * show() empties the card and builds the next step, while m_length, m_first and m_error carry the
 * choices and the message from one step to another. The app's PIN is stored straight from the
 * choice; a separate PIN goes through its length, a first entry and a confirming one. Both ways
 * end in completeJournalSetup() and then done(), which is emitted only if the widget still exists.
 */
#include "journal/journal_setup_flow.h"

#include "core/detach.h"
#include "screens/lock/pin_pad.h"
#include "screens/lock/recovery_question.h"
#include "services/secret_checks.h"
#include "services/setting_keys.h"
#include "services/settings_service.h"
#include "widgets/filled_button.h"
#include "widgets/glass.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/segmented_control.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int cardWidth = 420;

// A card that chooses: the whole of it is one button, by pointer or keyboard.
class ChoiceCard : public QWidget {
public:
    ChoiceCard(const QString &name, std::function<void()> chosen) : m_chosen(std::move(chosen))
    {
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The widget pressed also gets the release, even when the pointer has left it, so dragging off
    // the card before letting go chooses nothing.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_chosen();
    }
    // Return, Enter and Space choose. Other keys go to the base class, which passes them on to the
    // parent, so they still work there.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            m_chosen();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Look &look = Look::of(this);
        // The focus line is 2 wide and half of it falls outside its path, so the rectangle is
        // drawn 1 further in on each side. QWidget repaints on a change of focus by itself.
        painter.setPen(hasFocus() ? QPen(look.accent(), 2) : Qt::NoPen);
        painter.setBrush(look.ios().fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    std::function<void()> m_chosen;
};

} // namespace

JournalSetupFlow::JournalSetupFlow(SettingsService &settings, SecretChecks &secrets, SoundService *sound,
                                   QWidget *parent)
    : QWidget(parent), m_settings(settings), m_secrets(secrets), m_sound(sound), m_card(new QWidget)
{
    setAccessibleName(QStringLiteral("Journal set-up"));
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    m_card->setMaximumWidth(cardWidth);
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(14);
    auto *glass = new Glass(m_card);
    glass->setMaximumWidth(cardWidth);
    outer->addWidget(glass, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // Comes last, because show() needs both the card and its column.
    show(Choice);
}

// The one way from step to step. Fields that the new step displays, such as m_error and m_length,
// have to be set before the call, since the widgets read them only while being built.
void JournalSetupFlow::show(Step step)
{
    m_step = step;
    // The old pad and length control are about to go; setPinLength() relies on a null pointer to
    // tell that there is no control to update.
    m_pad = nullptr;
    m_lengths = nullptr;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // This often runs inside a signal or handler of the widget being removed, for instance
            // a card that was just chosen. Deleting it at once would destroy the object, and the
            // function it holds, in the middle of the call.
            widget->deleteLater();
        }
        delete item;
    }
    switch (step) {
    case Choice:
        buildChoice();
        break;
    case Length:
        buildLength();
        break;
    case Create:
        buildPad(QStringLiteral("Create your journal PIN"));
        break;
    case Confirm:
        buildPad(QStringLiteral("Type it again to confirm"));
        break;
    }
    // The card holds the whole step: wrapping texts measure short at first.
    m_card->setMinimumHeight(m_column->sizeHint().height() + 20);
}

void JournalSetupFlow::buildChoice()
{
    auto *title = new TextView(QStringLiteral("Protect your journal"), TextRole::HeadlineSmall);
    title->setWeight(QFont::Bold);
    m_column->addWidget(title);
    // Without an app PIN the text says so and the separate PIN is the only card.
    const bool appPin = m_secrets.hasPin();
    m_column->addWidget(new TextView(
        appPin
            ? QStringLiteral("Your journal asks for a PIN every time it opens. Which PIN do you want?")
            : QStringLiteral("Your journal asks for a PIN every time it opens. Zelmo itself has no PIN, so choose one "
                             "for your journal."),
        TextRole::BodyMedium, Ink::SecondaryLabel));
    if (appPin) {
        choice(QStringLiteral("lock"), QStringLiteral("Use my app PIN"),
               QStringLiteral("Same PIN you already use to open Zelmo"), [this] { useAppPin(); });
    }
    choice(QStringLiteral("lock.shield"), QStringLiteral("Use a separate journal PIN"),
           QStringLiteral("A different PIN just for your journal"), [this] { chooseOwnPin(); });
}

// Adds one card to the column. The title doubles as the card's accessible name, and the function
// passed in runs on each choice, by pointer or by key.
void JournalSetupFlow::choice(const QString &icon, const QString &title, const QString &text,
                              std::function<void()> chosen)
{
    auto *card = new ChoiceCard(title, std::move(chosen));
    // Two lines of text and the insets: a box layout of wrapping texts
    // would give it less.
    card->setMinimumHeight(64);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    row->addWidget(new IconView(icon, 24, Ink::Accent));
    auto *texts = new QWidget;
    auto *lines = new QVBoxLayout(texts);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(new TextView(title, TextRole::TitleMedium));
    lines->addWidget(new TextView(text, TextRole::BodySmall, Ink::SecondaryLabel));
    row->addWidget(texts, 1);
    row->addWidget(new IconView(QStringLiteral("chevron.right"), 16, Ink::Accent));
    m_column->addWidget(card);
}

void JournalSetupFlow::buildLength()
{
    auto *title = new TextView(QStringLiteral("How long should the PIN be?"), TextRole::HeadlineSmall);
    title->setWeight(QFont::Bold);
    m_column->addWidget(title);
    m_lengths = new SegmentedControl({QStringLiteral("4 digits"), QStringLiteral("6 digits")});
    m_lengths->setAccessibleName(QStringLiteral("PIN length"));
    // Taken from m_length, so going back to the choice and forward again keeps the length: 6 is
    // segment 1, 4 is segment 0.
    m_lengths->setCurrentIndex(m_length == 6 ? 1 : 0);
    connect(m_lengths, &SegmentedControl::activated, this, [this](int index) { setPinLength(index == 1 ? 6 : 4); });
    m_column->addWidget(m_lengths);
    auto *nextButton = new FilledButton(QStringLiteral("Next"));
    connect(nextButton, &FilledButton::clicked, this, &JournalSetupFlow::next);
    auto *backButton = new TextButton(QStringLiteral("Back"));
    connect(backButton, &TextButton::clicked, this, &JournalSetupFlow::back);
    m_column->addWidget(nextButton);
    m_column->addWidget(backButton, 0, Qt::AlignHCenter);
    m_lengths->setFocus(Qt::OtherFocusReason);
}

void JournalSetupFlow::buildPad(const QString &titleText)
{
    auto *title = new TextView(titleText, TextRole::HeadlineSmall);
    title->setWeight(QFont::Bold);
    title->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(title);
    m_pad = new PinPad(m_length, m_sound);
    m_pad->setAccessibleName(titleText);
    connect(m_pad, &PinPad::completed, this, &JournalSetupFlow::onPin);
    m_column->addWidget(m_pad, 0, Qt::AlignHCenter);
    // The message outlives the rebuild because it is kept in m_error; it stays until the next
    // first entry clears it.
    if (!m_error.isEmpty()) {
        auto *error = new TextView(m_error, TextRole::BodyMedium, Ink::Red);
        error->setAlignment(Qt::AlignHCenter);
        error->setAccessibleName(m_error);
        m_column->addWidget(error);
    }
    m_pad->setFocus(Qt::OtherFocusReason);
}

void JournalSetupFlow::useAppPin()
{
    detach(storeAppMode());
}

void JournalSetupFlow::chooseOwnPin()
{
    show(Length);
}

// Anything but 6 becomes 4, so 5 gives 4 and the pad gets no other length. The control is set as
// well, for calls that do not come from it.
void JournalSetupFlow::setPinLength(int length)
{
    m_length = length == 6 ? 6 : 4;
    if (m_lengths)
        m_lengths->setCurrentIndex(m_length == 6 ? 1 : 0);
}

// Does nothing outside the length step, as does back(), so a late call cannot skip a step.
void JournalSetupFlow::next()
{
    if (m_step == Length)
        show(Create);
}

void JournalSetupFlow::back()
{
    if (m_step == Length)
        show(Choice);
}

// Takes the digits of both pads and tells them apart by the step. 1234 and then 1234 goes on to
// finish(); 1234 and then 4321 forgets the first entry and returns to Create with the message.
void JournalSetupFlow::onPin(const QString &pin)
{
    if (m_step == Create) {
        m_first = pin;
        m_error.clear();
        show(Confirm);
        return;
    }
    if (m_step != Confirm)
        return;
    if (pin == m_first) {
        detach(finish(pin));
        return;
    }
    // The message is set before show(), which builds it into the new step.
    m_first.clear();
    m_error = QStringLiteral("Those PINs didn't match. Try again.");
    // Back to the first entry, whose pad shakes as the confirm pad would.
    show(Create);
    // show() has replaced the pad by now, so this is the new one.
    m_pad->shake();
}

// The PIN is taken by value because the flow can wait on the question for a long time. The lock is
// stored only after that question is settled.
QCoro::Task<> JournalSetupFlow::finish(QString pin)
{
    QPointer<JournalSetupFlow> self(this);
    // Kept from before the wait, so that the length stored is the one this PIN was typed with.
    const int length = m_length;
    // The question is asked only when there is neither an app PIN nor a question stored already.
    if (!m_secrets.hasPin() && m_settings.get(SettingKeys::secQ).isEmpty()) {
        const QString intro = QStringLiteral(
            "If you ever forget your journal PIN, this question lets you set a new one.");
        const bool saved = co_await askRecoveryQuestion(this, m_secrets, intro);
        // Has to come before the result is looked at, since the branch below writes members.
        if (!self)
            co_return;
        // Without the question nothing is stored: the user is back at the first entry, with the
        // reason shown under the pad.
        if (!saved) {
            m_first.clear();
            m_error = QStringLiteral("A security question is needed so a forgotten journal PIN can be reset.");
            show(Create);
            co_return;
        }
    }
    co_await m_secrets.completeJournalSetup(QStringLiteral("own"), length, pin);
    if (self)
        Q_EMIT self->done();
}

// The app's PIN exists already, so only the mode is passed, without a length or digits. The set-up
// is stored even if the widget goes away during the wait.
QCoro::Task<> JournalSetupFlow::storeAppMode()
{
    QPointer<JournalSetupFlow> self(this);
    co_await m_secrets.completeJournalSetup(QStringLiteral("app"));
    if (self)
        Q_EMIT self->done();
}

} // namespace zelmo
