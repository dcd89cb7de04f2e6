#include "screens/files/file_delete_question.h"

#include "screens/files/file_delete_button.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

FileDeleteQuestion::FileDeleteQuestion(const QString &name, QWidget *parent)
    : QWidget(parent),
      m_text(new TextView(QStringLiteral("\"%1\" will be removed from the vault.").arg(name), TextRole::BodyMedium,
                          Ink::SecondaryLabel, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_delete(new FileDeleteButton(QStringLiteral("Delete"), this))
{
    auto *title = new TextView(QStringLiteral("Delete file?"), TextRole::TitleSmall, Ink::OnSurface, this);
    setAccessibleName(title->text());
    m_text->setMaxLines(0);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_delete->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_delete);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 16, 12);
    column->setSpacing(8);
    column->addWidget(title);
    column->addWidget(m_text);
    column->addLayout(buttons);
    connect(m_cancel, &TextButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_delete, &FileDeleteButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> FileDeleteQuestion::ask(QWidget *context, QString name)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = 340;
    const QVariant answer = co_await navigator->showDialog(new FileDeleteQuestion(name), options);
    co_return answer.toBool();
}

} // namespace zelmo
