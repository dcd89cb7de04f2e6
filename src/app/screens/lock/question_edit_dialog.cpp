/*
 * Builds a form of three fields over the dialog base and hands their texts back through
 * Navigator::close(). The question and hint start with the values passed in, while the answer
 * field starts empty. Nothing is checked or trimmed here, so the receiver gets the texts exactly
 * as typed.
 */
#include "screens/lock/question_edit_dialog.h"

#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QLineEdit>

namespace zelmo {

namespace {

// The row height comes from the parent's theme, so the parent must already be usable as a widget.
QLineEdit *field(const QString &label, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(Look::of(parent).theme().metrics.rowMinHeight);
    return edit;
}

} // namespace

QuestionEditDialog::QuestionEditDialog(const QString &question, const QString &hint, QWidget *parent)
    : DialogBox(QStringLiteral("Security question"), parent),
      m_question(field(QStringLiteral("Question"), question, this)),
      m_answer(field(QStringLiteral("New answer"), QString(), this)),
      m_hint(field(QStringLiteral("Hint (optional)"), hint, this)),
      m_cancel(addCancel()),
      m_save(new FilledButton(QStringLiteral("Save"), this))
{
    for (QLineEdit *edit : {m_question, m_answer, m_hint})
        add(edit);
    addButton(m_save);
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        // The order of the list is what the receiver goes by: question, answer, hint.
        Navigator::close(this, QStringList{m_question->text(), m_answer->text(), m_hint->text()});
    });
}

} // namespace zelmo
