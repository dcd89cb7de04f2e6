#pragma once

#include "data/task_when.h"

#include <QWidget>

class QHBoxLayout;
class QLineEdit;

namespace zelmo {

class Animation;
class Clock;
class IconButton;
class IconView;
class TextView;

// One line of the new-task list: its title field, the due text with a bell
// for the reminder and a flag for High priority, and a remove button. The
// line keeps its own day, time, reminder and priority; the active line is
// tinted and marked at its start edge.
class NewTaskLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int fadeMs = 160;

    explicit NewTaskLine(Clock &clock, const TaskWhen &when = TaskWhen(), QWidget *parent = nullptr);

    QString text() const;
    // The title as it will be saved; empty lines are not saved.
    QString title() const;
    void setText(const QString &text);

    const TaskWhen &when() const { return m_when; }
    void setWhen(const TaskWhen &when);
    int priority() const { return m_priority; }
    void setPriority(int code);
    bool isActive() const { return m_active; }
    void setActive(bool on);
    // Its place among the lines, which its field and remove button are named by.
    void setNumber(int number);
    // Draws the separator along the top (every line but the first).
    void setDivider(bool on);

    // "No date", the due text, or the due text and ", any time".
    QString dueText() const;

    QLineEdit *field() const { return m_field; }
    TextView *detailView() const { return m_detail; }
    IconView *bellView() const { return m_bell; }
    IconView *flagView() const { return m_flag; }
    IconButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void activated();
    void textChanged(const QString &text);
    void nextRequested();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();
    QColor markColor() const;

    Clock &m_clock;
    TaskWhen m_when;
    int m_priority = 1;
    bool m_active = false;
    bool m_divider = false;
    QLineEdit *m_field;
    QHBoxLayout *m_details = nullptr;
    TextView *m_detail;
    IconView *m_bell;
    IconView *m_flag;
    IconButton *m_remove;
    Animation *m_fade;
};

} // namespace zelmo
