#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class TextButton;
class TextView;

// Asks before a habit and its whole history go: "Cancel" or "Delete".
class DeleteHabitQuestion : public QWidget {
    Q_OBJECT
public:
    explicit DeleteHabitQuestion(QWidget *parent = nullptr);

    // True only when the user chose Delete.
    static QCoro::Task<bool> ask(QWidget *context);

    TextView *titleView() const { return m_title; }
    TextButton *cancelButton() const { return m_cancel; }
    TextButton *deleteButton() const { return m_delete; }

private:
    TextView *m_title;
    TextButton *m_cancel;
    TextButton *m_delete;
};

} // namespace zelmo
