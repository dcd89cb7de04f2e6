#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace zelmo {

class TextButton;

// What can be done with a habit from its page: archive it (or restore an
// archived one) or delete it, in a menu that drops down from its button.
class HabitMenu : public QWidget {
    Q_OBJECT
public:
    enum Choice { None, Archive, Delete };

    explicit HabitMenu(bool archived, QWidget *parent = nullptr);

    // None when the menu was dismissed.
    static QCoro::Task<Choice> choose(QWidget *from, bool archived);

    TextButton *archiveButton() const { return m_archive; }
    TextButton *deleteButton() const { return m_delete; }

private:
    TextButton *m_archive;
    TextButton *m_delete;
};

} // namespace zelmo
