/*
 * Builds the dialog that asks for a journal entry's place and turns its outcome into an optional
 * text. ask opens it and waits; Save, Return in the field and Remove end that wait through
 * Navigator::close, which hands over the answer.
 */
#include "journal/place_dialog.h"

#include "widgets/filled_button.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/text_button.h"

#include <QLineEdit>

namespace zelmo {

PlaceDialog::PlaceDialog(const QString &place, QWidget *parent)
    : DialogBox(QStringLiteral("Where were you?"), parent), m_field(new QLineEdit(place))
{
    m_field->setPlaceholderText(QStringLiteral("Place"));
    m_field->setAccessibleName(QStringLiteral("Place"));
    m_field->setMinimumHeight(Look::of(this).theme().metrics.rowMinHeight);
    add(m_field);
    if (!place.isEmpty()) {
        m_remove = new TextButton(QStringLiteral("Remove"));
        m_remove->setInk(Ink::Red);
        addLeadingButton(m_remove);
        // The empty text is an answer in its own right, unlike the missing one of a dismissed
        // dialog.
        connect(m_remove, &QAbstractButton::clicked, this, [this] { Navigator::close(this, QString()); });
    }
    m_cancel = addCancel();
    m_save = new FilledButton(QStringLiteral("Save"));
    addButton(m_save);
    setFirstField(m_field);
    connect(m_save, &QAbstractButton::clicked, this, &PlaceDialog::accept);
    connect(m_field, &QLineEdit::returnPressed, this, &PlaceDialog::accept);
}

void PlaceDialog::accept()
{
    // "  Lyon " is answered as "Lyon"; a field of nothing but spaces gives the empty text, the
    // same as Remove.
    Navigator::close(this, m_field->text().trimmed());
}

// The parameters are taken by value, so they live in the coroutine while it waits for the user.
QCoro::Task<std::optional<QString>> PlaceDialog::ask(QPointer<QWidget> near, QString place)
{
    auto *dialog = new PlaceDialog(place);
    const QWidget *context = near.data();
    co_return co_await Navigator::dialogFromFor<QString>(context, dialog);
}

} // namespace zelmo
