/*
 * Asks for one line of text in a dialog and gives it back to an awaiting caller. The dialog closes
 * with the field's text as its result, and ask() turns that into an optional.
 */
#include "screens/settings/settings_ask_text.h"

#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QLineEdit>

namespace zelmo {

SettingsAskText::SettingsAskText(const QString &title, const QString &text, const QString &help, QWidget *parent)
    : DialogBox(title, parent),
      m_field(new QLineEdit(text, this)),
      m_cancel(addCancel()),
      m_save(new FilledButton(QStringLiteral("Save"), this))
{
    setText(help);
    m_field->setAccessibleName(title);
    m_field->setMinimumHeight(Look::of(this).theme().metrics.rowMinHeight);
    add(m_field);
    addButton(m_save);
    setFirstField(m_field);
    // Enter in the field and the Save button give the same result.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { Navigator::close(this, m_field->text()); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { Navigator::close(this, m_field->text()); });
}

QCoro::Task<std::optional<QString>> SettingsAskText::ask(QWidget *context, QString title, QString text, QString help)
{
    DialogOverlay::Options options;
    // On the page colour the white field stands out, as in the other forms.
    options.pageBackground = true;
    options.maxWidth = 380;
    auto *dialog = new SettingsAskText(title, text, help);
    const QVariant answer = co_await Navigator::dialogFrom(context, dialog, options);
    // Tested by type, not by content: a saved empty field is a QString and so a real answer, while
    // toString() on an invalid value would also give "" and make cancelling look like clearing the
    // text.
    if (answer.metaType() != QMetaType::fromType<QString>())
        co_return std::nullopt;
    co_return answer.toString();
}

} // namespace zelmo
