/*
 * Asks for a recovery question and passes the result to SecretChecks. The dialog keeps Save
 * disabled until question and answer hold more than spaces, then closes with a list of three
 * texts. askRecoveryQuestion() waits for that result, tells a save from a cancel by its type, and
 * stores the texts before it reports true.
 */
#include "screens/lock/recovery_question.h"

#include "services/secret_checks.h"
#include "widgets/dialog_overlay.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zelmo {

namespace {

QLineEdit *field(const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setPlaceholderText(label);
    edit->setAccessibleName(label);
    edit->setMinimumHeight(Look::of(parent).theme().metrics.rowMinHeight);
    return edit;
}

} // namespace

RecoveryQuestion::RecoveryQuestion(const QString &intro, QWidget *parent)
    : DialogBox(QStringLiteral("Security question"), parent),
      m_intro(textView()),
      m_question(field(QStringLiteral("Question (e.g. First pet's name?)"), this)),
      m_answer(field(QStringLiteral("Answer"), this)),
      m_hint(field(QStringLiteral("Hint (optional)"), this)),
      m_cancel(addCancel()),
      m_save(new TextButton(QStringLiteral("Save"), this))
{
    setText(intro.isEmpty() ? defaultIntro() : intro);
    for (QLineEdit *edit : {m_question, m_answer, m_hint})
        add(edit);
    addButton(m_save);
    connect(m_question, &QLineEdit::textChanged, this, &RecoveryQuestion::refreshSave);
    connect(m_answer, &QLineEdit::textChanged, this, &RecoveryQuestion::refreshSave);
    // The texts travel in the result: the dialog may be gone when it is read.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        Navigator::close(this, QStringList{m_question->text(), m_answer->text(), m_hint->text()});
    });
    // Both fields start empty and no textChanged has come yet, so this call is what disables Save
    // at first.
    refreshSave();
}

QString RecoveryQuestion::defaultIntro()
{
    return QStringLiteral("If you ever forget your PIN, this question lets you set a new one.");
}

void RecoveryQuestion::refreshSave()
{
    // Trimmed for the test alone: a question of three spaces keeps Save disabled, but the fields
    // keep what was typed. The hint has no say.
    m_save->setEnabled(!m_question->text().trimmed().isEmpty() && !m_answer->text().trimmed().isEmpty());
}

void RecoveryQuestion::keyPressEvent(QKeyEvent *event)
{
    // Closes with false, which askRecoveryQuestion() reads as a cancel, and keeps the key from the
    // base class.
    if (event->key() == Qt::Key_Escape) {
        Navigator::close(this, false);
        return;
    }
    DialogBox::keyPressEvent(event);
}

// The intro is taken by value, so it lives in the coroutine across the waits. The SecretChecks is
// a reference and must outlive them.
QCoro::Task<bool> askRecoveryQuestion(QWidget *context, SecretChecks &secrets, QString intro)
{
    auto *overlay = new DialogOverlay(new RecoveryQuestion(intro), DialogOverlay::Options{.maxWidth = 400});
    overlay->setDismissible(false);
    const QVariant answer = co_await Navigator::overlayFrom(context, overlay);
    // Save closes with a string list. A result of another type, such as the false from Escape,
    // means nothing is to be stored.
    if (answer.typeId() != QMetaType::QStringList)
        co_return false;
    const QStringList texts = answer.toStringList();
    if (texts.size() != 3)
        co_return false;
    // Question and hint lose their outer spaces; the answer is passed on as typed.
    SecurityQuestion security{.question = texts[0].trimmed(), .hint = texts[2].trimmed(), .answer = texts[1]};
    co_await secrets.setSecurity(std::move(security));
    co_return true;
}

} // namespace zelmo
