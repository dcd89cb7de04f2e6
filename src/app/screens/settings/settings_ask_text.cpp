#include "screens/settings/settings_ask_text.h"

#include "widgets/filled_button.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

SettingsAskText::SettingsAskText(const QString &title, const QString &text, const QString &help, QWidget *parent)
    : QWidget(parent),
      m_title(new TextView(title, TextRole::TitleSmall, Ink::OnSurface, this)),
      m_help(new TextView(help, TextRole::BodyMedium, Ink::SecondaryLabel, this)),
      m_field(new QLineEdit(text, this)),
      m_cancel(new TextButton(QStringLiteral("Cancel"), this)),
      m_save(new FilledButton(QStringLiteral("Save"), this))
{
    setAccessibleName(title);
    m_title->setMaxLines(0);
    m_help->setMaxLines(0);
    m_help->setVisible(!help.isEmpty());
    m_field->setAccessibleName(title);
    m_field->setMinimumHeight(44);
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_save->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 20, 16);
    column->setSpacing(0);
    column->addWidget(m_title);
    if (!help.isEmpty()) {
        column->addSpacing(12);
        column->addWidget(m_help);
    }
    column->addSpacing(12);
    column->addWidget(m_field);
    column->addLayout(buttons);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Navigator::close(this, m_field->text()); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { Navigator::close(this); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { Navigator::close(this, m_field->text()); });
}

void SettingsAskText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The field takes the focus at once, also over the overlay's own choice.
    QTimer::singleShot(0, m_field, [field = m_field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

QCoro::Task<std::optional<QString>> SettingsAskText::ask(QWidget *context, QString title, QString text, QString help)
{
    Navigator *navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator)
        co_return std::nullopt;
    DialogOverlay::Options options;
    // On the page colour the white field stands out, as in the other forms.
    options.pageBackground = true;
    options.maxWidth = 380;
    auto *dialog = new SettingsAskText(title, text, help);
    const QVariant answer = co_await navigator->showDialog(dialog, options);
    if (answer.metaType() != QMetaType::fromType<QString>())
        co_return std::nullopt;
    co_return answer.toString();
}

} // namespace zelmo
