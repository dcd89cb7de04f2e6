/*
 * Lays out a title, a note and two buttons, and turns the click into a bool. ask() puts the widget
 * in the navigator's dialog and suspends until that closes; each button closes it with its own
 * answer, which travels back as a QVariant.
 */
#include "screens/tasks/discard_question.h"

#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

// The count only shapes the title, which also serves as the accessible name: 1 gives the singular
// wording, 3 gives "Discard these 3 tasks?".
DiscardQuestion::DiscardQuestion(int count, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(count == 1 ? QStringLiteral("Discard this task?")
                                      : QStringLiteral("Discard these %1 tasks?").arg(count),
                           TextRole::TitleSmall, Ink::OnSurface, this)),
      m_text(new TextView(QStringLiteral("They have not been added yet."), TextRole::BodyMedium, Ink::SecondaryLabel,
                          this)),
      m_keep(new TextButton(QStringLiteral("Keep writing"), this)),
      m_discard(new TextButton(QStringLiteral("Discard"), this))
{
    setAccessibleName(m_title->text());
    m_title->setMaxLines(0);
    m_text->setMaxLines(0);
    m_discard->setInk(Ink::Red);
    m_keep->setFocusPolicy(Qt::StrongFocus);
    m_discard->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_discard);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addLayout(buttons);
    connect(m_keep, &TextButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_discard, &TextButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> DiscardQuestion::ask(QWidget *context, int count)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    // With no context or no navigator nothing is shown, and the answer is the one that keeps the
    // text.
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = 320;
    const QVariant answer = co_await navigator->showDialog(new DiscardQuestion(count), options);
    // An invalid QVariant converts to false, so closing without a value counts as keeping.
    co_return answer.toBool();
}

} // namespace zelmo
