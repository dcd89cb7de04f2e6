#pragma once

#include "widgets/dialog_box.h"

#include <QDate>

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace zelmo {

class TextButton;
class TextView;

// Asks for a counted habit's value on one day: one number field, "Cancel"
// and "Save".
class HabitCountDialog : public DialogBox {
    Q_OBJECT
public:
    HabitCountDialog(const QDate &day, int value, const QString &unit, QWidget *parent = nullptr);

    // The value saved (0 for a text that is not a whole number), none when
    // cancelled or dismissed.
    static QCoro::Task<std::optional<int>> ask(QWidget *context, QDate day, int value, QString unit);
    // A field's text as the value it saves.
    static int readValue(const QString &text);

    QLineEdit *field() const { return m_field; }
    TextButton *cancelButton() const { return m_cancel; }
    TextButton *saveButton() const { return m_save; }
    void accept();

private:
    QLineEdit *m_field;
    TextButton *m_cancel;
    TextButton *m_save;
};

} // namespace zelmo
