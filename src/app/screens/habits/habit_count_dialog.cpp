/*
 * Asks for a whole number for one day. The constructor fills the dialog, Save and Return both go
 * through accept, and accept closes it with the parsed number, which ask hands to its awaiting
 * caller as an optional.
 */
#include "screens/habits/habit_count_dialog.h"

#include "core/date_text.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QLineEdit>

namespace zelmo {

HabitCountDialog::HabitCountDialog(const QDate &day, int value, const QString &unit, QWidget *parent)
    : DialogBox(DateText::format(day, QStringLiteral("EEE, d MMM")), parent),
      m_field(new QLineEdit(QString::number(value), this)),
      m_cancel(addCancel()),
      m_save(new TextButton(QStringLiteral("Save"), this))
{
    // An empty unit would leave "Amount " with a space at its end; trimmed removes it.
    const QString label = QStringLiteral("Amount %1").arg(unit).trimmed();
    m_field->setPlaceholderText(label);
    m_field->setAccessibleName(label);
    // This only guides on-screen keyboards. Other text can still be typed, so readValue has to
    // cope with it.
    m_field->setInputMethodHints(Qt::ImhDigitsOnly);
    m_field->setMinimumHeight(40);
    m_save->setWeight(600);
    add(new TextView(label, TextRole::LabelMedium, Ink::SecondaryLabel, this));
    add(m_field);
    addButton(m_save);
    setFirstField(m_field);
    connect(m_save, &TextButton::clicked, this, &HabitCountDialog::accept);
    connect(m_field, &QLineEdit::returnPressed, this, &HabitCountDialog::accept);
}

int HabitCountDialog::readValue(const QString &text)
{
    // "abc", "3.5", an empty field or a number too large for int give 0, while "-4" passes as -4.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

void HabitCountDialog::accept()
{
    Navigator::close(this, readValue(m_field->text()));
}

QCoro::Task<std::optional<int>> HabitCountDialog::ask(QWidget *context, QDate day, int value, QString unit)
{
    DialogOverlay::Options options;
    options.maxWidth = 320;
    co_return co_await Navigator::dialogFromFor<int>(context, new HabitCountDialog(day, value, unit), options);
}

} // namespace zelmo
