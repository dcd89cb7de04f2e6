#pragma once

#include "widgets/dialog_box.h"

class QLineEdit;

namespace zelmo {

class FilledButton;

// Edits the recovery question, its answer (always typed anew) and the hint.
// Save closes with the three texts (question, answer, hint); Cancel with
// false. Save is always enabled: the caller decides what is stored.
class QuestionEditDialog : public DialogBox {
    Q_OBJECT
public:
    QuestionEditDialog(const QString &question, const QString &hint, QWidget *parent = nullptr);

    QLineEdit *questionField() const { return m_question; }
    QLineEdit *answerField() const { return m_answer; }
    QLineEdit *hintField() const { return m_hint; }
    TextButton *cancelButton() const { return m_cancel; }
    FilledButton *saveButton() const { return m_save; }

private:
    QLineEdit *m_question;
    QLineEdit *m_answer;
    QLineEdit *m_hint;
    TextButton *m_cancel;
    FilledButton *m_save;
};

} // namespace zelmo
