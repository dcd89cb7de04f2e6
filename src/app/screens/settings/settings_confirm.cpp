/*
 * Asks a yes or no question in a dialog and gives an awaiting caller a bool. Each button closes
 * the dialog with its own value, which ask() receives as a variant.
 */
#include "screens/settings/settings_confirm.h"

#include "widgets/filled_button.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelmo {

SettingsConfirm::SettingsConfirm(const QString &title, const QString &text, const QString &action, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(title, TextRole::TitleSmall, Ink::OnSurface, this)),
      m_text(new TextView(text, TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_action(new FilledButton(action, this))
{
    setAccessibleName(title);
    m_title->setMaxLines(0);
    m_text->setMaxLines(0);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_action->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(8);
    // The stretch takes up the spare width and pushes both buttons to the trailing edge.
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_action);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 20, 16);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addLayout(buttons);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { Navigator::close(this, false); });
    connect(m_action, &QAbstractButton::clicked, this, [this] { Navigator::close(this, true); });
}

QCoro::Task<bool> SettingsConfirm::ask(QWidget *context, QString title, QString text, QString action)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    // With no context or no navigator the question cannot be shown. That counts as a no, so the
    // caller never goes ahead unasked.
    if (!navigator)
        co_return false;
    DialogOverlay::Options options;
    options.maxWidth = 340;
    const QVariant answer = co_await navigator->showDialog(new SettingsConfirm(title, text, action), options);
    // A dialog dismissed without a value gives an invalid variant, which converts to false just
    // like Cancel, so no type check is needed.
    co_return answer.toBool();
}

} // namespace zelmo
