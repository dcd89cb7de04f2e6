#pragma once

#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLineEdit;

namespace zelmo {

class FilledButton;
class TextButton;
class TextView;

// The settings page's dialog asking for one line of text: a title, an
// optional help line, the field (with the focus) and Cancel and Save.
class SettingsAskText : public DialogBox {
    Q_OBJECT
public:
    SettingsAskText(const QString &title, const QString &text, const QString &help = {}, QWidget *parent = nullptr);

    // The text as typed (not trimmed), or none when cancelled or dismissed.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, QString title, QString text, QString help = {});

    TextView *helpView() const { return textView(); }
    QLineEdit *field() const { return m_field; }
    TextButton *cancelButton() const { return m_cancel; }
    FilledButton *saveButton() const { return m_save; }

private:
    QLineEdit *m_field;
    TextButton *m_cancel;
    FilledButton *m_save;
};

} // namespace zelmo
