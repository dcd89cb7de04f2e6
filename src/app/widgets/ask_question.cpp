/*
 * Shows a question in a dialog and waits for the reply in a coroutine: the go-ahead closes the
 * dialog through the navigator with true, and askQuestion resumes with that value.
 */
#include "widgets/ask_question.h"

#include "widgets/filled_button.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

namespace zelmo {

QuestionDialog::QuestionDialog(const Question &question, QWidget *parent)
    : DialogBox(question.title, parent),
      m_cancel(addCancel(question.cancel)),
      m_confirm(new FilledButton(question.confirm, this))
{
    setText(question.text);
    m_confirm->setDestructive(question.destructive);
    addButton(m_confirm);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> askQuestion(QWidget *near, Question question)
{
    DialogOverlay::Options options;
    options.maxWidth = QuestionDialog::maxWidth;
    const QVariant answer = co_await Navigator::dialogFrom(near, new QuestionDialog(question), options);
    // A dialog closed without a value yields an invalid variant, which converts to false.
    co_return answer.toBool();
}

} // namespace zelmo
