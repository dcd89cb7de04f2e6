/*
 * Shows sections of tasks as the rows of a recycling list. The sections are flattened into m_rows,
 * estimate() hands the base class a height for each row, and the overrides then make, fill and
 * measure widgets for single rows. Rows hold positions in m_sections, so rebuildRows() has to
 * follow every change of the sections. Focus is remembered as a task id in m_currentId, not as a
 * row number, and so outlives a rebuild.
 */
#include "screens/tasks/task_list.h"

#include "core/change_set.h"
#include "data/data_store.h"
#include "screens/tasks/task_tile.h"
#include "widgets/card_row.h"
#include "widgets/look.h"
#include "widgets/text_view.h"
#include "widgets/viewport_watch.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>

namespace zelmo {

namespace {

constexpr int headerAbove = 18;
constexpr int headerBelow = 7;
constexpr int headerSide = 16;

// Tests the same facts that a tile shows below its title, to choose between the two probed heights
// for a row not yet measured.
bool hasFacts(const Task &task)
{
    return task.due || task.remind || (!task.repeat.isEmpty() && task.repeat != QLatin1String("none")) ||
           !task.checklist.isEmpty() || !task.tags.isEmpty();
}

} // namespace

// A task whose title, due date or done state changed still counts as the same row; only its id is
// compared.
bool TaskList::Section::sameRows(const Section &other) const
{
    if (header != other.header || tasks.size() != other.tasks.size())
        return false;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        if (tasks[i]->id != other.tasks[i]->id)
            return false;
    }
    return true;
}

TaskList::TaskList(DataStore &data, SoundService &sound, QWidget *parent)
    : RecyclingList(parent), m_data(data), m_sound(sound), m_clock([&data] { return data.clock().now(); })
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Tasks"));
    setMargins(QMargins(inset, 0, inset, 0));
    connect(&data, &DataStore::tasksChanged, this, &TaskList::update);
}

TaskList::~TaskList() = default;

void TaskList::setClock(Clock clock)
{
    // Rows already bound stay as they are; the new clock is read the next time a row is bound or a
    // change arrives.
    m_clock = std::move(clock);
}

bool TaskList::showsSameRows(const QList<Section> &sections) const
{
    if (sections.size() != m_sections.size())
        return false;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (!sections[i].sameRows(m_sections[i]))
            return false;
    }
    return true;
}

void TaskList::setSections(QList<Section> sections, FreshTasksPtr fresh)
{
    m_sections = std::move(sections);
    // Spare tiles are children of the list too, so they get the new set along with those on
    // screen. This comes before rebuildRows(), so that a row bound from there on asks the new set.
    if (fresh != m_fresh) {
        m_fresh = std::move(fresh);
        for (TaskTile *tile : findChildren<TaskTile *>(Qt::FindDirectChildrenOnly))
            tile->setFresh(m_fresh);
    }
    rebuildRows();
    // The first new task scrolls into view; its row glows when shown.
    if (m_fresh && !m_fresh->isUsed()) {
        for (int row = 0; row < count(); ++row) {
            if (!isHeader(row) && m_fresh->ids().contains(taskAt(row)->id)) {
                scrollToRow(row);
                break;
            }
        }
    }
}

// For task rows alone: a header's index of -1 is no position in the section, so isHeader() has to
// be ruled out first. The reference points into m_sections and does not outlive the next
// setSections().
const TaskPtr &TaskList::taskAt(int row) const
{
    const Row &at = m_rows[size_t(row)];
    return m_sections[at.section].tasks[at.index];
}

void TaskList::rebuildRows()
{
    // A section "Today" with two tasks and one without a header with one task give {0,-1}, {0,0},
    // {0,1}, {1,0}. A header is listed even if its section has no tasks.
    m_rows.clear();
    for (int s = 0; s < m_sections.size(); ++s) {
        if (!m_sections[s].header.isEmpty())
            m_rows.push_back({s, -1});
        for (int i = 0; i < m_sections[s].tasks.size(); ++i)
            m_rows.push_back({s, i});
    }
    estimate();
}

void TaskList::estimate()
{
    const int width = tileWidth();
    // The probes run for a new width or after event() has set m_plainHeight to 0 for a new look.
    // Measured heights hold for one width and one look, so they go at the same time.
    if (width != m_measuredWidth || m_plainHeight == 0) {
        m_measured.clear();
        m_measuredWidth = width;
        Task plain(QStringLiteral("measure"), QStringLiteral("Task"));
        Task facts = plain;
        // Any date would do: it only gives the probe a line of facts to measure.
        facts.due = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
        TaskTile probe(m_data, m_sound, std::make_shared<const Task>(plain), {}, this);
        m_plainHeight = probe.heightForWidth(width);
        probe.setTask(std::make_shared<const Task>(facts));
        m_factsHeight = probe.heightForWidth(width);
        TextView header(QStringLiteral("Today"), TextRole::BodySmall, Ink::SecondaryLabel, this);
        header.setUpperCase(true);
        // A header text 16 px high makes a row of 18 + 16 + 7 = 41 px; placeOf() takes the same
        // margins off again to place the text.
        m_headerHeight = headerAbove + header.sizeHint().height() + headerBelow;
    }
    const size_t n = m_rows.size();
    std::vector<int> heights(n);
    std::vector<int> gaps(n, 0);
    for (size_t row = 0; row < n; ++row) {
        // The gap belongs to the first row of a section, be it header or task. The very first row
        // has none.
        if (row > 0 && m_rows[row].section != m_rows[row - 1].section)
            gaps[row] = groupGap;
        if (m_rows[row].index < 0) {
            heights[row] = m_headerHeight;
            continue;
        }
        const TaskPtr &task = taskAt(int(row));
        // A height measured earlier wins over the estimate, so rows seen before keep their place
        // when the list is rebuilt.
        heights[row] = measuredHeight(task).value_or(hasFacts(*task) ? m_factsHeight : m_plainHeight);
    }
    setRows(std::move(heights), std::move(gaps));
}

std::optional<int> TaskList::measuredHeight(const TaskPtr &task) const
{
    const auto found = m_measured.constFind(task.get());
    // For a freed record lock() gives null, which equals no live task. The stale entry may stay:
    // measure() overwrites it when a new record has that address.
    if (found == m_measured.cend() || found->record.lock() != task)
        return std::nullopt;
    return found->height;
}

int TaskList::rowOf(const QString &taskId) const
{
    for (int row = 0; row < count(); ++row) {
        if (!isHeader(row) && taskAt(row)->id == taskId)
            return row;
    }
    return -1;
}

QList<TaskTile *> TaskList::tiles() const
{
    QList<TaskTile *> out;
    for (int row : boundRows()) {
        if (auto *tile = qobject_cast<TaskTile *>(widgetOf(row)))
            out << tile;
    }
    return out;
}

TaskTile *TaskList::tileOf(const QString &taskId) const
{
    for (QWidget *widget : boundWidgets()) {
        auto *tile = qobject_cast<TaskTile *>(widget);
        if (tile && tile->task()->id == taskId)
            return tile;
    }
    return nullptr;
}

int TaskList::madeTiles() const
{
    return int(findChildren<TaskTile *>(Qt::FindDirectChildrenOnly).size());
}

QList<TextView *> TaskList::headerViews() const
{
    QList<TextView *> out;
    for (int row : boundRows()) {
        if (auto *view = qobject_cast<TextView *>(widgetOf(row)))
            out << view;
    }
    return out;
}

// Headers and tiles are never exchanged for each other, which is what the static casts in
// bindWidget() and measure() rest on.
int TaskList::poolOf(int row) const
{
    return isHeader(row) ? headerPool : tilePool;
}

QWidget *TaskList::makeWidget(int row)
{
    if (isHeader(row)) {
        auto *view = new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel, this);
        view->setUpperCase(true);
        view->setLetterSpacing(0.3);
        return view;
    }
    // The tile starts with the row's own task, so bindWidget() finds it in place and need only
    // show it at the current time.
    auto *tile = new TaskTile(m_data, m_sound, taskAt(row), m_fresh, this);
    // The list is the tab stop; a click still gives a row the focus.
    tile->setFocusPolicy(Qt::ClickFocus);
    // Lets the list see Tab and the movement keys before the tile handles them.
    tile->installEventFilter(this);
    connect(tile, &TaskTile::settled, this, [this, tile] { settle(tile); });
    return tile;
}

void TaskList::bindWidget(QWidget *widget, int row)
{
    const Row &at = m_rows[size_t(row)];
    if (at.index < 0) {
        static_cast<TextView *>(widget)->setText(m_sections[at.section].header);
        return;
    }
    auto *tile = static_cast<TaskTile *>(widget);
    const TaskPtr &task = taskAt(row);
    const QDateTime now = m_clock();
    // On a new date a due text may be longer or shorter and its facts wrap differently, so the
    // heights of all records go, not just this row's.
    if (now.date() != m_measuredDay) {
        m_measured.clear();
        m_measuredDay = now.date();
    }
    // Records are compared, not ids: an edited task keeps its id but comes as a new record and
    // needs the full setTask().
    if (tile->task() != task)
        tile->setTask(task, now);
    else
        tile->showAt(now);
    const int size = int(m_sections[at.section].tasks.size());
    // Set at every bind, as a reused tile may come from another place in its card. Positions count
    // tasks and not rows: the first task under a header is first, and a lone task is both first
    // and last.
    CardRow::mark(tile, CardRow{at.index == 0, at.index == size - 1, radius, dividerIndent});
    tile->update();
}

QString TaskList::keyOf(int row) const
{
    return isHeader(row) ? QString() : taskAt(row)->id;
}

std::optional<int> TaskList::measure(QWidget *widget, int row)
{
    // Headers share the one height that estimate() has probed.
    if (isHeader(row))
        return std::nullopt;
    // A record never changes, so its height at this width is measured once.
    const TaskPtr &task = static_cast<TaskTile *>(widget)->task();
    if (const std::optional<int> known = measuredHeight(task))
        return known;
    const int height = widget->heightForWidth(tileWidth());
    m_measured.insert(task.get(), Measured{task, height});
    return height;
}

bool TaskList::isBusy(const QWidget *widget) const
{
    const auto *tile = qobject_cast<const TaskTile *>(widget);
    return tile && tile->isBusy();
}

bool TaskList::keepsWhenHidden(const QWidget *widget) const
{
    // The row the focus comes back to when the page shows again.
    const auto *tile = qobject_cast<const TaskTile *>(widget);
    return tile && !m_currentId.isEmpty() && tile->task()->id == m_currentId;
}

QRect TaskList::placeOf(int row, const QRect &box) const
{
    return isHeader(row) ? box.adjusted(headerSide, headerAbove, -headerSide, -headerBelow) : box;
}

void TaskList::widthChanged()
{
    estimate();
}

void TaskList::update(const ChangeSet &changes)
{
    // Touched tiles are gathered first, so the store's list is walked once however many changed,
    // and only until the last is found. A deleted task is never found and its tile keeps the old
    // record. Only tiles get new records here; m_sections holds the old ones until the next
    // setSections().
    QHash<QString, TaskTile *> touched;
    for (QWidget *widget : boundWidgets()) {
        auto *tile = qobject_cast<TaskTile *>(widget);
        if (tile && changes.touches(tile->task()->id))
            touched.insert(tile->task()->id, tile);
    }
    if (touched.isEmpty())
        return;
    const QDateTime now = m_clock();
    for (const TaskPtr &task : m_data.tasks()) {
        if (TaskTile *tile = touched.take(task->id))
            tile->setTask(task, now);
        if (touched.isEmpty())
            break;
    }
    // A new title or other facts can change a row's height.
    layoutRows();
}

// Finds the nearest task row from a start in the direction of step, skipping headers. A start
// outside the list gives -1, so callers may pass current - 1 or current + 1 unchecked.
int TaskList::taskRow(int from, int step) const
{
    for (int row = from; row >= 0 && row < count(); row += step) {
        if (!isHeader(row))
            return row;
    }
    return -1;
}

int TaskList::currentRow() const
{
    // Mostly on screen: its row is known without a pass over all of them.
    for (auto it = boundWidgets().cbegin(); it != boundWidgets().cend(); ++it) {
        const auto *tile = qobject_cast<const TaskTile *>(it.value());
        // The row's record has to match as well as the id; otherwise the search by id below
        // decides.
        if (tile && tile->task()->id == m_currentId && taskAt(it.key()) == tile->task())
            return it.key();
    }
    return rowOf(m_currentId);
}

void TaskList::focusRow(int row)
{
    if (row < 0)
        return;
    // The id is set before scrolling, since keepsWhenHidden() asks for it. The widget is looked up
    // after scrolling, because a row far away may have none before.
    m_currentId = taskAt(row)->id;
    scrollToRow(row);
    if (QWidget *widget = widgetOf(row))
        widget->setFocus(Qt::TabFocusReason);
}

bool TaskList::moveFocus(int key)
{
    const int current = std::max(currentRow(), 0);
    // One row less than fits, so a row of the old page stays in view: 600 px of 48 px rows give 12
    // - 1 = 11. The result is at least 1, even for a very low viewport.
    const int page = std::max(ViewportWatch::visibleRect(this).height() / std::max(m_plainHeight, 1) - 1, 1);
    int target = -1;
    switch (key) {
    case Qt::Key_Up:
        target = taskRow(current - 1, -1);
        break;
    case Qt::Key_Down:
        target = taskRow(current + 1, 1);
        break;
    case Qt::Key_PageUp:
        // Clamped to the top and then searched downwards, so a header in row 0 leads to the first
        // task. Page Down does the same from the other end.
        target = taskRow(std::max(current - page, 0), 1);
        break;
    case Qt::Key_PageDown:
        target = taskRow(std::min(current + page, count() - 1), -1);
        break;
    case Qt::Key_Home:
        target = taskRow(0, 1);
        break;
    case Qt::Key_End:
        target = taskRow(count() - 1, -1);
        break;
    default:
        return false;
    }
    // At either end there is no target, yet the key counts as handled and goes no further.
    if (target >= 0)
        focusRow(target);
    return true;
}

// Tab leaves the list as if the list itself had the focus.
void TaskList::leave(bool forward)
{
    // Walks the focus chain past the list's own descendants to the next widget that takes Tab. The
    // walk ends on coming round to the list, and the guard bounds it; if nothing suits, the focus
    // stays where it is.
    QWidget *w = forward ? nextInFocusChain() : previousInFocusChain();
    for (int guard = 0; w && w != this && guard < 10000; ++guard) {
        const bool inside = isAncestorOf(w);
        if (!inside && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    }
}

void TaskList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (isLaying() || count() == 0)
        return;
    const int row = currentRow();
    // Without a known current task the first one is taken. A list of headers alone gives -1, which
    // focusRow() ignores.
    focusRow(row >= 0 ? row : taskRow(0, 1));
}

bool TaskList::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Keys that reach the list while its row is away bring the row back.
        if (moveFocus(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (event->type() == Look::changeEvent()) {
        // Zero makes estimate() probe again although the width is the same.
        m_plainHeight = 0;
        estimate();
    }
    return RecyclingList::event(event);
}

bool TaskList::eventFilter(QObject *watched, QEvent *event)
{
    auto *tile = qobject_cast<TaskTile *>(watched);
    if (tile && event->type() == QEvent::FocusIn) {
        // A click changes the current task as well, so the arrow keys go on from the clicked row.
        m_currentId = tile->task()->id;
    } else if (tile && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go backwards.
            leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        // Arrows on the keypad carry the keypad modifier and still move. With any other modifier
        // the key is left to the tile.
        if (!(key->modifiers() & ~Qt::KeypadModifier) && moveFocus(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
