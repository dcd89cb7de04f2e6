#pragma once

#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

namespace zelmo {

class FilledButton;

// A yes-or-no question: what it asks, what it tells, the go-ahead's label
// (red when it destroys something) and the label that keeps things as they
// are.
struct Question {
    QString title;
    QString text;
    QString confirm;
    bool destructive = false;
    QString cancel = QStringLiteral("Cancel");
};

// The dialog of a question: the cancel button, then the filled go-ahead.
class QuestionDialog : public DialogBox {
    Q_OBJECT
public:
    static constexpr int maxWidth = 340;

    explicit QuestionDialog(const Question &question, QWidget *parent = nullptr);

    TextButton *cancelButton() const { return m_cancel; }
    FilledButton *confirmButton() const { return m_confirm; }

private:
    TextButton *m_cancel;
    FilledButton *m_confirm;
};

// Asks over the window of a control. True only when the user chose the
// go-ahead; the cancel button, Escape, a tap beside the dialog and a control
// in no navigator's window give false.
QCoro::Task<bool> askQuestion(QWidget *near, Question question);

} // namespace zelmo
