/*
 * Shows the records of a source as rows, of which only some need to have a widget at a time.
 * measure() works out a height for each kind of row, rebuild() copies the kinds out of the source,
 * and both pass the row heights to the base class. The current row is kept as index and id
 * together, so reset() can find its record again. Kinds and the id index are cached, so a change
 * in the source has to be followed by reset() or apply().
 */
#include "widgets/page_list.h"

#include "widgets/look.h"
#include "widgets/page_list_row.h"
#include "widgets/page_list_source.h"
#include "widgets/viewport_watch.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace zelmo {

PageList::PageList(QWidget *parent) : RecyclingList(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Fills m_heights before a row can ask for a height: the fallback in kindHeight() indexes it
    // unchecked.
    measure();
    rebuild();
}

PageList::~PageList() = default;

void PageList::setSource(PageListSource *source)
{
    m_source = source;
    // Cleared first, so an id of the old source is not looked up in the new one. reset() then
    // finds no current row before or after and emits no currentChanged.
    m_current = -1;
    m_currentId.clear();
    reset();
}

void PageList::setMargin(const QMargins &margin)
{
    setMargins(margin);
}

void PageList::setLeadingSize(int px)
{
    m_leading = std::max(0, px);
    measure();
    // measure() returns early if the heights come out the same, so the rows are repainted here to
    // show the new size.
    for (QWidget *row : boundWidgets())
        row->update();
}

void PageList::setPainter(int kind, int height, Painter painter)
{
    m_custom.insert(kind, Custom{height, std::move(painter)});
    measure();
}

const PageList::Painter *PageList::painter(int kind) const
{
    const auto it = m_custom.constFind(kind);
    // The pointer leads into m_custom, so it should not be kept across a setPainter().
    return it == m_custom.constEnd() || !it->painter ? nullptr : &it->painter;
}

void PageList::measure()
{
    const Look &look = Look::of(this);
    const ThemeMetrics &m = look.theme().metrics;
    auto line = [&look](TextRole role) {
        return int(std::ceil(look.style(role).lineSpacing(look.textScale(), look.boldText())));
    };
    const int title = line(TextRole::BodyLarge);
    const int twoLines = title + m.rowTextGap + line(TextRole::BodyMedium);
    const int padded = 2 * m.listRowMinPadV;
    // The table is indexed by kind, so it reaches to the highest custom one: kind 9 needs entries
    // 0 to 9, hence the + 1. Unregistered kinds in between keep a plain line's height.
    int kinds = PageListItem::FirstCustom;
    for (auto it = m_custom.cbegin(); it != m_custom.cend(); ++it)
        kinds = std::max(kinds, it.key() + 1);
    // Text and leading picture sit side by side, so the taller one counts: padding 16, title 22
    // and leading 40 give 56, unless rowMinHeight is more.
    std::vector<int> heights(kinds, std::max(m.rowMinHeight, padded + std::max(title, m_leading)));
    heights[PageListItem::Header] = m.groupHeaderTop + line(TextRole::BodySmall) + m.groupHeaderBottom;
    heights[PageListItem::TwoLines] = std::max(m.rowMinHeight, padded + std::max(twoLines, m_leading));
    // Filled in last, so a custom entry overrides a built-in kind of the same number. The height
    // follows the text scale: 50 at 1.5 gives 75. Negative kinds have no place in the table.
    for (auto it = m_custom.cbegin(); it != m_custom.cend(); ++it) {
        if (it.key() >= 0)
            heights[it.key()] = int(std::ceil(it->height * look.textScale()));
    }
    // Shows, moves and changes of parent all come through here, so equal heights must not cost a
    // new layout.
    if (heights == m_heights)
        return;
    m_heights = std::move(heights);
    setRows(rowHeights());
}

std::vector<int> PageList::rowHeights() const
{
    std::vector<int> heights(m_kinds.size());
    for (size_t row = 0; row < m_kinds.size(); ++row)
        heights[row] = kindHeight(m_kinds[row]);
    return heights;
}

int PageList::kindHeight(int kind) const
{
    // A kind without an entry, such as a custom one whose painter is not set yet, counts as a
    // plain line.
    if (kind >= 0 && kind < int(m_heights.size()))
        return m_heights[kind];
    return m_heights[PageListItem::Line];
}

// The kinds are read again (one cheap pass) and the rows on screen bound
// again, each widget to its record's row.
void PageList::rebuild()
{
    const int n = m_source ? m_source->count() : 0;
    m_kinds.resize(size_t(n));
    for (int row = 0; row < n; ++row)
        m_kinds[size_t(row)] = m_source->kind(row);
    // The index maps ids to the old rows; indexOf() builds it again when it is next needed.
    m_index.clear();
    m_indexed = false;
    setRows(rowHeights());
}

void PageList::reset()
{
    // Comes first, because the search below reads the new kinds and count.
    rebuild();
    // The current row follows its record, or stays where it was.
    int row = m_currentId.isEmpty() ? -1 : indexOf(m_currentId);
    if (row < 0 && m_current >= 0 && count() > 0) {
        // The record is gone, so the search starts at its old position, cut to the new end, and
        // skips headers downwards, then upwards. With row 7 current and 5 rows left it starts at
        // row 4.
        const int near = std::min(m_current, count() - 1);
        row = selectable(near, 1);
        if (row < 0)
            row = selectable(near, -1);
    }
    const int old = m_current;
    const QString oldId = m_currentId;
    m_current = row;
    m_currentId = row >= 0 ? m_source->id(row) : QString();
    // Index and id are compared separately: a record may move to another row, or another record
    // may take the same row.
    if (old != m_current || oldId != m_currentId)
        Q_EMIT currentChanged(m_current, m_currentId);
}

void PageList::apply(const ChangeSet &changes)
{
    // Added and removed records shift the rows after them, so only pure updates are handled row by
    // row.
    if (changes.everything || !changes.added.isEmpty() || !changes.removed.isEmpty()) {
        reset();
        return;
    }
    if (m_source && m_source->count() != count()) {
        // The source added or removed rows without saying so.
        reset();
        return;
    }
    // All rows are found before the first is bound again, so an id that cannot be found leads to a
    // reset() without a half-done update before it.
    QList<int> rows;
    for (const QString &id : changes.updated) {
        const int row = boundRowOf(id);
        if (row < 0) {
            // The source moved rows without saying so.
            reset();
            return;
        }
        rows.append(row);
    }
    for (int row : std::as_const(rows)) {
        const int kind = m_source->kind(row);
        if (kind == m_kinds[size_t(row)]) {
            rebind(row);
            continue;
        }
        // A new kind changes the row's height and its group's ends.
        m_kinds[size_t(row)] = kind;
        setRowHeight(row, kindHeight(kind));
        // bindWidget() works out a row's group ends from the kinds next to it, so both neighbours
        // are bound again too.
        for (int near = row - 1; near <= row + 1; ++near)
            rebind(near);
    }
}

int PageList::indexOf(const QString &id) const
{
    if (!m_source)
        return -1;
    // A hit is checked against the source. If the record has moved since the index was built, the
    // index is made again and tried once more; an id absent from it gives -1 at once. Of duplicate
    // ids the last row is the one indexed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_indexed) {
            m_index.clear();
            m_index.reserve(count());
            for (int row = 0; row < count(); ++row)
                m_index.insert(m_source->id(row), row);
            m_indexed = true;
        }
        const int row = m_index.value(id, -1);
        if (row >= 0 && row < count() && m_source->id(row) == id)
            return row;
        if (row < 0)
            return -1;
        m_indexed = false;
    }
    return -1;
}

int PageList::boundRowOf(const QString &id) const
{
    // A change is mostly of a row on screen: those are known without the
    // index of all rows.
    for (auto it = boundWidgets().cbegin(); it != boundWidgets().cend(); ++it) {
        // The widget's id dates from its last binding and the source's is current. They differ
        // once the source has moved rows, and the index then decides.
        if (static_cast<const PageListRow *>(it.value())->id() == id && m_source->id(it.key()) == id)
            return it.key();
    }
    return indexOf(id);
}

QList<PageListRow *> PageList::rowWidgets() const
{
    QList<PageListRow *> rows;
    for (int row : boundRows())
        rows << rowWidget(row);
    return rows;
}

PageListRow *PageList::rowWidget(int row) const
{
    // The cast relies on makeWidget() creating nothing but PageListRow. Callers test for null, as
    // a row may have no widget.
    return static_cast<PageListRow *>(widgetOf(row));
}

bool PageList::showsFocus(int row) const
{
    // m_keyboard is cleared by rowClicked() and setCurrentRow(), so a row reached that way is
    // current without showing the focus.
    return row >= 0 && row == m_current && m_keyboard && hasFocus();
}

QWidget *PageList::makeWidget(int)
{
    return new PageListRow(this);
}

void PageList::bindWidget(QWidget *widget, int row)
{
    const int n = count();
    // A header closes the group above it and opens the one below: in header, line, line, header,
    // row 1 is first and row 2 last. The tests for the list's ends come first, so m_kinds is not
    // read at -1 or n.
    const bool first = row == 0 || m_kinds[size_t(row - 1)] == PageListItem::Header;
    const bool last = row == n - 1 || m_kinds[size_t(row + 1)] == PageListItem::Header;
    static_cast<PageListRow *>(widget)->bind(row, m_source->id(row), m_kinds[size_t(row)], m_source->item(row), first,
                                             last);
}

void PageList::unbindWidget(QWidget *widget)
{
    static_cast<PageListRow *>(widget)->unbind();
}

QString PageList::keyOf(int row) const
{
    return m_source ? m_source->id(row) : QString();
}

int PageList::selectable(int from, int step) const
{
    // The start row itself counts. A start outside the rows gives -1 at once, so callers can pass
    // current - 1 or current + 1 unchecked.
    for (int row = from; row >= 0 && row < count(); row += step) {
        if (m_kinds[row] != PageListItem::Header)
            return row;
    }
    return -1;
}

void PageList::setCurrentRow(int row)
{
    m_keyboard = false;
    moveCurrent(row, true);
}

void PageList::moveCurrent(int row, bool scroll)
{
    // Also lets focusInEvent() pass on the -1 it gets when no row can be selected.
    if (row < 0 || row >= count() || m_kinds[row] == PageListItem::Header)
        return;
    const int old = m_current;
    m_current = row;
    m_currentId = m_source->id(row);
    // Scrolling comes before the lookups below, since a row out of view may have no widget to
    // repaint or announce until then.
    if (scroll)
        scrollToRow(row);
    if (QWidget *widget = widgetOf(old))
        widget->update();
    if (QWidget *widget = widgetOf(row))
        widget->update();
    if (old != row)
        Q_EMIT currentChanged(row, m_currentId);
    if (hasFocus())
        announce(row);
}

void PageList::activate(int row)
{
    if (row < 0 || row >= count() || m_kinds[row] == PageListItem::Header)
        return;
    Q_EMIT activated(row, m_source->id(row));
}

void PageList::announce(int row)
{
    // The keyboard focus stays on the list itself, so assistive tools learn of the row through an
    // event on its widget.
    if (PageListRow *widget = rowWidget(row)) {
        QAccessibleEvent event(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void PageList::rowClicked(int row)
{
    // focusInEvent() returns early for the mouse reason. Another reason would make it choose or
    // scroll to a row before the clicked one is set.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    m_keyboard = false;
    moveCurrent(row, false);
    activate(row);
}

void PageList::keyPressEvent(QKeyEvent *event)
{
    const int n = count();
    const int current = m_current;
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        // With no current row both arrows land on the first selectable one: Down gets there
        // unaided, as -1 + 1 is row 0.
        target = current < 0 ? selectable(0, 1) : selectable(current - 1, -1);
        break;
    case Qt::Key_Down:
        target = selectable(current + 1, 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // At least one line, so the key still moves when no part of the list is visible.
        const int page = std::max(ViewportWatch::visibleRect(this).height(), kindHeight(PageListItem::Line));
        const int step = event->key() == Qt::Key_PageUp ? -1 : 1;
        const int top = margins().top();
        const int from = current < 0 ? top : rowRect(current).center().y();
        // Held within the rows: from a centre at 300, Page Up by 400 would reach -100 and stops at
        // top.
        const int y = std::clamp(from + step * page, top, top + contentHeight() - 1);
        const int row = rowAt(y);
        // If the target is a header, the search goes on in the direction of travel and turns back
        // only when nothing is left there.
        target = selectable(row, step);
        if (target < 0)
            target = selectable(row, -step);
        break;
    }
    case Qt::Key_Home:
        target = selectable(0, 1);
        break;
    case Qt::Key_End:
        target = selectable(n - 1, -1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a current row there is nothing to activate, and the key goes on to the base
        // class.
        if (current >= 0) {
            activate(current);
            return;
        }
        break;
    default:
        break;
    }
    // Past the first or last row the key goes on to the scroll area, which
    // brings the rest of the page into view.
    if (target < 0)
        return QWidget::keyPressEvent(event);
    m_keyboard = true;
    moveCurrent(target, true);
}

void PageList::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason)
        return;
    // Other reasons, such as the window becoming active again, still scroll to the current row but
    // do not show the focus on it.
    m_keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (m_current < 0) {
        // The first row on screen, else the first of all.
        const QRect visible = ViewportWatch::visibleRect(this);
        // The top of the visible part may lie outside the rows; a negative result then counts as
        // row 0.
        int row = visible.isEmpty() ? -1 : selectable(std::max(rowAt(visible.top()), 0), 1);
        if (row < 0)
            row = selectable(0, 1);
        moveCurrent(row, true);
    } else {
        moveCurrent(m_current, true);
    }
}

void PageList::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // hasFocus() is false by now, so showsFocus() no longer holds for the row when it repaints.
    if (QWidget *widget = widgetOf(m_current))
        widget->update();
}

bool PageList::event(QEvent *event)
{
    // The look's text size decides the kinds' heights; a list put into
    // another window may have another look.
    switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Move:
        measure();
        break;
    default:
        if (event->type() == Look::changeEvent()) {
            measure();
            // Needed besides measure(), which returns early when the new look leaves every height
            // as it was.
            layoutRows();
        }
        break;
    }
    return RecyclingList::event(event);
}

} // namespace zelmo
