#include "screens/lock/recovery_question.h"

#include "services/secret_checks.h"
#include "widgets/dialog_overlay.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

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
    : QWidget(parent),
      m_intro(new TextView(intro.isEmpty() ? defaultIntro() : intro, TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_question(field(QStringLiteral("Question (e.g. First pet's name?)"), this)),
      m_answer(field(QStringLiteral("Answer"), this)),
      m_hint(field(QStringLiteral("Hint (optional)"), this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_save(new TextButton(QStringLiteral("Save"), this))
{
    setAccessibleName(QStringLiteral("Security question"));
    auto *title = new TextView(QStringLiteral("Security question"), TextRole::TitleSmall, Ink::OnSurface, this);
    m_intro->setMaxLines(0);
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
    column->addWidget(m_intro);
    column->addWidget(m_question);
    column->addWidget(m_answer);
    column->addWidget(m_hint);
    column->addLayout(buttons);
    connect(m_question, &QLineEdit::textChanged, this, &RecoveryQuestion::refreshSave);
    connect(m_answer, &QLineEdit::textChanged, this, &RecoveryQuestion::refreshSave);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { Navigator::close(this, false); });
    // The texts travel in the result: the dialog may be gone when it is read.
    connect(m_save, &QAbstractButton::clicked, this, [this] {
        Navigator::close(this, QStringList{m_question->text(), m_answer->text(), m_hint->text()});
    });
    refreshSave();
}

QString RecoveryQuestion::defaultIntro()
{
    return QStringLiteral("If you ever forget your PIN, this question lets you set a new one.");
}

void RecoveryQuestion::refreshSave()
{
    m_save->setEnabled(!m_question->text().trimmed().isEmpty() && !m_answer->text().trimmed().isEmpty());
}

void RecoveryQuestion::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Navigator::close(this, false);
        return;
    }
    QWidget::keyPressEvent(event);
}

QCoro::Task<bool> askRecoveryQuestion(QWidget *context, SecretChecks &secrets, QString intro)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return false;
    auto *content = new RecoveryQuestion(intro);
    auto *overlay = new DialogOverlay(content, DialogOverlay::Options{.maxWidth = 400});
    overlay->setDismissible(false);
    const QVariant answer = co_await navigator->showOverlay(overlay);
    if (answer.typeId() != QMetaType::QStringList)
        co_return false;
    const QStringList texts = answer.toStringList();
    if (texts.size() != 3)
        co_return false;
    SecurityQuestion security{.question = texts[0].trimmed(), .hint = texts[2].trimmed(), .answer = texts[1]};
    co_await secrets.setSecurity(std::move(security));
    co_return true;
}

} // namespace zelmo
