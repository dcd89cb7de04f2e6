#pragma once

#include "widgets/dialog_box.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace zelmo {

class FilledButton;

// "Where were you?": the place of a journal entry, typed. "Save" answers the
// text trimmed, "Remove" (while there is a place) an empty text, "Cancel"
// and Escape nothing.
class PlaceDialog : public DialogBox {
    Q_OBJECT
public:
    explicit PlaceDialog(const QString &place, QWidget *parent = nullptr);

    // Asks over the window of a control; none when dismissed.
    static QCoro::Task<std::optional<QString>> ask(QPointer<QWidget> near, QString place);

    QLineEdit *field() const { return m_field; }
    TextButton *removeButton() const { return m_remove; }
    TextButton *cancelButton() const { return m_cancel; }
    FilledButton *saveButton() const { return m_save; }
    void accept();

private:
    QLineEdit *m_field;
    TextButton *m_remove = nullptr;
    TextButton *m_cancel;
    FilledButton *m_save;
};

} // namespace zelmo
