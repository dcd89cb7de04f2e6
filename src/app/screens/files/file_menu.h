#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class TextButton;

// The actions on one vault file, in a small dialog: Open, Show in folder,
// Rename / folder / tags and Delete.
class FileMenu : public QWidget {
    Q_OBJECT
public:
    enum class Action { None, Open, ShowInFolder, Edit, Delete };

    explicit FileMenu(const QString &name, QWidget *parent = nullptr);

    // The action chosen; None when the dialog was dismissed.
    static QCoro::Task<Action> ask(QWidget *context, QString name);

    QList<TextButton *> buttons() const { return m_buttons; }

private:
    QList<TextButton *> m_buttons;
};

} // namespace zelmo
