/*
 * Fills a small confirm dialog and turns its outcome into a bool. ask finds the navigator from the
 * context, shows a new question and suspends until it closes; the buttons close it with false or
 * true, and that value comes back as a QVariant.
 */
#include "screens/habits/delete_habit_question.h"

#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

DeleteHabitQuestion::DeleteHabitQuestion(QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(QStringLiteral("Delete habit?"), TextRole::TitleSmall, Ink::OnSurface, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_delete(new TextButton(QStringLiteral("Delete"), this))
{
    setAccessibleName(m_title->text());
    auto *text = new TextView(QStringLiteral(
                                  "All its history will be removed. Archive it instead to keep the history."),
                              TextRole::BodyMedium, Ink::SecondaryLabel, this);
    text->setMaxLines(0);
    m_delete->setInk(Ink::Red);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_delete->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    // The stretch takes up the spare width, which keeps both buttons together at the end of the
    // row.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(text);
    column->addLayout(buttons);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_delete, &TextButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> DeleteHabitQuestion::ask(QWidget *context)
{
    // With no context or no navigator nothing can be asked, and the answer is false, the same as
    // Cancel.
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = 340;
    const QVariant answer = co_await navigator->showDialog(new DeleteHabitQuestion, options);
    // An empty QVariant converts to false, so a dialog that ends without a button's value counts
    // as a no.
    co_return answer.toBool();
}

} // namespace zelmo
