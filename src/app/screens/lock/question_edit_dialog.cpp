#include "screens/lock/question_edit_dialog.h"

#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelmo {

namespace {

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
    : QWidget(parent),
      m_question(field(QStringLiteral("Question"), question, this)),
      m_answer(field(QStringLiteral("New answer"), QString(), this)),
      m_hint(field(QStringLiteral("Hint (optional)"), hint, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_save(new FilledButton(QStringLiteral("Save"), this))
{
    setAccessibleName(QStringLiteral("Security question"));
    auto *title = new TextView(QStringLiteral("Security question"), TextRole::TitleSmall, Ink::OnSurface, this);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_save->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(10);
    column->addWidget(title);
    column->addWidget(m_question);
    column->addWidget(m_answer);
    column->addWidget(m_hint);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        Navigator::close(this, QStringList{m_question->text(), m_answer->text(), m_hint->text()});
    });
}

} // namespace zelmo
