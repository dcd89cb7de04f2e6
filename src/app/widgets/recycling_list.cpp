/*
 * Shows a long column of rows with widgets for little more than the rows on screen, moving widgets
 * from row to row. New rows and measured heights go through restack(), which turns heights and
 * gaps into row tops and sets the list's own height; layoutRows() then finds the visible range,
 * releases widgets outside it and binds those missing. A widget is bound to a row, held by key
 * while the list is hidden, busy until settle(), or spare in the pool it was made for. m_laying
 * blocks nested layouts, because resizing and focus changes can call back in.
 */
#include "widgets/recycling_list.h"

#include "widgets/viewport_watch.h"

#include <QApplication>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>

#include <algorithm>
#include <tuple>

namespace zelmo {

namespace {

// Rows whose measured height moved the rows under them are laid out again,
// a few times at most (each pass shows rows measured before).
constexpr int measurePasses = 4;

} // namespace

RecyclingList::RecyclingList(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // m_tops has one entry more than there are rows, the end of the last row, so back() works for
    // an empty list too.
    m_tops.assign(1, 0);
    m_viewport = new ViewportWatch(this, [this] { layoutRows(); });
}

RecyclingList::~RecyclingList() = default;

int RecyclingList::poolOf(int) const
{
    return 0;
}

void RecyclingList::unbindWidget(QWidget *) {}

QString RecyclingList::keyOf(int) const
{
    return {};
}

std::optional<int> RecyclingList::measure(QWidget *, int)
{
    return std::nullopt;
}

bool RecyclingList::isBusy(const QWidget *) const
{
    return false;
}

bool RecyclingList::keepsWhenHidden(const QWidget *) const
{
    return false;
}

QRect RecyclingList::placeOf(int, const QRect &box) const
{
    return box;
}

void RecyclingList::widthChanged() {}

QRect RecyclingList::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QRect(m_margins.left(), m_margins.top() + m_tops[size_t(row)],
                 std::max(width() - m_margins.left() - m_margins.right(), 1), m_heights[size_t(row)]);
}

int RecyclingList::rowAt(int y) const
{
    const int inside = y - m_margins.top();
    if (inside < 0 || count() == 0 || inside >= m_tops.back())
        return -1;
    // Finds the last top at or above the point. Heights 40 and 40 with gaps 0 and 10 give tops 0
    // and 50 and the end 90: inside = 45 finds row 0, but 45 is not below 0 + 40, so the result is
    // -1.
    const int row = int(std::upper_bound(m_tops.begin(), m_tops.end(), inside) - m_tops.begin()) - 1;
    // A gap above a row belongs to no row.
    return inside < m_tops[size_t(row)] + m_heights[size_t(row)] ? row : -1;
}

QSize RecyclingList::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), m_margins.top() + m_tops.back() + m_margins.bottom());
}

int RecyclingList::madeWidgets() const
{
    int spare = 0;
    for (const QList<QWidget *> &pool : m_spare)
        spare += int(pool.size());
    return int(m_bound.size()) + spare + int(m_busy.size() + m_held.size());
}

QList<QWidget *> RecyclingList::shownRowWidgets() const
{
    QList<QWidget *> widgets;
    for (int row : boundRows())
        widgets.append(m_bound.value(row));
    return widgets;
}

int RecyclingList::rowOfWidget(const QWidget *widget) const
{
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        if (it.value() == widget || (widget && it.value()->isAncestorOf(widget)))
            return it.key();
    }
    return -1;
}

QList<int> RecyclingList::boundRows() const
{
    QList<int> rows = m_bound.keys();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void RecyclingList::setMargins(const QMargins &margins)
{
    if (margins == m_margins)
        return;
    m_margins = margins;
    restack(0);
    layoutRows();
}

// Swaps in new rows and reuses bound widgets by key. A widget whose key is empty or already taken
// by another cannot be matched and is released.
void RecyclingList::setRows(std::vector<int> heights, std::vector<int> gaps)
{
    m_heights = std::move(heights);
    m_gaps = std::move(gaps);
    m_gaps.resize(m_heights.size(), 0);
    // Widgets showing a record that stays are given its row again, so a
    // row's swipe, glow or focus carries on.
    QHash<QString, QWidget *> kept;
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        const QString key = m_keys.value(it.key());
        if (!key.isEmpty() && !kept.contains(key))
            kept.insert(key, it.value());
        else
            release(it.value());
    }
    m_bound.clear();
    m_keys.clear();
    // The new height reaches the list at once (a resize event), which must
    // not lay the rows out while the widgets are between their rows.
    const bool laying = std::exchange(m_laying, true);
    restack(0);
    if (!laying) {
        auto [first, last] = visibleRows();
        for (int row = first; row <= last; ++row)
            m_bound.insert(row, bind(row, &kept));
    }
    m_laying = laying;
    // What is left matched no visible row; a hidden list may still hold it under its key until it
    // is shown.
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (!isVisible() && keepsWhenHidden(it.value()))
            m_held.insert(it.key(), it.value());
        else
            release(it.value());
    }
    layoutRows();
}

void RecyclingList::setRowHeight(int row, int height)
{
    if (row < 0 || row >= count() || m_heights[size_t(row)] == height)
        return;
    m_heights[size_t(row)] = height;
    restack(row);
    layoutRows();
}

// Recomputes the tops from this row down, starting at the bottom of the row before it, so the
// entries above must still be right. Heights 40 and 60 with gaps 0 and 8 give tops 0 and 48 and
// the end 108.
void RecyclingList::restack(int from)
{
    // Rows above the first changed one keep their places.
    const int n = count();
    m_tops.resize(size_t(n) + 1);
    from = std::clamp(from, 0, n);
    int y = from == 0 ? 0 : m_tops[size_t(from - 1)] + m_heights[size_t(from - 1)];
    for (int row = from; row < n; ++row) {
        y += m_gaps[size_t(row)];
        m_tops[size_t(row)] = y;
        y += m_heights[size_t(row)];
    }
    m_tops[size_t(n)] = y;
    const int total = m_margins.top() + y + m_margins.bottom();
    // setFixedHeight() can send a resize event straight away, which comes back to layoutRows(), so
    // it is skipped when nothing changes.
    if (height() != total || minimumHeight() != total)
        setFixedHeight(total);
}

// First and last row to bind, both inclusive; {0, -1} means none and makes loops over the range
// run zero times.
std::pair<int, int> RecyclingList::visibleRows() const
{
    const QRect visible = ViewportWatch::visibleRect(this);
    if (visible.isEmpty() || count() == 0)
        return {0, -1};
    const int top = std::max(visible.top() - m_margins.top(), 0);
    const int bottom = std::min(visible.bottom() - m_margins.top(), m_tops.back() - 1);
    if (top > bottom)
        return {0, -1};
    // An edge inside a gap gives the row above the gap; above the first row it gives -1, which the
    // clamp turns into 0.
    const int first = int(std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin()) - 1;
    const int last = int(std::upper_bound(m_tops.begin(), m_tops.end(), bottom) - m_tops.begin()) - 1;
    return {std::clamp(first, 0, count() - 1), std::clamp(last, 0, count() - 1)};
}

void RecyclingList::layoutRows()
{
    if (m_laying)
        return;
    m_laying = true;
    auto [first, last] = visibleRows();
    // Measured heights can move rows in or out of view, so binding and measuring repeat until no
    // height changes or the passes run out.
    for (int pass = 0; pass < measurePasses; ++pass) {
        for (auto it = m_bound.begin(); it != m_bound.end();) {
            if (it.key() < first || it.key() > last) {
                m_keys.remove(it.key());
                release(it.value());
                it = m_bound.erase(it);
            } else {
                ++it;
            }
        }
        for (int row = first; row <= last; ++row) {
            if (!m_bound.contains(row))
                m_bound.insert(row, bind(row, nullptr));
        }
        if (!measureBound(first, last))
            break;
        std::tie(first, last) = visibleRows();
    }
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        const QRect box = placeOf(it.key(), rowRect(it.key()));
        if (it.value()->geometry() != box)
            it.value()->setGeometry(box);
    }
    m_laying = false;
    // A row kept while the list was hidden and not on screen now goes.
    if (!m_held.isEmpty() && isVisible())
        releaseHeld();
}

void RecyclingList::releaseHeld()
{
    // m_held is emptied first, so code reached from release() cannot take a widget that is being
    // let go.
    const QHash<QString, QWidget *> held = std::exchange(m_held, {});
    for (QWidget *widget : held)
        release(widget);
}

// Looks for a widget in a fixed order: one that showed the same key, one held while hidden, a
// spare from the row's pool, and last a new one. The caller must put the result into m_bound.
QWidget *RecyclingList::bind(int row, QHash<QString, QWidget *> *kept)
{
    const int pool = poolOf(row);
    const QString key = keyOf(row);
    QWidget *widget = takeKept(kept, key, pool);
    if (!widget)
        widget = takeKept(&m_held, key, pool);
    if (!widget) {
        QList<QWidget *> &spare = m_spare[pool];
        if (!spare.isEmpty()) {
            widget = spare.takeLast();
        } else {
            widget = makeWidget(row);
            if (widget->parentWidget() != this)
                widget->setParent(this);
            m_pools.insert(widget, pool);
        }
    }
    m_keys.insert(row, key);
    bindWidget(widget, row);
    widget->setGeometry(placeOf(row, rowRect(row)));
    if (widget->isHidden())
        widget->show();
    return widget;
}

QWidget *RecyclingList::takeKept(QHash<QString, QWidget *> *from, const QString &key, int pool)
{
    if (!from || key.isEmpty())
        return nullptr;
    const auto found = from->find(key);
    // A record whose row changed pool cannot use its old widget, which stays in the hash to be
    // released later.
    if (found == from->end() || m_pools.value(*found) != pool)
        return nullptr;
    QWidget *widget = *found;
    from->erase(found);
    return widget;
}

bool RecyclingList::measureBound(int first, int last)
{
    int changed = -1;
    // Goes bottom up, so changed ends as the topmost changed row: if 4 and 6 of rows 3 to 6
    // changed it is 4, and restack(4) covers both.
    for (int row = last; row >= first; --row) {
        QWidget *widget = m_bound.value(row);
        const std::optional<int> height = widget ? measure(widget, row) : std::nullopt;
        if (height && *height != m_heights[size_t(row)]) {
            m_heights[size_t(row)] = *height;
            changed = row;
        }
    }
    if (changed < 0)
        return false;
    restack(changed);
    return true;
}

void RecyclingList::rebind(int row)
{
    QWidget *widget = m_bound.value(row);
    if (!widget)
        return;
    m_keys.insert(row, keyOf(row));
    bindWidget(widget, row);
}

// Takes a widget off its row; removing its entry from m_bound or another hash is left to the
// caller.
void RecyclingList::release(QWidget *widget)
{
    if (widget->isAncestorOf(QApplication::focusWidget()) || widget->hasFocus()) {
        // The focus stays in the list while its row scrolls away.
        const bool laying = m_laying;
        // A focus change can run other code; with m_laying set, a layoutRows() reached from it
        // returns before touching m_bound, which the caller may be iterating.
        m_laying = true;
        setFocus(Qt::OtherFocusReason);
        m_laying = laying;
    }
    widget->hide();
    unbindWidget(widget);
    // A row still writing its tick or delete finishes first.
    if (isBusy(widget))
        m_busy << widget;
    else if (isVisible())
        m_spare[m_pools.value(widget)] << widget;
    else
        discard(widget);
}

void RecyclingList::discard(QWidget *widget)
{
    // Deletion waits for the event loop, so the widget may still be on the call stack. Its pool
    // entry goes now, as a later widget can get the same address.
    m_pools.remove(widget);
    widget->deleteLater();
}

// Ends the wait of a widget that release() found busy. For one not in m_busy, as on a second call,
// nothing happens, so it cannot become spare twice.
void RecyclingList::settle(QWidget *widget)
{
    if (m_busy.removeAll(widget) == 0)
        return;
    if (isVisible())
        m_spare[m_pools.value(widget)] << widget;
    else
        discard(widget);
}

void RecyclingList::giveBack()
{
    // A hidden list holds no rows but the one the focus comes back to; it
    // makes them again when shown, before it paints.
    for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it) {
        const QString key = m_keys.value(it.key());
        if (!key.isEmpty() && keepsWhenHidden(it.value())) {
            it.value()->hide();
            m_held.insert(key, it.value());
        } else {
            release(it.value());
        }
    }
    m_bound.clear();
    m_keys.clear();
    // Busy widgets are not among the spares and stay until settle().
    for (QList<QWidget *> &pool : m_spare) {
        for (QWidget *widget : std::as_const(pool))
            discard(widget);
        pool.clear();
    }
}

void RecyclingList::scrollToRow(int row)
{
    if (row < 0 || row >= count())
        return;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect box = rowRect(row);
        const QPoint top = mapTo(area->widget(), box.topLeft());
        // Aims at the row's middle with a margin of half its height plus 1, to bring in the whole
        // row. Top 200 and height 40 give y 220 and margin 21, so 199 to 241.
        area->ensureVisible(top.x(), top.y() + box.height() / 2, 0, box.height() / 2 + 1);
        break;
    }
    layoutRows();
}

bool RecyclingList::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // The ancestors are new, so the watch is renewed before the visible range is read.
        m_viewport->rewatch();
        layoutRows();
        break;
    case QEvent::Show:
    case QEvent::Move:
        layoutRows();
        break;
    case QEvent::Hide:
        giveBack();
        break;
    case QEvent::Resize:
        // restack() changes only the height, which must not count as a new width.
        if (static_cast<QResizeEvent *>(event)->oldSize().width() != width())
            widthChanged();
        layoutRows();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace zelmo
