#pragma once

#include "data/checklist_item.h"
#include "data/task.h"
#include "data/task_when.h"
#include "widgets/form_page.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace zelmo {

class CheckCircle;
class DataStore;
class GroupedList;
class IconButton;
class ListRow;
class PriorityChips;
class SheetAppBar;
class SwitchButton;
class WhenBar;

// The "Edit task" form of one stored task: title, details, day and time,
// repeat, reminder, priority, tags and checklist. It edits a working copy;
// Save applies the fields changed in the form to the task as stored then,
// and the stored task changes only when that write has gone through. A failed
// save keeps the form open with its edits and tells why in the message bar.
// The trash button deletes the task at once, with an undo bar.
class TaskEditor : public FormPage {
    Q_OBJECT
public:
    static constexpr int maxHeight = 700;

    TaskEditor(DataStore &data, TaskPtr task, QWidget *parent = nullptr);

    // Opens the form in the navigator of the context's window (a dialog on
    // a wide window, a sheet on a narrow one) and completes when it closes:
    // true when it saved, false when it was cancelled or deleted the task.
    static QCoro::Task<bool> show(QWidget *context, DataStore &data, TaskPtr task);

    // Tags from their text: split at commas, each trimmed and stripped of
    // "#", empty ones dropped, in order.
    static QStringList parseTags(const QString &text);
    // The task as stored now with the fields changed in the form applied,
    // as Save writes it.
    Task edited() const;
    // The stored task now (the one the form opened on once it is gone).
    TaskPtr current() const;

    const TaskPtr &task() const { return m_task; }
    const TaskWhen &when() const { return m_when; }
    int priority() const { return m_priority; }
    const QString &repeat() const { return m_repeat; }
    const QList<ChecklistItem> &items() const { return m_items; }
    bool isSaving() const { return isBusy(); }

    void setWhen(const TaskWhen &when);
    void setPriority(int code);
    void setRepeat(const QString &repeat);
    void setItemDone(int index, bool done);
    void removeItem(int index);
    // Appends the new-item text, trimmed, as an open item and clears the
    // field; does nothing for a blank text.
    void addItem();
    SheetAppBar *appBar() const { return sheetBar(); }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *detailsField() const { return m_details; }
    WhenBar *whenBar() const { return m_whenBar; }
    QComboBox *repeatBox() const { return m_repeatBox; }
    ListRow *repeatRow() const { return m_repeatRow; }
    SwitchButton *remindSwitch() const { return m_remindSwitch; }
    PriorityChips *priorityChips() const { return m_priorityChips; }
    QLineEdit *tagsField() const { return m_tags; }
    QLineEdit *newItemField() const { return m_newItem; }
    IconButton *addItemButton() const { return m_addItem; }
    IconButton *deleteButton() const { return m_delete; }
    // One per working item, in order.
    QList<CheckCircle *> itemChecks() const { return m_itemChecks; }
    QList<IconButton *> itemRemoveButtons() const { return m_itemRemoves; }

Q_SIGNALS:
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool canSave() const override;
    QCoro::Task<> write() override;
    QCoro::Task<DeletionPtr> deleteRecord() override;
    void closeForm(const QVariant &result) override;

private:
    Task edited(const TaskPtr &stored) const;
    QWidget *buildTitleCard();
    QWidget *buildWhenCard();
    QWidget *buildPriorityCard();
    QWidget *buildTagsCard();
    QWidget *buildNewItemRow();
    void rebuildChecklist(int focusIndex = -1);
    QWidget *itemRow(int index);
    void refreshWhen();
    void fitDetails();
    void applyLook();

    DataStore &m_data;
    TaskPtr m_task;
    TaskWhen m_when;
    int m_priority;
    QString m_repeat;
    QList<ChecklistItem> m_items;

    IconButton *m_delete = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_details = nullptr;
    WhenBar *m_whenBar = nullptr;
    ListRow *m_repeatRow = nullptr;
    QComboBox *m_repeatBox = nullptr;
    ListRow *m_remindRow = nullptr;
    SwitchButton *m_remindSwitch = nullptr;
    PriorityChips *m_priorityChips = nullptr;
    QLineEdit *m_tags = nullptr;
    GroupedList *m_checklist = nullptr;
    QWidget *m_newItemRow = nullptr;
    QLineEdit *m_newItem = nullptr;
    IconButton *m_addItem = nullptr;
    QList<CheckCircle *> m_itemChecks;
    QList<IconButton *> m_itemRemoves;
};

// Opens the editor of a task (see TaskEditor::show).
inline QCoro::Task<bool> showTaskEditor(QWidget *context, DataStore &data, TaskPtr task)
{
    return TaskEditor::show(context, data, std::move(task));
}

} // namespace zelmo
