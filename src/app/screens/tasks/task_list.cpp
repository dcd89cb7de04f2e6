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
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <tuple>

namespace zelmo {

namespace {

constexpr int headerAbove = 18;
constexpr int headerBelow = 7;
constexpr int headerSide = 16;
// Rows whose measured height moved the rows under them are laid out again,
// a few times at most (each pass shows rows measured before).
constexpr int measurePasses = 4;

bool hasFacts(const Task &task)
{
    return task.due || task.remind || (!task.repeat.isEmpty() && task.repeat != QLatin1String("none")) ||
           !task.checklist.isEmpty() || !task.tags.isEmpty();
}

} // namespace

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
    : QWidget(parent), m_data(data), m_sound(sound)
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Tasks"));
    connect(&data, &DataStore::tasksChanged, this, &TaskList::update);
    m_viewport = new ViewportWatch(this, [this] { layoutRows(); });
}

TaskList::~TaskList() = default;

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
    if (fresh != m_fresh) {
        m_fresh = std::move(fresh);
        for (TaskTile *tile : std::as_const(m_spareTiles))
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

const TaskPtr &TaskList::taskAt(int row) const
{
    const Row &at = m_rows[row];
    return m_sections[at.section].tasks[at.index];
}

void TaskList::rebuildRows()
{
    m_rows.clear();
    for (int s = 0; s < m_sections.size(); ++s) {
        if (!m_sections[s].header.isEmpty())
            m_rows.push_back({s, -1});
        for (int i = 0; i < m_sections[s].tasks.size(); ++i)
            m_rows.push_back({s, i});
    }
    estimate();
    // Widgets showing a task that stays are given its row again, so a
    // row's swipe, glow or focus carries on.
    QHash<QString, TaskTile *> kept;
    for (QWidget *widget : std::as_const(m_bound)) {
        if (auto *tile = qobject_cast<TaskTile *>(widget))
            kept.insert(tile->task()->id, tile);
        else
            release(widget);
    }
    m_bound.clear();
    layoutRows(&kept);
    for (TaskTile *tile : std::as_const(kept))
        release(tile);
}

void TaskList::estimate()
{
    const int width = tileWidth();
    if (width != m_measuredWidth || m_plainHeight == 0) {
        m_measured.clear();
        m_measuredWidth = width;
        Task plain(QStringLiteral("measure"), QStringLiteral("Task"));
        Task facts = plain;
        facts.due = QDateTime(QDate(2000, 1, 1), QTime(12, 0));
        TaskTile probe(m_data, m_sound, std::make_shared<const Task>(plain), {}, this);
        m_plainHeight = probe.heightForWidth(width);
        probe.setTask(std::make_shared<const Task>(facts));
        m_factsHeight = probe.heightForWidth(width);
        TextView header(QStringLiteral("Today"), TextRole::BodySmall, Ink::SecondaryLabel, this);
        header.setUpperCase(true);
        m_headerHeight = headerAbove + header.sizeHint().height() + headerBelow;
    }
    m_heights.resize(m_rows.size());
    for (int row = 0; row < count(); ++row) {
        if (isHeader(row)) {
            m_heights[row] = m_headerHeight;
            continue;
        }
        const Task &task = *taskAt(row);
        m_heights[row] = measuredHeight(taskAt(row)).value_or(hasFacts(task) ? m_factsHeight : m_plainHeight);
    }
    restack(0);
}

std::optional<int> TaskList::measuredHeight(const TaskPtr &task) const
{
    const auto found = m_measured.constFind(task.get());
    if (found == m_measured.cend() || found->record.lock() != task)
        return std::nullopt;
    return found->height;
}

void TaskList::restack(int from)
{
    // Rows above the first changed height keep their places.
    m_tops.resize(m_rows.size() + 1);
    int row = from > 0 ? from + 1 : 0;
    int y = from > 0 ? m_tops[from] + m_heights[from] : 0;
    for (; row < count(); ++row) {
        if (row > 0 && m_rows[row].section != m_rows[row - 1].section)
            y += groupGap;
        m_tops[row] = y;
        y += m_heights[row];
    }
    m_tops[m_rows.size()] = y;
    if (height() != y) {
        setFixedHeight(y);
        updateGeometry();
    }
}

QRect TaskList::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QRect(inset, m_tops[row], tileWidth(), m_heights[row]);
}

int TaskList::rowOf(const QString &taskId) const
{
    for (int row = 0; row < count(); ++row) {
        if (!isHeader(row) && taskAt(row)->id == taskId)
            return row;
    }
    return -1;
}

QSize TaskList::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), m_tops.empty() ? 0 : m_tops.back());
}

QList<TaskTile *> TaskList::tiles() const
{
    QList<int> rows = m_bound.keys();
    std::sort(rows.begin(), rows.end());
    QList<TaskTile *> out;
    for (int row : std::as_const(rows)) {
        if (auto *tile = qobject_cast<TaskTile *>(m_bound.value(row)))
            out << tile;
    }
    return out;
}

TaskTile *TaskList::tileOf(const QString &taskId) const
{
    for (QWidget *widget : m_bound) {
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
    QList<int> rows = m_bound.keys();
    std::sort(rows.begin(), rows.end());
    QList<TextView *> out;
    for (int row : std::as_const(rows)) {
        if (auto *view = qobject_cast<TextView *>(m_bound.value(row)))
            out << view;
    }
    return out;
}

std::pair<int, int> TaskList::visibleRows() const
{
    const QRect visible = ViewportWatch::visibleRect(this);
    if (visible.isEmpty() || m_rows.empty())
        return {0, -1};
    const int top = std::max(visible.top(), 0);
    const int bottom = std::min(visible.bottom(), m_tops.back() - 1);
    if (top > bottom)
        return {0, -1};
    const int first = int(std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin()) - 1;
    const int last = int(std::upper_bound(m_tops.begin(), m_tops.end(), bottom) - m_tops.begin()) - 1;
    return {std::max(first, 0), std::min(last, count() - 1)};
}

void TaskList::layoutRows(QHash<QString, TaskTile *> *kept)
{
    if (m_laying)
        return;
    m_laying = true;
    auto [first, last] = visibleRows();
    for (int pass = 0; pass < measurePasses; ++pass) {
        for (auto it = m_bound.begin(); it != m_bound.end();) {
            if (it.key() < first || it.key() > last) {
                release(it.value());
                it = m_bound.erase(it);
            } else {
                ++it;
            }
        }
        for (int row = first; row <= last; ++row) {
            if (!m_bound.contains(row))
                m_bound.insert(row, bind(row, kept));
        }
        if (!measureBound(first, last))
            break;
        std::tie(first, last) = visibleRows();
    }
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
        it.value()->setGeometry(isHeader(it.key())
                                    ? rowRect(it.key()).adjusted(headerSide, headerAbove, -headerSide, -headerBelow)
                                    : rowRect(it.key()));
    m_laying = false;
}

bool TaskList::measureBound(int first, int last)
{
    int changed = -1;
    for (int row = last; row >= first; --row) {
        auto *tile = qobject_cast<TaskTile *>(m_bound.value(row));
        if (!tile)
            continue;
        // A record never changes, so its height at this width is measured
        // once.
        const std::optional<int> known = measuredHeight(tile->task());
        const int h = known ? *known : tile->heightForWidth(tileWidth());
        if (!known)
            m_measured.insert(tile->task().get(), Measured{tile->task(), h});
        if (h != m_heights[row]) {
            m_heights[row] = h;
            changed = row;
        }
    }
    if (changed < 0)
        return false;
    restack(changed);
    return true;
}

QWidget *TaskList::bind(int row, QHash<QString, TaskTile *> *kept)
{
    if (isHeader(row)) {
        TextView *view = spareHeader();
        view->setText(m_sections[m_rows[row].section].header);
        view->show();
        return view;
    }
    const TaskPtr &task = taskAt(row);
    TaskTile *tile = kept ? kept->take(task->id) : nullptr;
    if (tile) {
        if (tile->task() != task)
            tile->setTask(task);
    } else {
        tile = spareTile(task);
    }
    placeTile(tile, row);
    return tile;
}

void TaskList::placeTile(TaskTile *tile, int row)
{
    const Row &at = m_rows[row];
    const int size = int(m_sections[at.section].tasks.size());
    CardRow::mark(tile, CardRow{at.index == 0, at.index == size - 1, radius, dividerIndent});
    tile->setGeometry(rowRect(row));
    tile->show();
    tile->update();
}

TaskTile *TaskList::spareTile(const TaskPtr &task)
{
    if (!m_spareTiles.isEmpty()) {
        TaskTile *tile = m_spareTiles.takeLast();
        tile->setTask(task);
        return tile;
    }
    auto *tile = new TaskTile(m_data, m_sound, task, m_fresh, this);
    // The list is the tab stop; a click still gives a row the focus.
    tile->setFocusPolicy(Qt::ClickFocus);
    tile->installEventFilter(this);
    QPointer<TaskTile> guarded(tile);
    connect(tile, &TaskTile::settled, this, [this, guarded] {
        if (guarded && m_busy.removeAll(guarded) > 0)
            m_spareTiles << guarded.data();
    });
    return tile;
}

TextView *TaskList::spareHeader()
{
    if (!m_spareHeaders.isEmpty())
        return m_spareHeaders.takeLast();
    auto *view = new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel, this);
    view->setUpperCase(true);
    view->setLetterSpacing(0.3);
    return view;
}

void TaskList::release(QWidget *widget)
{
    if (widget->hasFocus()) {
        // The focus stays in the list while its row scrolls away.
        const bool laying = m_laying;
        m_laying = true;
        setFocus(Qt::OtherFocusReason);
        m_laying = laying;
    }
    widget->hide();
    if (auto *tile = qobject_cast<TaskTile *>(widget)) {
        // A row still writing its tick or delete finishes first.
        if (tile->isBusy())
            m_busy << tile;
        else
            m_spareTiles << tile;
    } else if (auto *view = qobject_cast<TextView *>(widget)) {
        m_spareHeaders << view;
    }
}

void TaskList::update(const ChangeSet &changes)
{
    QHash<QString, TaskTile *> touched;
    for (QWidget *widget : std::as_const(m_bound)) {
        auto *tile = qobject_cast<TaskTile *>(widget);
        if (tile && changes.touches(tile->task()->id))
            touched.insert(tile->task()->id, tile);
    }
    if (touched.isEmpty())
        return;
    for (const TaskPtr &task : m_data.tasks()) {
        if (TaskTile *tile = touched.take(task->id))
            tile->setTask(task);
        if (touched.isEmpty())
            break;
    }
    layoutRows();
}

void TaskList::scrollToRow(int row)
{
    if (row < 0 || row >= count())
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect box = rowRect(row);
        const QPoint top = mapTo(area->widget(), box.topLeft());
        area->ensureVisible(top.x(), top.y() + box.height() / 2, 0, box.height() / 2 + 1);
        break;
    }
    layoutRows();
}

int TaskList::taskRow(int from, int step) const
{
    for (int row = from; row >= 0 && row < count(); row += step) {
        if (!isHeader(row))
            return row;
    }
    return -1;
}

void TaskList::focusRow(int row)
{
    if (row < 0)
        return;
    m_currentId = taskAt(row)->id;
    scrollToRow(row);
    if (QWidget *widget = m_bound.value(row))
        widget->setFocus(Qt::TabFocusReason);
}

bool TaskList::moveFocus(int key)
{
    const int current = std::max(rowOf(m_currentId), 0);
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
    if (target >= 0)
        focusRow(target);
    return true;
}

// Tab leaves the list as if the list itself had the focus.
void TaskList::leave(bool forward)
{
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
    if (m_laying || count() == 0)
        return;
    const int row = rowOf(m_currentId);
    focusRow(row >= 0 ? row : taskRow(0, 1));
}

bool TaskList::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        m_viewport->rewatch();
        layoutRows();
        break;
    case QEvent::Show:
    case QEvent::Move:
        layoutRows();
        break;
    case QEvent::Resize:
        if (static_cast<QResizeEvent *>(event)->oldSize().width() != width())
            estimate();
        layoutRows();
        break;
    case QEvent::KeyPress: {
        // Keys that reach the list while its row is away bring the row back.
        auto *key = static_cast<QKeyEvent *>(event);
        if (moveFocus(key->key()))
            return true;
        break;
    }
    default:
        if (event->type() == Look::changeEvent()) {
            m_plainHeight = 0;
            estimate();
            layoutRows();
        }
        break;
    }
    return QWidget::event(event);
}

bool TaskList::eventFilter(QObject *watched, QEvent *event)
{
    auto *tile = qobject_cast<TaskTile *>(watched);
    if (tile && event->type() == QEvent::FocusIn) {
        m_currentId = tile->task()->id;
    } else if (tile && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            leave(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
        if (!(key->modifiers() & ~Qt::KeypadModifier) && moveFocus(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelmo
