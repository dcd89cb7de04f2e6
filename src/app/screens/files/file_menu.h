#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class TextButton;

// The actions on one vault file, in a menu that drops down from the row:
// Open, Show in folder, Rename / folder / tags and Delete.
class FileMenu : public QWidget {
    Q_OBJECT
public:
    enum class Action { None, Open, ShowInFolder, Edit, Delete };

    explicit FileMenu(const QString &name, QWidget *parent = nullptr);

    // The action chosen; None when the menu was dismissed. It hangs from the
    // part `at` of the control (all of it when empty).
    static QCoro::Task<Action> ask(QWidget *from, QString name, QRect at = {});

    QList<TextButton *> buttons() const { return m_buttons; }

private:
    QList<TextButton *> m_buttons;
};

} // namespace zelmo
