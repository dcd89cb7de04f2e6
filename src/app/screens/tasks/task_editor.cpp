/*
 * Runs the form that edits one task. The build methods fill the cards from m_task, the task as the
 * form opened on it, while due time, reminder, repeat, priority and checklist live in working
 * members changed through the setters, which also update the controls. Saving goes through
 * edited(), which compares the form with m_task and lays the differences over the task that
 * current() finds in the store. The order in the constructor matters: rebuildChecklist needs the
 * tags field and the new-item row, and refreshWhen needs the when card.
 */
#include "screens/tasks/task_editor.h"

#include "core/detach.h"
#include "core/diag.h"
#include "data/data_store.h"
#include "screens/tasks/priority_chips.h"
#include "screens/tasks/when_bar.h"
#include "widgets/check_circle.h"
#include "widgets/chip_row.h"
#include "widgets/form_sheet.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/page_scroll.h"
#include "widgets/sheet_app_bar.h"
#include "widgets/switch_button.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/undo_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelmo {

namespace {

// Pairs of the label shown and the value stored. "none" has to stay first, because refreshWhen
// falls back to index 0.
const QList<std::pair<QString, QString>> &repeats()
{
    static const QList<std::pair<QString, QString>> list{{QStringLiteral("Never"), QStringLiteral("none")},
                                                         {QStringLiteral("Daily"), QStringLiteral("daily")},
                                                         {QStringLiteral("Weekly"), QStringLiteral("weekly")},
                                                         {QStringLiteral("Monthly"), QStringLiteral("monthly")}};
    return list;
}

// The details field, its text in line with the one-line fields' text.
class DetailsField : public QPlainTextEdit {
public:
    explicit DetailsField(QWidget *parent) : QPlainTextEdit(parent) { setViewportMargins(8, 0, 4, 0); }
};

// Two moments are the same due time when they name the same instant.
bool sameDue(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    // Two missing times count as the same, a missing and a set one do not. For two set ones the
    // zone plays no part: 10:00 at UTC+2 equals 08:00 UTC.
    if (!a || !b)
        return !a && !b;
    return a->toMSecsSinceEpoch() == b->toMSecsSinceEpoch();
}

bool sameItems(const QList<ChecklistItem> &a, const QList<ChecklistItem> &b)
{
    // Order counts, and lists of different lengths are unequal, which the form of std::equal with
    // both end iterators takes care of.
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const ChecklistItem &x, const ChecklistItem &y) {
        return x.text == y.text && x.done == y.done;
    });
}

} // namespace

// The task must not be null: the initialisers after m_task read through it, which works only while
// m_task is declared before m_when, m_priority, m_repeat and m_items.
TaskEditor::TaskEditor(DataStore &data, TaskPtr task, QWidget *parent)
    : FormPage(Frame::Sheet, QStringLiteral("Edit task"), QStringLiteral("Save"), parent),
      m_data(data),
      m_task(std::move(task)),
      m_when(m_task->due, m_task->remind),
      m_priority(m_task->priority),
      m_repeat(m_task->repeat),
      m_items(m_task->checklist)
{
    const QString tag = LogTag();
    setWriteTexts({tag, QStringLiteral("The task could not be saved")},
                  {tag, QStringLiteral("The task could not be deleted"), QStringLiteral("Task deleted")});
    m_delete = static_cast<IconButton *>(addDeleteButton(QStringLiteral("Delete task")));
    add(buildTitleCard());
    add(buildWhenCard());
    add(buildPriorityCard());
    add(buildTagsCard());
    // Made once and moved from card to card by rebuildChecklist, so text being typed in it
    // survives a rebuild.
    m_newItemRow = buildNewItemRow();
    rebuildChecklist();
    column()->addStretch(1);
    setFirstField(m_title);
    submitOnEnter(m_title);
    submitOnEnter(m_tags);
    // The repeat box and the reminder switch were built without their values and get them here.
    refreshWhen();
    refreshPrimary();
}

QWidget *TaskEditor::buildTitleCard()
{
    auto *card = new GroupedList;
    card->setMargin(QMargins(16, 0, 16, 0));
    m_title = cardField(QStringLiteral("Title"), card);
    m_title->setText(m_task->title);
    // setText leaves the cursor at the end; moving it back shows a long title from its start.
    m_title->setCursorPosition(0);
    card->addRow(m_title);
    m_details = new DetailsField(card);
    m_details->setPlaceholderText(QStringLiteral("Details"));
    m_details->setAccessibleName(QStringLiteral("Details"));
    m_details->setPlainText(m_task->description);
    m_details->setTabChangesFocus(true);
    m_details->setFrameShape(QFrame::NoFrame);
    m_details->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_details->viewport()->setAutoFillBackground(false);
    card->addRow(m_details);
    connect(m_title, &QLineEdit::textChanged, this, &TaskEditor::refreshPrimary);
    connect(m_details, &QPlainTextEdit::textChanged, this, &TaskEditor::fitDetails);
    // The text was set before the connection above, so the first height has to be worked out by a
    // direct call.
    fitDetails();
    return card;
}

QWidget *TaskEditor::buildWhenCard()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("When"));
    m_whenBar = new WhenBar(m_data.clock(), m_when);
    card->addRow(m_whenBar);
    m_repeatRow = new ListRow(QStringLiteral("Repeat"));
    m_repeatBox = new QComboBox;
    m_repeatBox->setAccessibleName(QStringLiteral("Repeat"));
    m_repeatBox->setFrame(false);
    for (const auto &[label, value] : repeats())
        m_repeatBox->addItem(label, value);
    m_repeatRow->setTrailing(m_repeatBox);
    card->addRow(m_repeatRow);
    m_remindRow = new ListRow(QStringLiteral("Notify me at the due time"));
    m_remindSwitch = new SwitchButton;
    m_remindSwitch->setAccessibleName(QStringLiteral("Notify me at the due time"));
    m_remindRow->setTrailing(m_remindSwitch);
    card->addRow(m_remindRow);
    connect(m_whenBar, &WhenBar::whenRequested, this, &TaskEditor::setWhen);
    // activated is sent only for a choice by the user, so setCurrentIndex in refreshWhen does not
    // come back into setRepeat.
    connect(m_repeatBox, &QComboBox::activated, this,
            [this](int index) { setRepeat(m_repeatBox->itemData(index).toString()); });
    // The switch's new state goes through withRemind and returns by setWhen and refreshWhen, so
    // the switch ends up showing what the resulting TaskWhen holds.
    connect(m_remindSwitch, &SwitchButton::clicked, this,
            [this](bool on) { setWhen(TaskWhen(m_when.due(), m_when.remind()).withRemind(on, m_data.clock().now())); });
    return card;
}

QWidget *TaskEditor::buildPriorityCard()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Priority"));
    m_priorityChips = new PriorityChips(m_priority);
    card->addRow(new ChipRow({m_priorityChips}, QMargins(12, 6, 12, 6)));
    connect(m_priorityChips, &PriorityChips::priorityRequested, this, &TaskEditor::setPriority);
    return card;
}

QWidget *TaskEditor::buildTagsCard()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Tags"));
    m_tags = cardField(QStringLiteral("Comma separated, e.g. work, bills"), card);
    m_tags->setAccessibleName(QStringLiteral("Tags"));
    // edited() joins the opened tags in the same way to see whether the text changed. With another
    // separator here, untouched tags would count as edited.
    m_tags->setText(m_task->tags.join(QStringLiteral(", ")));
    card->addRow(m_tags);
    return card;
}

QWidget *TaskEditor::buildNewItemRow()
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(m.cardRowPad, 0, m.cardRowPad, 0);
    line->setSpacing(m.cardRowPad);
    m_newItem = cardField(QStringLiteral("Add checklist item"), row);
    m_addItem = new IconButton(QStringLiteral("plus.circle.fill"), QStringLiteral("Add item"), 22, row);
    m_addItem->setFocusPolicy(Qt::StrongFocus);
    line->addWidget(m_newItem, 1);
    line->addWidget(m_addItem);
    connect(m_newItem, &QLineEdit::returnPressed, this, &TaskEditor::addItem);
    connect(m_addItem, &IconButton::clicked, this, &TaskEditor::addItem);
    return row;
}

QWidget *TaskEditor::itemRow(int index)
{
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(m.cardRowPad, 0, m.cardRowPad, 0);
    line->setSpacing(m.cardRowPad);
    auto *check = new CheckCircle(row);
    check->setDiameter(24);
    check->setValue(m_items[index].done);
    check->setLabel(m_items[index].text);
    auto *text = new TextView(m_items[index].text, TextRole::BodyLarge, Ink::OnSurface, row);
    auto *minus = new IconButton(QStringLiteral("minus.circle.fill"), QStringLiteral("Remove"), 20, row);
    minus->setInk(Ink::Red);
    minus->setFocusPolicy(Qt::StrongFocus);
    minus->setAccessibleName(QStringLiteral("Remove %1").arg(m_items[index].text));
    line->addWidget(check);
    line->addWidget(text, 1, Qt::AlignVCenter);
    line->addWidget(minus);
    // The handlers keep the index by value. That holds because addItem and removeItem, which
    // change the length of the list, rebuild the rows, and setItemDone moves nothing.
    connect(check, &CheckCircle::valueRequested, this, [this, index](bool value) { setItemDone(index, value); });
    connect(minus, &IconButton::clicked, this, [this, index] { removeItem(index); });
    // One entry per row in item order, so both lists can be indexed like m_items.
    m_itemChecks.append(check);
    m_itemRemoves.append(minus);
    return row;
}

// The checklist's card is made anew after an item comes or goes; the field
// for a new item moves over to it, and the focus goes to the row at
// focusIndex (the field when there is none).
void TaskEditor::rebuildChecklist(int focusIndex)
{
    // Asked before the field changes its parent below, since that takes the focus away from it.
    const bool hadFocus = focusIndex >= 0 || (m_newItem && m_newItem->hasFocus());
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Checklist"));
    // The old controls live on until their card is deleted, but must no longer be reached through
    // these lists.
    m_itemChecks.clear();
    m_itemRemoves.clear();
    for (int i = 0; i < m_items.size(); ++i)
        card->addRow(itemRow(i));
    // Taken off the old card first, so that the row is not deleted along with it.
    m_newItemRow->setParent(nullptr);
    card->addRow(m_newItemRow);
    if (m_checklist) {
        // The layout hands back the old card's item, which is ours to free.
        delete column()->replaceWidget(m_checklist, card);
        // This can run inside the clicked signal of a remove button on the old card, so the card
        // is hidden now and freed later from the event loop.
        m_checklist->hide();
        m_checklist->deleteLater();
    } else {
        add(card);
    }
    m_checklist = card;
    // setParent hides a widget, so the row has to be shown again.
    m_newItemRow->show();
    // The items' controls, then the field and its button, end the Tab order.
    for (int i = 0; i < m_itemChecks.size(); ++i) {
        // With two items the chain runs: tags, check 0, remove 0, check 1, remove 1, new-item
        // field, add button.
        setTabOrder(i == 0 ? static_cast<QWidget *>(m_tags) : m_itemRemoves[i - 1], m_itemChecks[i]);
        setTabOrder(m_itemChecks[i], m_itemRemoves[i]);
    }
    setTabOrder(m_itemRemoves.isEmpty() ? static_cast<QWidget *>(m_tags) : m_itemRemoves.last(), m_newItem);
    setTabOrder(m_newItem, m_addItem);
    if (hadFocus) {
        if (focusIndex >= 0 && focusIndex < m_itemRemoves.size())
            m_itemRemoves[focusIndex]->setFocus(Qt::TabFocusReason);
        else
            m_newItem->setFocus(Qt::TabFocusReason);
    }
}

bool TaskEditor::event(QEvent *event)
{
    if (event->type() == Look::changeEvent())
        applyLook();
    return FormPage::event(event);
}

void TaskEditor::applyLook()
{
    m_title->setFont(Look::of(this).font(TextRole::TitleMedium));
    // The height is computed from the details font, which may have changed with the look.
    fitDetails();
}

void TaskEditor::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    applyLook();
}

void TaskEditor::fitDetails()
{
    const QFontMetricsF metrics(m_details->font());
    // The field is two to three lines high and longer text scrolls. With a line spacing of 20 and
    // a document margin of 4, two lines give 40 + 8 + 4 = 52 px and three give 72.
    const int lines = std::clamp(int(m_details->document()->lineCount()), 2, 3);
    const qreal margin = m_details->document()->documentMargin();
    m_details->setFixedHeight(int(std::ceil(lines * metrics.lineSpacing() + 2 * margin)) + 4);
}

void TaskEditor::setWhen(const TaskWhen &when)
{
    m_when = when;
    refreshWhen();
}

void TaskEditor::refreshWhen()
{
    const bool hasDue = m_when.due().has_value();
    m_whenBar->setWhen(m_when);
    const int index = m_repeatBox->findData(m_repeat);
    // Without a due time the box shows "Never", but m_repeat keeps its value, so a weekly repeat
    // is back once a due time is set again. A value missing from the box gives -1 from findData,
    // raised to 0 here.
    m_repeatBox->setCurrentIndex(hasDue ? std::max(index, 0) : 0);
    m_repeatRow->setEnabled(hasDue);
    m_remindRow->setEnabled(hasDue);
    m_remindSwitch->setCheckedNow(hasDue && m_when.remind());
}

void TaskEditor::setPriority(int code)
{
    m_priority = code;
    m_priorityChips->setPriority(code);
}

void TaskEditor::setRepeat(const QString &repeat)
{
    m_repeat = repeat;
    refreshWhen();
}

void TaskEditor::setItemDone(int index, bool done)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index].done = done;
    // No rebuild is needed, as the number and order of the rows stay the same.
    m_itemChecks[index]->setValue(done);
}

void TaskEditor::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Asked before the rebuild, which replaces the button that may hold the focus.
    const bool fromKeys = m_itemRemoves[index]->hasFocus();
    m_items.removeAt(index);
    // From the keyboard the focus goes to the item that moved up, or to the new last one: removing
    // index 2 of three gives min(2, 1) = 1. Otherwise -1 asks for no particular row.
    rebuildChecklist(fromKeys ? std::min(index, int(m_items.size()) - 1) : -1);
    // Removing the only item gives min(0, -1) = -1, which the rebuild takes as no wish for the
    // focus, so the field gets it here.
    if (fromKeys && m_items.isEmpty())
        m_newItem->setFocus(Qt::TabFocusReason);
}

void TaskEditor::addItem()
{
    const QString text = m_newItem->text().trimmed();
    if (text.isEmpty())
        return;
    m_items.append(ChecklistItem(text, false));
    m_newItem->clear();
    // Without an index the rebuild returns the focus to the field if it had it, so items can be
    // typed one after another with Enter.
    rebuildChecklist();
}

bool TaskEditor::canSave() const
{
    // Trimmed like the title in edited(), so a title of spaces counts as empty.
    return !m_title->text().trimmed().isEmpty();
}

QStringList TaskEditor::parseTags(const QString &text)
{
    QStringList tags;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        QString tag = piece.trimmed();
        tag.remove(QLatin1Char('#'));
        // Tested last because a lone "#" is empty only once the sign is gone: "work, #bills,, #"
        // gives work and bills.
        if (!tag.isEmpty())
            tags.append(tag);
    }
    return tags;
}

Task TaskEditor::edited() const
{
    return edited(current());
}

TaskPtr TaskEditor::current() const
{
    for (const TaskPtr &task : m_data.tasks()) {
        // Matched by id and not by pointer, as the store may by now hold another object for the
        // same task.
        if (task->id == m_task->id)
            return task;
    }
    return m_task;
}

// Only what differs from the task as the form opened on it is applied: the
// rest of the stored task may have changed meanwhile (a tick, a repeat's
// step, a sync) and stays as it is now.
Task TaskEditor::edited(const TaskPtr &stored) const
{
    // Three states meet here: opened is the form's starting point, stored the task now, and task
    // the copy to return. If the form changed only the title while the stored priority went from
    // Low to High, the result has the new title and High.
    const Task &opened = *m_task;
    Task task = *stored;
    if (m_title->text() != opened.title)
        task.title = m_title->text().trimmed();
    if (m_details->toPlainText() != opened.description)
        task.description = m_details->toPlainText().trimmed();
    if (m_when != TaskWhen(opened.due, opened.remind)) {
        // Compared with the stored due time, and before the next statement overwrites it. Changing
        // only the reminder keeps the notified mark as long as the stored due time is still the
        // form's.
        if (!sameDue(task.due, m_when.due()))
            task.notified = false;
        task.due = m_when.due();
        task.remind = m_when.remind();
    }
    if (m_repeat != opened.repeat)
        task.repeat = m_repeat;
    // Has to follow the steps for due time and repeat: m_repeat may still say "weekly" after the
    // due time was cleared, and a task without one must carry neither repeat nor reminder.
    if (!task.due) {
        task.repeat = QStringLiteral("none");
        task.remind = false;
    }
    if (m_priority != opened.priority)
        task.priority = m_priority;
    if (m_tags->text() != opened.tags.join(QStringLiteral(", ")))
        task.tags = parseTags(m_tags->text());
    // The list is taken as a whole: one differing item is enough for the form's list to replace
    // the stored one.
    if (!sameItems(m_items, opened.checklist))
        task.checklist = m_items;
    return task;
}

QCoro::Task<> TaskEditor::write()
{
    return m_data.saveTask(edited());
}

QCoro::Task<DeletionPtr> TaskEditor::deleteRecord()
{
    return m_data.deleteTask(m_task);
}

void TaskEditor::closeForm(const QVariant &result)
{
    // Sent before the base class closes the form, so directly connected receivers run while the
    // editor still stands.
    Q_EMIT closed();
    FormPage::closeForm(result);
}

QCoro::Task<bool> TaskEditor::show(QWidget *context, DataStore &data, TaskPtr task)
{
    // Without a task nothing opens and the result is false at once.
    if (!task)
        co_return false;
    // The store is captured by reference and the editor keeps it as one, so it must outlive the
    // open form; the task pointer is copied.
    auto build = [&data, task] { return new TaskEditor(data, task); };
    FormSheet::Options options;
    options.maxHeight = maxHeight;
    const QVariant result = co_await showFormSheet(context, std::move(build), options);
    // An invalid QVariant also reads as false here.
    co_return result.toBool();
}

} // namespace zelmo
