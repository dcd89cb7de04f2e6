#pragma once

#include "data/task.h"
#include "screens/tasks/fresh_tasks.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QSpacerItem;

namespace zelmo {

class Animation;
class CheckCircle;
class DataStore;
class IconView;
class SoundService;
class TextView;
class UiDeadline;

// One task as a row of every task list: the check circle, the title and its
// facts (due text, reminder, repeat, checklist progress, tags), and a flag
// for an open High task. Tapping the circle, Space or a swipe toward the end
// edge past 28 % ticks the task off (or reopens it); a swipe toward the start
// edge past 40 % or Delete deletes it with the undo bar; a tap elsewhere or
// Enter opens the editor. The row never slides away: it springs back, and
// it changes when the store publishes and the list is refreshed. A row of a
// fresh set glows once and the first of them scrolls into view.
class TaskTile : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal tickShare = 0.28;
    static constexpr qreal deleteShare = 0.40;
    static constexpr int glowMs = 1800;
    static constexpr int springMs = 220;
    static constexpr int scrollMs = 300;
    static constexpr int dragStart = 6;

    TaskTile(DataStore &data, SoundService &sound, TaskPtr task, FreshTasksPtr fresh = {}, QWidget *parent = nullptr);
    ~TaskTile() override;

    const TaskPtr &task() const { return m_task; }
    // Shows another state of the task (or another task) in place, as seen
    // now (the data store's clock unless given).
    void setTask(TaskPtr task);
    void setTask(TaskPtr task, const QDateTime &now);
    // Shows the due text and its colour of the same task as seen now: a
    // row kept over a new day or past its due time changes with it.
    void showAt(const QDateTime &now);
    // The set whose rows glow, for the next task the row is given.
    void setFresh(FreshTasksPtr fresh) { m_fresh = std::move(fresh); }

    // Whether ticking a task off won the day, read from the tasks as stored
    // after the tick: the ticked task was due before tomorrow and no open
    // task is, or every task is done.
    static bool dayWon(const QList<TaskPtr> &tasks, bool wasDueByToday, const QDateTime &tomorrow);
    // The check circle's spoken name.
    static QString checkLabel(const Task &task);

    // Ticks the task off or reopens it; the reward starts at the context
    // (the circle, or the row for a swipe). Ignored while the row's earlier
    // toggle or delete is still being written.
    QCoro::Task<> toggle(QWidget *context);
    // Deletes the task and offers to undo it; ignored the same way.
    QCoro::Task<> remove();
    void openEditor();

    bool isBusy() const { return m_toggling || m_deleting; }
    // How far the row is moved now, in pixels to the right.
    int offset() const;
    // The glow's progress: 0 at its brightest, 1 when it has faded.
    qreal glow() const;
    QColor surfaceColor() const;

    CheckCircle *checkCircle() const { return m_check; }
    TextView *titleView() const;
    bool isTitleStruck() const;
    TextView *dueView() const { return m_due; }
    TextView *checklistView() const { return m_progress; }
    IconView *bellIcon() const { return m_bell; }
    IconView *repeatIcon() const { return m_repeat; }
    IconView *flagIcon() const { return m_flag; }
    QList<TextView *> tagViews() const { return m_tags; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

Q_SIGNALS:
    // A toggle or a delete has been written (or has failed).
    void settled();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    class Surface;
    class Facts;
    class Title;
    void build();
    void refresh();
    void refreshFacts();
    // Whether the due text or colour changed.
    bool showDue();
    void describe();
    void startGlow();
    void scrollIntoView();
    void setOffset(qreal offset);
    // The offset toward the end edge (mirrored in a right-to-left layout).
    qreal logicalOffset() const;
    void release();
    void paintBehind(QPainter &painter);

    DataStore &m_data;
    SoundService &m_sound;
    TaskPtr m_task;
    FreshTasksPtr m_fresh;
    Surface *m_surface;
    CheckCircle *m_check = nullptr;
    Title *m_title = nullptr;
    Facts *m_facts = nullptr;
    TextView *m_due = nullptr;
    IconView *m_bell = nullptr;
    IconView *m_repeat = nullptr;
    TextView *m_progress = nullptr;
    QList<TextView *> m_tags;
    IconView *m_flag = nullptr;
    QSpacerItem *m_flagGap = nullptr;
    // The moment the row is shown for, and the facts spoken after the due
    // text.
    QDateTime m_now;
    QStringList m_spokenFacts;
    bool m_overdue = false;
    Animation *m_spring;
    Animation *m_glow;
    std::unique_ptr<UiDeadline> m_wheelEnd;
    qreal m_offset = 0;
    qreal m_pressX = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    bool m_wheeling = false;
    bool m_shown = false;
    bool m_toggling = false;
    bool m_deleting = false;
};

} // namespace zelmo
