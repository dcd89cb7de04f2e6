#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class FileDeleteButton;
class TextButton;
class TextView;

// Asks before a vault file is deleted: "Cancel" or "Delete".
class FileDeleteQuestion : public QWidget {
    Q_OBJECT
public:
    explicit FileDeleteQuestion(const QString &name, QWidget *parent = nullptr);

    // True only after "Delete".
    static QCoro::Task<bool> ask(QWidget *context, QString name);

    TextView *textView() const { return m_text; }
    TextButton *cancelButton() const { return m_cancel; }
    FileDeleteButton *deleteButton() const { return m_delete; }

private:
    TextView *m_text;
    TextButton *m_cancel;
    FileDeleteButton *m_delete;
};

} // namespace zelmo
