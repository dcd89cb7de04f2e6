#pragma once

#include "data/task.h"
#include "screens/tasks/fresh_tasks.h"
#include "widgets/recycling_list.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelmo {

class ChangeSet;
class DataStore;
class SoundService;
class TaskTile;
class TextView;

// Tasks in cards, one card per section with its optional header, for lists
// that run to thousands: a RecyclingList whose rows are real task rows, made
// only for what is on screen and given other tasks as they scroll away. A
// row's height is read when it is first shown (titles may wrap); until then
// it is that of a row like it.
//
// The rows carry every per-task action by mouse and keyboard; the list is
// one tab stop, Up, Down, Page Up, Page Down, Home and End move between its
// rows, and the row of the current task keeps the focus while it scrolls.
class TaskList : public RecyclingList {
    Q_OBJECT
public:
    static constexpr int inset = 16;
    static constexpr int groupGap = 16;
    static constexpr int dividerIndent = 52;
    static constexpr qreal radius = 16;

    using Clock = std::function<QDateTime()>;

    struct Section {
        QString header;
        QList<TaskPtr> tasks;
        // The same header and the same tasks, by id, in the same order.
        bool sameRows(const Section &other) const;
    };

    TaskList(DataStore &data, SoundService &sound, QWidget *parent = nullptr);
    ~TaskList() override;

    // The moment a row is shown for when it is bound (the data store's clock
    // unless set): a row that stays over a new set of sections shows its due
    // text and colour of then.
    void setClock(Clock clock);
    // Shows these sections; rows that stay keep their widgets.
    void setSections(QList<Section> sections, FreshTasksPtr fresh = {});
    const QList<Section> &sections() const { return m_sections; }
    bool showsSameRows(const QList<Section> &sections) const;

    int rowOf(const QString &taskId) const;
    // The task rows on screen, top to bottom, and the one of a task.
    QList<TaskTile *> tiles() const;
    TaskTile *tileOf(const QString &taskId) const;
    // Every task row made so far, on screen or spare.
    int madeTiles() const;
    QList<TextView *> headerViews() const;

protected:
    int poolOf(int row) const override;
    QWidget *makeWidget(int row) override;
    void bindWidget(QWidget *widget, int row) override;
    QString keyOf(int row) const override;
    std::optional<int> measure(QWidget *widget, int row) override;
    bool isBusy(const QWidget *widget) const override;
    bool keepsWhenHidden(const QWidget *widget) const override;
    QRect placeOf(int row, const QRect &box) const override;
    void widthChanged() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    enum Pool { tilePool, headerPool };
    struct Row {
        int section;
        int index; // -1: the section's header
    };
    bool isHeader(int row) const { return m_rows[size_t(row)].index < 0; }
    const TaskPtr &taskAt(int row) const;
    void rebuildRows();
    void estimate();
    void update(const ChangeSet &changes);
    int currentRow() const;
    bool moveFocus(int key);
    int taskRow(int from, int step) const;
    void focusRow(int row);
    void leave(bool forward);
    int tileWidth() const { return std::max(width() - 2 * inset, 1); }

    DataStore &m_data;
    SoundService &m_sound;
    Clock m_clock;
    FreshTasksPtr m_fresh;
    QList<Section> m_sections;
    std::vector<Row> m_rows;
    // Heights of records shown at m_measuredWidth. The record is watched, so
    // a new record at a freed one's address is measured afresh.
    struct Measured {
        std::weak_ptr<const Task> record;
        int height = 0;
    };
    QHash<const Task *, Measured> m_measured;
    std::optional<int> measuredHeight(const TaskPtr &task) const;
    int m_measuredWidth = -1;
    // The day the heights were measured on: due texts name days.
    QDate m_measuredDay;
    int m_headerHeight = 0;
    int m_plainHeight = 0;
    int m_factsHeight = 0;
    QString m_currentId;
};

} // namespace zelmo
