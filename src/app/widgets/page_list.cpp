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

PageList::PageList(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    measure();
    rebuild();
    m_viewport = new ViewportWatch(this, [this] { layoutRows(); });
}

PageList::~PageList() = default;

void PageList::setSource(PageListSource *source)
{
    m_source = source;
    m_current = -1;
    m_currentId.clear();
    reset();
}

void PageList::setMargin(const QMargins &margin)
{
    m_margin = margin;
    restack(0);
    layoutRows();
}

void PageList::setLeadingSize(int px)
{
    m_leading = std::max(0, px);
    measure();
    layoutRows();
    for (PageListRow *row : std::as_const(m_bound))
        row->update();
}

void PageList::setPainter(int kind, int height, Painter painter)
{
    m_custom.insert(kind, Custom{height, std::move(painter)});
    measure();
    layoutRows();
}

const PageList::Painter *PageList::painter(int kind) const
{
    const auto it = m_custom.constFind(kind);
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
    int kinds = PageListItem::FirstCustom;
    for (auto it = m_custom.cbegin(); it != m_custom.cend(); ++it)
        kinds = std::max(kinds, it.key() + 1);
    std::vector<int> heights(kinds, std::max(m.rowMinHeight, padded + std::max(title, m_leading)));
    heights[PageListItem::Header] = m.groupHeaderTop + line(TextRole::BodySmall) + m.groupHeaderBottom;
    heights[PageListItem::TwoLines] = std::max(m.rowMinHeight, padded + std::max(twoLines, m_leading));
    for (auto it = m_custom.cbegin(); it != m_custom.cend(); ++it) {
        if (it.key() >= 0)
            heights[it.key()] = int(std::ceil(it->height * look.textScale()));
    }
    if (heights == m_heights)
        return;
    m_heights = std::move(heights);
    restack(0);
}

int PageList::kindHeight(int kind) const
{
    if (kind >= 0 && kind < int(m_heights.size()))
        return m_heights[kind];
    return m_heights[PageListItem::Line];
}

void PageList::rebuild()
{
    const int n = m_source ? m_source->count() : 0;
    m_kinds.resize(n);
    for (int row = 0; row < n; ++row)
        m_kinds[row] = m_source->kind(row);
    m_index.clear();
    m_indexed = false;
    restack(0);
}

void PageList::restack(int from)
{
    const int n = count();
    m_tops.resize(n + 1);
    if (from <= 0) {
        from = 0;
        m_tops[0] = 0;
    }
    for (int row = from; row < n; ++row)
        m_tops[row + 1] = m_tops[row] + kindHeight(m_kinds[row]);
    setFixedHeight(m_margin.top() + m_tops[n] + m_margin.bottom());
}

void PageList::reset()
{
    releaseAll();
    rebuild();
    // The current row follows its record, or stays where it was.
    int row = m_currentId.isEmpty() ? -1 : indexOf(m_currentId);
    if (row < 0 && m_current >= 0 && count() > 0) {
        const int near = std::min(m_current, count() - 1);
        row = selectable(near, 1);
        if (row < 0)
            row = selectable(near, -1);
    }
    const int old = m_current;
    const QString oldId = m_currentId;
    m_current = row;
    m_currentId = row >= 0 ? m_source->id(row) : QString();
    layoutRows();
    if (old != m_current || oldId != m_currentId)
        Q_EMIT currentChanged(m_current, m_currentId);
}

void PageList::apply(const ChangeSet &changes)
{
    if (changes.everything || !changes.added.isEmpty() || !changes.removed.isEmpty()) {
        reset();
        return;
    }
    int restackFrom = -1;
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
        if (kind != m_kinds[row]) {
            m_kinds[row] = kind;
            restackFrom = restackFrom < 0 ? row : std::min(restackFrom, row);
        }
        if (PageListRow *widget = m_bound.value(row))
            bind(widget, row);
    }
    if (restackFrom >= 0) {
        // A new kind changes the row's height and its group's ends.
        restack(restackFrom);
        releaseAll();
    }
    layoutRows();
}

int PageList::indexOf(const QString &id) const
{
    if (!m_source)
        return -1;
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
    for (const PageListRow *widget : m_bound) {
        if (widget->id() == id && m_source->id(widget->row()) == id)
            return widget->row();
    }
    return indexOf(id);
}

QRect PageList::rowRect(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QRect(m_margin.left(), m_margin.top() + m_tops[row], width() - m_margin.left() - m_margin.right(),
                 m_tops[row + 1] - m_tops[row]);
}

int PageList::rowAt(int y) const
{
    const int inside = y - m_margin.top();
    if (inside < 0 || count() == 0 || inside >= m_tops.back())
        return -1;
    return int(std::upper_bound(m_tops.begin(), m_tops.end(), inside) - m_tops.begin()) - 1;
}

QList<PageListRow *> PageList::rowWidgets() const
{
    QList<PageListRow *> rows = m_bound.values();
    std::sort(rows.begin(), rows.end(), [](const PageListRow *a, const PageListRow *b) { return a->row() < b->row(); });
    return rows;
}

bool PageList::showsFocus(int row) const
{
    return row >= 0 && row == m_current && m_keyboard && hasFocus();
}

QSize PageList::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), height());
}

void PageList::layoutRows()
{
    const QRect visible = ViewportWatch::visibleRect(this);
    int first = 0;
    int last = -1;
    if (!visible.isEmpty() && count() > 0) {
        const int top = std::max(visible.top() - m_margin.top(), 0);
        const int bottom = std::min(visible.bottom() - m_margin.top(), m_tops.back() - 1);
        if (top <= bottom) {
            first = int(std::upper_bound(m_tops.begin(), m_tops.end(), top) - m_tops.begin()) - 1;
            last = int(std::upper_bound(m_tops.begin(), m_tops.end(), bottom) - m_tops.begin()) - 1;
        }
    }
    for (auto it = m_bound.begin(); it != m_bound.end();) {
        if (it.key() < first || it.key() > last) {
            it.value()->hide();
            it.value()->unbind();
            m_spare.append(it.value());
            it = m_bound.erase(it);
        } else {
            ++it;
        }
    }
    for (int row = first; row <= last; ++row) {
        PageListRow *widget = m_bound.value(row);
        if (!widget) {
            widget = m_spare.isEmpty() ? new PageListRow(this) : m_spare.takeLast();
            bind(widget, row);
            widget->show();
        }
        widget->setGeometry(rowRect(row));
    }
}

void PageList::bind(PageListRow *widget, int row)
{
    const int n = count();
    const bool first = row == 0 || m_kinds[row - 1] == PageListItem::Header;
    const bool last = row == n - 1 || m_kinds[row + 1] == PageListItem::Header;
    widget->bind(row, m_source->id(row), m_kinds[row], m_source->item(row), first, last);
    m_bound.insert(row, widget);
}

void PageList::releaseAll()
{
    for (PageListRow *widget : std::as_const(m_bound)) {
        widget->hide();
        widget->unbind();
        m_spare.append(widget);
    }
    m_bound.clear();
}

int PageList::selectable(int from, int step) const
{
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
    if (row < 0 || row >= count() || m_kinds[row] == PageListItem::Header)
        return;
    const int old = m_current;
    m_current = row;
    m_currentId = m_source->id(row);
    if (scroll)
        ensureVisible(row);
    if (PageListRow *widget = m_bound.value(old))
        widget->update();
    if (PageListRow *widget = m_bound.value(row))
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

void PageList::ensureVisible(int row)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect box = rowRect(row);
        const QPoint top = mapTo(area->widget(), box.topLeft());
        area->ensureVisible(top.x(), top.y() + box.height() / 2, 0, box.height() / 2 + 1);
        layoutRows();
        return;
    }
}

void PageList::announce(int row)
{
    if (PageListRow *widget = m_bound.value(row)) {
        QAccessibleEvent event(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void PageList::rowClicked(int row)
{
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
        target = current < 0 ? selectable(0, 1) : selectable(current - 1, -1);
        break;
    case Qt::Key_Down:
        target = selectable(current + 1, 1);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int page = std::max(ViewportWatch::visibleRect(this).height(), kindHeight(PageListItem::Line));
        const int step = event->key() == Qt::Key_PageUp ? -1 : 1;
        const int from = current < 0 ? m_margin.top() : rowRect(current).center().y();
        const int y = std::clamp(from + step * page, m_margin.top(), m_margin.top() + m_tops.back() - 1);
        const int row = rowAt(y);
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
    m_keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (m_current < 0) {
        // The first row on screen, else the first of all.
        const QRect visible = ViewportWatch::visibleRect(this);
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
    if (PageListRow *widget = m_bound.value(m_current))
        widget->update();
}

void PageList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRows();
}

bool PageList::event(QEvent *event)
{
    if (event->type() == Look::changeEvent()) {
        measure();
        layoutRows();
    } else {
        switch (event->type()) {
        case QEvent::ParentChange:
            m_viewport->rewatch();
            measure();
            layoutRows();
            break;
        case QEvent::Show:
        case QEvent::Move:
            measure();
            layoutRows();
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

} // namespace zelmo
