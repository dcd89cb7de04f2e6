#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class FilledButton;
class TextButton;
class TextView;

// A question with "Cancel" and a filled button that goes ahead.
class SettingsConfirm : public QWidget {
    Q_OBJECT
public:
    SettingsConfirm(const QString &title, const QString &text, const QString &action, QWidget *parent = nullptr);

    // True only when the user chose the action; Cancel, Escape and a tap
    // beside the dialog give false.
    static QCoro::Task<bool> ask(QWidget *context, QString title, QString text, QString action);

    TextView *titleView() const { return m_title; }
    TextView *textView() const { return m_text; }
    TextButton *cancelButton() const { return m_cancel; }
    FilledButton *actionButton() const { return m_action; }

private:
    TextView *m_title;
    TextView *m_text;
    TextButton *m_cancel;
    FilledButton *m_action;
};

} // namespace zelmo
