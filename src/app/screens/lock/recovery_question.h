#pragma once

#include "widgets/dialog_box.h"

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace zelmo {

class SecretChecks;

// The dialog in which the user sets the recovery question, its answer and
// a hint. A tap beside it does not close it; Escape cancels.
class RecoveryQuestion : public DialogBox {
    Q_OBJECT
public:
    explicit RecoveryQuestion(const QString &intro = {}, QWidget *parent = nullptr);

    static QString defaultIntro();

    TextView *introView() const { return m_intro; }
    QLineEdit *questionField() const { return m_question; }
    QLineEdit *answerField() const { return m_answer; }
    QLineEdit *hintField() const { return m_hint; }
    TextButton *cancelButton() const { return m_cancel; }
    TextButton *saveButton() const { return m_save; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshSave();

    TextView *m_intro;
    QLineEdit *m_question;
    QLineEdit *m_answer;
    QLineEdit *m_hint;
    TextButton *m_cancel;
    TextButton *m_save;
};

// Shows the dialog in the context's window and stores what was saved;
// true when a question was saved, false when cancelled (nothing stored).
// An empty intro gives the default one.
QCoro::Task<bool> askRecoveryQuestion(QWidget *context, SecretChecks &secrets, QString intro = {});

} // namespace zelmo
