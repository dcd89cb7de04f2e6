/*
 * Shows one task as a row that is ticked, deleted or opened by click, swipe, wheel or key. The
 * tile stays in place and paints the action's colour, while a child surface with the circle, title
 * and facts slides over it. refresh() copies the record into the child views; the record itself is
 * not edited here, as changes go to the store and come back through setTask(). toggle() and
 * remove() are coroutines that keep the tile busy during a write and emit settled after it, and
 * they reach the tile through a guarded pointer then, as it may be gone.
 */
#include "screens/tasks/task_tile.h"

#include "core/curves.h"
#include "core/detach.h"
#include "core/fmt_due.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "screens/tasks/priority_color.h"
#include "screens/tasks/task_editor.h"
#include "services/sound_service.h"
#include "widgets/accessible.h"
#include "widgets/animation.h"
#include "widgets/card_row.h"
#include "widgets/celebrate.h"
#include "widgets/check_circle.h"
#include "widgets/effect_layer.h"
#include "widgets/focus_ring.h"
#include "widgets/grouped_list.h"
#include "widgets/guarded_write.h"
#include "widgets/haptics.h"
#include "widgets/icon_view.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/party_colors.h"
#include "widgets/party_popper.h"
#include "widgets/tag_text.h"
#include "widgets/text_view.h"
#include "widgets/ui_clock.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelmo {

namespace {

constexpr int circleGap = 2;
constexpr int flagGap = 8;
constexpr int factGap = 10;
constexpr int factLineGap = 2;
constexpr int iconInset = 22;
constexpr int iconSize = 24;
constexpr int wheelIdleMs = 180;
const QColor reopenGray(0xFF8E8E93);

// A share of 0 gives from, 1 gives to; alpha is blended like the colours.
QColor mix(const QColor &from, const QColor &to, qreal share)
{
    const auto blend = [share](qreal a, qreal b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(blend(from.redF(), to.redF())), float(blend(from.greenF(), to.greenF())),
                            float(blend(from.blueF(), to.blueF())), float(blend(from.alphaF(), to.alphaF())));
}

// The end of today in local time, as an exclusive bound. The conversion comes first because the
// date depends on the zone.
QDateTime tomorrowOf(const QDateTime &now)
{
    return localDateTime(now.toLocalTime().date().addDays(1), QTime(0, 0));
}

} // namespace

// The card surface that moves with the swipe: the glow, the focus ring.
class TaskTile::Surface : public QWidget {
public:
    explicit Surface(TaskTile *tile) : QWidget(tile), m_tile(tile) {}

protected:
    // The tile's shape is moved by -x() into the surface's coordinates. With the surface 40 px to
    // the right, painting stops 40 px before its own right edge, where the tile ends.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Within the card's corners wherever the swipe has moved it.
        const QPainterPath shape = GroupedList::shapeFor(this).intersected(
            GroupedList::shapeFor(m_tile).translated(-x(), 0));
        painter.fillPath(shape, m_tile->surfaceColor());
        // After the fill, which would cover it.
        paintDivider(painter);
        if (FocusRing::shows(m_tile)) {
            // Half the stroke lies outside the path, so the ring moves in by half its width and
            // one pixel more.
            const qreal inset = FocusRing::width / 2 + 1;
            QPainterPath ring;
            ring.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 12, 12);
            FocusRing::paint(painter, ring.intersected(shape), m_tile);
        }
    }

private:
    // The card's divider above the row, which the row's surface covers.
    void paintDivider(QPainter &painter) const
    {
        int indent = 0;
        // A row in a TaskList carries a mark with its place. Without one, as in a TaskGroup, the
        // card is looked for among the parents.
        if (const std::optional<CardRow> place = CardRow::of(m_tile)) {
            if (place->first)
                return;
            indent = place->dividerIndent;
        } else {
            GroupedList *list = nullptr;
            for (QWidget *up = m_tile->parentWidget(); up && !list; up = up->parentWidget())
                list = qobject_cast<GroupedList *>(up);
            if (!list)
                return;
            const QList<QWidget *> rows = list->rows();
            // The first visible row, not the first of all: below hidden rows the top one would
            // otherwise get a divider.
            const auto first = std::find_if(rows.cbegin(), rows.cend(), [](QWidget *row) { return !row->isHidden(); });
            if (first == rows.cend() || *first == m_tile)
                return;
            indent = list->dividerIndent();
        }
        const Look &look = Look::of(this);
        // The indent is on the side where reading starts. A row 400 px wide with an indent of 52
        // has its line from 52 to 400, or from 0 to 348 when mirrored.
        const qreal x = layoutDirection() == Qt::RightToLeft ? 0 : indent;
        painter.fillRect(QRectF(x, 0, width() - indent, look.theme().metrics.dividerThickness), look.ios().separator);
    }

    TaskTile *m_tile;
};

// The facts as one line that wraps: items 10 px apart, lines 2 px apart,
// each item centred on its line. The items' sizes and the height at the
// last width are worked out once per change of the items or the look.
class TaskTile::Facts : public QWidget {
public:
    using QWidget::QWidget;

    // Takes children of this widget to lay out. The list holds bare pointers, so it has to be set
    // again when one of them is deleted.
    void setItems(QList<QWidget *> items)
    {
        m_items = std::move(items);
        for (QWidget *item : std::as_const(m_items))
            item->show();
        // The cache goes before updateGeometry(), so that no size of the old items is reported.
        // place() is called directly because new items that leave the size as it was bring no
        // resize.
        forget();
        updateGeometry();
        place();
    }
    bool isEmpty() const { return m_items.isEmpty(); }

    QSize sizeHint() const override
    {
        int width = 0;
        // The gap is added only between items: widths of 30, 40 and 20 give 30 + 10 + 40 + 10 + 20
        // = 110.
        for (const QSize &size : sizes())
            width += size.width() + (width ? factGap : 0);
        return QSize(width, heightForWidth(std::max(width, 1)));
    }
    // No minimum width, so a narrow row wraps its facts instead of forcing the card wider.
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(std::max(width(), 1))); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // One width is remembered, since layouts ask for the same one repeatedly; forget() sets it
        // to -1 to force a new pass.
        if (width != m_heightAt) {
            m_height = layoutAt(width, false);
            m_heightAt = width;
        }
        return m_height;
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    bool event(QEvent *event) override
    {
        // An item that changed its size asks its parent to lay out again.
        if (event->type() == QEvent::LayoutRequest || event->type() == Look::changeEvent())
            forget();
        return QWidget::event(event);
    }

private:
    void place() { layoutAt(width(), true); }
    void forget()
    {
        m_sizes.reset();
        m_heightAt = -1;
    }

    const QList<QSize> &sizes() const
    {
        if (!m_sizes) {
            QList<QSize> sizes;
            sizes.reserve(m_items.size());
            for (QWidget *item : m_items)
                sizes.append(item->sizeHint());
            m_sizes = std::move(sizes);
        }
        return *m_sizes;
    }

    // Lays the items out at a width (moving them when asked) and returns
    // the height they take.
    int layoutAt(int width, bool move) const
    {
        const QList<QSize> &size = sizes();
        int top = 0;
        int index = 0;
        while (index < size.size()) {
            int end = index;
            int used = 0;
            int tallest = 0;
            while (end < size.size()) {
                // At a width of 100, items of 40, 45 and 30 break after the second: 40 + 10 + 45 =
                // 95 fits, 95 + 10 + 30 = 135 does not. With items 16 high that makes 16 + 2 + 16
                // = 34.
                const int needed = used + (end > index ? factGap : 0) + size[end].width();
                // The first item of a line is taken even if it is too wide, or the loop would not
                // advance; placeLine() cuts it to the width.
                if (end > index && needed > width)
                    break;
                used = needed;
                tallest = std::max(tallest, size[end].height());
                ++end;
            }
            if (move)
                placeLine(index, end, top, tallest, width);
            top += tallest + (end < size.size() ? factLineGap : 0);
            index = end;
        }
        return top;
    }

    void placeLine(int from, int to, int top, int height, int width) const
    {
        const bool mirrored = layoutDirection() == Qt::RightToLeft;
        int x = 0;
        for (int i = from; i < to; ++i) {
            const QSize size = sizes()[i];
            const int w = std::min(size.width(), width);
            // Mirrored, x counts from the right edge, so the first item still comes first in
            // reading order.
            const int left = mirrored ? width - x - w : x;
            m_items[i]->setGeometry(left, top + (height - size.height()) / 2, w, size.height());
            x += w + factGap;
        }
    }

    QList<QWidget *> m_items;
    mutable std::optional<QList<QSize>> m_sizes;
    mutable int m_heightAt = -1;
    mutable int m_height = 0;
};

// The title, struck through in another colour once the task is done.
class TaskTile::Title : public TextView {
public:
    explicit Title(QWidget *parent) : TextView({}, TextRole::BodyLarge, Ink::OnSurface, parent) { setMaxLines(2); }

    void setStruck(bool on)
    {
        m_struck = on;
        update();
    }
    bool isStruck() const { return m_struck; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // The text is painted first and the strokes go over it.
        TextView::paintEvent(event);
        if (!m_struck)
            return;
        const qreal spacing = lineSpacing();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Look::of(this).ios().tertiaryLabel, 1.2));
        const QStringList lines = linesFor(width());
        const bool right = alignment() & Qt::AlignRight;
        for (int i = 0; i < lines.size(); ++i) {
            // As long as the line's text rather than the widget, and starting on the side the text
            // is aligned to.
            const qreal w = std::min<qreal>(lineAdvance(lines[i]), width());
            // Through the middle of each line: a spacing of 24 puts the strokes at 12.5 and 36.5.
            const qreal y = i * spacing + spacing / 2 + 0.5;
            const qreal x = right ? width() - w : 0;
            painter.drawLine(QPointF(x, y), QPointF(x + w, y));
        }
    }

private:
    Qt::Alignment alignment() const { return layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft; }

    bool m_struck = false;
};

TaskTile::TaskTile(DataStore &data, SoundService &sound, TaskPtr task, FreshTasksPtr fresh, QWidget *parent)
    : QWidget(parent),
      m_data(data),
      m_sound(sound),
      m_task(std::move(task)),
      m_fresh(std::move(fresh)),
      m_surface(new Surface(this)),
      m_spring(new Animation(this, Curves::easeOutCubic())),
      m_glow(new Animation(this)),
      m_now(data.clock().now())
{
    setFocusPolicy(Qt::StrongFocus);
    Accessible::setKind(this, Accessible::Kind::ListItem);
    // The height follows the width (a title may wrap); a fixed policy would
    // hold the row at the height of one line.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The task must not be null: it is read here and throughout without a check.
    setObjectName(QStringLiteral("task-") + m_task->id);
    // At 1 surfaceColor() gives the plain card; a glow runs from 0 back to this state.
    m_glow->jumpTo(1.0);
    connect(m_glow, &Animation::valueChanged, m_surface, qOverload<>(&QWidget::update));
    connect(m_spring, &Animation::valueChanged, this, &TaskTile::setOffset);
    // build() makes the views that refresh() writes into, so it has to come first.
    build();
    refresh();
}

TaskTile::~TaskTile() = default;

void TaskTile::build()
{
    auto *row = new QHBoxLayout(m_surface);
    row->setContentsMargins(6, 6, 16, 6);
    row->setSpacing(0);
    m_check = new CheckCircle(m_surface);
    m_check->setDiameter(26);
    // The row is the tab stop; Space on it ticks, as the circle would.
    m_check->setFocusPolicy(Qt::NoFocus);
    // The circle goes along as the place where a celebration starts.
    connect(m_check, &CheckCircle::valueRequested, this, [this] { detach(toggle(m_check)); });
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    row->addSpacing(circleGap);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(3);
    // A title alone sits centred beside the circle.
    column->addStretch(1);
    m_title = new Title(m_surface);
    column->addWidget(m_title);
    m_facts = new Facts(m_surface);
    column->addWidget(m_facts);
    column->addStretch(1);
    row->addLayout(column, 1);

    // These four are made once and reused for every task, with refreshFacts() choosing which to
    // show. Tags differ in number and are made anew.
    m_due = new TextView({}, TextRole::BodySmall, Ink::SecondaryLabel, m_facts);
    m_due->setMaxLines(1);
    m_bell = new IconView(QStringLiteral("bell"), 13, Ink::SecondaryLabel, m_facts);
    m_bell->setAccessibleName(QStringLiteral("Reminder on"));
    m_repeat = new IconView(QStringLiteral("repeat"), 13, Ink::SecondaryLabel, m_facts);
    m_repeat->setAccessibleName(QStringLiteral("Repeats"));
    m_progress = new TextView({}, TextRole::BodySmall, Ink::SecondaryLabel, m_facts);
    m_progress->setMaxLines(1);
    m_progress->setTabularFigures(true);

    m_flag = new IconView(QStringLiteral("flag.fill"), 16, Ink::Red, m_surface);
    m_flag->setAccessibleName({});
    // The gap comes and goes with the flag.
    m_flagGap = new QSpacerItem(flagGap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addSpacerItem(m_flagGap);
    row->addWidget(m_flag, 0, Qt::AlignVCenter);
}

void TaskTile::setTask(TaskPtr task)
{
    setTask(std::move(task), m_data.clock().now());
}

void TaskTile::setTask(TaskPtr task, const QDateTime &now)
{
    // Ignoring null keeps m_task valid for all other methods.
    if (!task)
        return;
    // Read before m_task is replaced. Only another task may glow, not a new record of the same
    // one.
    const bool other = task->id != m_task->id;
    m_task = std::move(task);
    // Set before refresh(), which works out the due text and the overdue colour from it.
    m_now = now;
    setObjectName(QStringLiteral("task-") + m_task->id);
    refresh();
    // A tile not yet shown gets its glow from showEvent() instead.
    if (other && m_shown)
        startGlow();
}

void TaskTile::refresh()
{
    const Task &task = *m_task;
    const Look &look = Look::of(this);
    const std::optional<QColor> tint = priorityColor(look.ios(), task.priority);
    m_check->setValue(task.done);
    m_check->setTint(tint);
    m_check->setLabel(checkLabel(task));
    m_title->setText(task.title);
    m_title->setAlignment(layoutDirection() == Qt::RightToLeft ? Qt::AlignRight | Qt::AlignTop
                                                               : Qt::AlignLeft | Qt::AlignTop);
    m_title->setInk(task.done ? Ink::SecondaryLabel : Ink::OnSurface);
    m_title->setStruck(task.done);
    const bool flagged = !task.done && task.priority == Task::High;
    // A layout does not notice that a spacer changed its size, so it has to be invalidated. Doing
    // so only on a real change spares a new layout at each refresh.
    if (const int gap = flagged ? flagGap : 0; m_flagGap->sizeHint().width() != gap) {
        m_flagGap->changeSize(gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_surface->layout()->invalidate();
    }
    m_flag->setVisible(flagged);
    if (tint)
        m_flag->setColor(*tint);
    refreshFacts();
    setAccessibleName(task.title);
    Accessible::setChecked(this, task.done);
    updateGeometry();
    m_surface->update();
}

// Collects the views to show and, in the same order, the words for a screen reader. The due text
// is left out of m_spokenFacts because it changes with the clock; describe() puts it in front.
void TaskTile::refreshFacts()
{
    const Task &task = *m_task;
    QList<QWidget *> items;
    m_spokenFacts.clear();
    if (task.due) {
        showDue();
        items.append(m_due);
    }
    if (task.remind) {
        items.append(m_bell);
        m_spokenFacts.append(m_bell->accessibleName());
    }
    if (task.repeat != QLatin1String("none") && !task.repeat.isEmpty()) {
        items.append(m_repeat);
        m_spokenFacts.append(m_repeat->accessibleName());
    }
    if (!task.checklist.isEmpty()) {
        const auto done = std::count_if(task.checklist.cbegin(), task.checklist.cend(),
                                        [](const ChecklistItem &item) { return item.done; });
        // Two of five items done read "2/5".
        m_progress->setText(QStringLiteral("%1/%2").arg(done).arg(task.checklist.size()));
        items.append(m_progress);
        m_spokenFacts.append(m_progress->text());
    }
    // m_facts still points to these views, so setItems() has to follow within this call, before
    // anything is measured or placed again.
    qDeleteAll(m_tags);
    m_tags.clear();
    for (const QString &tag : task.tags) {
        auto *view = new TagText(tag, m_facts);
        m_tags.append(view);
        items.append(view);
        m_spokenFacts.append(view->text());
    }
    // setItems() shows what it is given but hides nothing, so views left from the previous task
    // are hidden here.
    for (QWidget *view : {static_cast<QWidget *>(m_due), static_cast<QWidget *>(m_bell),
                          static_cast<QWidget *>(m_repeat), static_cast<QWidget *>(m_progress)})
        view->setVisible(items.contains(view));
    m_facts->setItems(items);
    m_facts->setVisible(!items.isEmpty());
    describe();
}

// Needs a due date on the task. Returns whether anything changed, so that showAt() can leave the
// spoken description alone when the clock moves and the text does not.
bool TaskTile::showDue()
{
    const Task &task = *m_task;
    const QString text = fmtDue(*task.due, m_now);
    const bool overdue = !task.done && *task.due < m_now;
    // Both are compared: a task can become overdue while its text stays the same, and then only
    // the colour changes.
    if (text == m_due->text() && overdue == m_overdue)
        return false;
    m_due->setText(text);
    m_due->setInk(overdue ? Ink::Red : Ink::SecondaryLabel);
    m_overdue = overdue;
    return true;
}

void TaskTile::describe()
{
    setAccessibleDescription(
        (m_task->due ? QStringList{m_due->text()} + m_spokenFacts : m_spokenFacts).join(QStringLiteral(", ")));
}

// Of all that a row shows, only the due text and its colour depend on the time, so this does
// without a full refresh().
void TaskTile::showAt(const QDateTime &now)
{
    m_now = now;
    if (m_task->due && showDue())
        describe();
}

// The day is won in two ways: the ticked task was due by today and no open one is left before
// tomorrow, or no open task is left at all. Ticking today's last task wins though others wait for
// tomorrow; ticking one for next week does not while any is open. The list has to be the one after
// the write, or the ticked task itself would still count as open.
bool TaskTile::dayWon(const QList<TaskPtr> &tasks, bool wasDueByToday, const QDateTime &tomorrow)
{
    const auto open = [](const TaskPtr &task) { return !task->done; };
    const auto openByToday = [&tomorrow](const TaskPtr &task) {
        return !task->done && task->due && *task->due < tomorrow;
    };
    if (wasDueByToday && std::none_of(tasks.cbegin(), tasks.cend(), openByToday))
        return true;
    return std::none_of(tasks.cbegin(), tasks.cend(), open);
}

QString TaskTile::checkLabel(const Task &task)
{
    // Named by the task: a listener tells one row's circle from the next.
    if (task.done)
        return QStringLiteral("Mark '%1' not done").arg(task.title);
    if (!priorityToken(task.priority))
        return QStringLiteral("Mark '%1' done").arg(task.title);
    // Both texts go in with one call, so a title that itself contains "%2" is left as it is.
    return QStringLiteral("Mark '%1' done, %2 priority").arg(task.title, Task::priorityLabel(task.priority));
}

QCoro::Task<> TaskTile::toggle(QWidget *context)
{
    if (isBusy())
        co_return;
    QPointer<TaskTile> self(this);
    // Everything the reward needs is taken now: the row may be rebuilt or
    // gone once the write is through.
    QPointer<QWidget> origin(context ? context : this);
    QPointer<QWidget> window(this->window());
    QPointer<EffectLayer> layer(EffectLayer::of(this));
    DataStore &data = m_data;
    SoundService *sound = &m_sound;
    const int level = Look::of(this).motion().level();
    const QList<QColor> colors = partyColors(this);
    // A copy of its own: setTask() may replace m_task while the write runs, and ticking has to
    // mean the state before it.
    const TaskPtr task = m_task;
    const bool ticking = !task->done;
    // Taken before the write, so a write that runs past midnight is still judged by the day of the
    // tick.
    const QDateTime tomorrow = tomorrowOf(data.clock().now());
    const bool dueByToday = task->due && *task->due < tomorrow;
    if (Haptics *haptics = Haptics::of(this); ticking && haptics)
        haptics->done();
    // Set before the first suspension, so a second press of Space during the write finds the tile
    // busy and does nothing.
    m_toggling = true;
    std::exception_ptr failure;
    try {
        co_await data.toggleDone(task);
    } catch (...) {
        // Held back until the tile is released below; thrown straight on, it would leave the tile
        // busy for good.
        failure = std::current_exception();
    }
    if (self) {
        self->m_toggling = false;
        Q_EMIT self->settled();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Opening a task again earns no reward.
    if (!ticking)
        co_return;
    // The store's list as published after the write.
    if (!dayWon(data.tasks(), dueByToday, tomorrow)) {
        if (origin)
            celebrate(origin, {.big = false, .buzz = false});
        co_return;
    }
    if (Haptics *haptics = window ? Haptics::of(window) : nullptr)
        haptics->win();
    // At a low motion level, or without a layer to draw on, only the sound is played. Otherwise
    // the popper is handed the sound to play.
    if (level < 2 || !layer) {
        sound->play(Sfx::AllDone);
        co_return;
    }
    showPartyPopper(layer, level > 2, colors, [sound] { sound->play(Sfx::AllDone); });
}

QCoro::Task<> TaskTile::remove()
{
    if (isBusy())
        co_return;
    QPointer<TaskTile> self(this);
    // Follows the rule of toggle(): the flag is set before the write starts and cleared together
    // with settled, if the tile still exists.
    m_deleting = true;
    WriteTexts texts{LogTag(), QStringLiteral("The task could not be deleted"), QStringLiteral("Task deleted")};
    co_await guardedDelete(this, m_data.deleteTask(m_task), std::move(texts));
    if (self) {
        self->m_deleting = false;
        Q_EMIT self->settled();
    }
}

void TaskTile::openEditor()
{
    detach(showTaskEditor(this, m_data, m_task));
}

TextView *TaskTile::titleView() const
{
    return m_title;
}

bool TaskTile::isTitleStruck() const
{
    return m_title->isStruck();
}

int TaskTile::offset() const
{
    return int(std::lround(m_offset));
}

qreal TaskTile::glow() const
{
    return m_glow->value();
}

QColor TaskTile::surfaceColor() const
{
    const Look &look = Look::of(this);
    const QColor card = look.ios().card;
    const qreal t = std::clamp<qreal>(m_glow->value(), 0, 1);
    if (t >= 1)
        return card;
    // A glow starts with 28 percent of the accent in the card colour. Squaring t makes it fade
    // slowly at first: halfway through, a quarter of the tint is gone.
    const QColor bright = mix(card, look.accent(), 0.28);
    return mix(bright, card, t * t);
}

QSize TaskTile::sizeHint() const
{
    return m_surface->sizeHint();
}

QSize TaskTile::minimumSizeHint() const
{
    return QSize(0, heightForWidth(std::max(width(), 1)));
}

int TaskTile::heightForWidth(int width) const
{
    // The tile has no layout of its own; the surface's layout determines its size.
    return m_surface->heightForWidth(width);
}

bool TaskTile::event(QEvent *event)
{
    // The direction counts too, because refresh() sets the title's alignment from it.
    if (event->type() == Look::changeEvent() || event->type() == QEvent::LayoutDirectionChange)
        refresh();
    return QWidget::event(event);
}

void TaskTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout sizes the surface, so it gets the new size here, with the offset clamped to the
    // new width.
    setOffset(m_offset);
}

void TaskTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Later shows of the same task start no glow; another task gets its chance through setTask().
    m_shown = true;
    startGlow();
}

void TaskTile::startGlow()
{
    if (!m_fresh || !m_fresh->take(m_task->id))
        return;
    // With motion off the colour stays plain, but the row is still scrolled to.
    if (!Look::of(this).motion().isOff())
        m_glow->start(0.0, 1.0, glowMs);
    // After the frame in which the row is laid out: its place is known then.
    if (m_fresh->claimScroll())
        QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, &TaskTile::scrollIntoView); });
}

void TaskTile::scrollIntoView()
{
    TaskTile *self = this;
    QWidget *top = self->window();
    const int rowTop = self->mapTo(top, QPoint(0, 0)).y();
    // A row well inside the window stays put. In a window 800 px high, one from 300 to 356 does;
    // one from 600 to 656 ends below 630 and is scrolled.
    if (rowTop > 100 && rowTop + self->height() < top->height() - 170)
        return;
    QScrollArea *area = nullptr;
    for (QWidget *up = self->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    if (!area || !area->widget())
        return;
    QScrollBar *bar = area->verticalScrollBar();
    const int inContent = self->mapTo(area->widget(), QPoint(0, 0)).y();
    // Puts the row's top 40 percent down the viewport: at 1000 in the content with 500 px visible
    // the bar goes to 800, within its range.
    const int target = std::clamp(int(std::lround(inContent - 0.4 * area->viewport()->height())), bar->minimum(),
                                  bar->maximum());
    // Owned by the scroll area, so the scroll runs to its end even if this tile is deleted
    // meanwhile.
    auto *run = new Animation(area, Curves::easeOut());
    QPointer<QScrollBar> scrolled(bar);
    connect(run, &Animation::valueChanged, bar, [scrolled](qreal value) {
        if (scrolled)
            scrolled->setValue(int(std::lround(value)));
    });
    connect(run, &Animation::finished, run, &QObject::deleteLater);
    run->start(bar->value(), target, Look::of(self).motion().ms(scrollMs));
    // If start() left nothing running, the bar is set to its target here, and the animation is
    // disposed of.
    if (!run->isRunning()) {
        bar->setValue(target);
        run->deleteLater();
    }
}

void TaskTile::setOffset(qreal offset)
{
    // At most one row width to either side. The tile is repainted as well, since moving the
    // surface uncovers or covers the colour behind it.
    m_offset = std::clamp<qreal>(offset, -width(), width());
    m_surface->setGeometry(int(std::lround(m_offset)), 0, width(), height());
    update();
}

// Positive towards the end of the reading direction, so swiping that way ticks in both layouts.
qreal TaskTile::logicalOffset() const
{
    return layoutDirection() == Qt::RightToLeft ? -m_offset : m_offset;
}

// Where the pointer lets go: past a threshold the action runs (unless one
// is still being written), and the row springs back either way.
void TaskTile::release()
{
    // 120 px on a row of 400 is 0.3. A row without a width counts as not swiped.
    const qreal share = width() > 0 ? logicalOffset() / width() : 0;
    if (!isBusy()) {
        if (share > tickShare)
            detach(toggle(this));
        else if (share < -deleteShare)
            detach(remove());
    }
    m_spring->start(m_offset, 0, Look::of(this).motion().ms(springMs));
}

void TaskTile::paintEvent(QPaintEvent *)
{
    // At rest the surface covers the whole tile.
    if (m_offset == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBehind(painter);
}

void TaskTile::paintBehind(QPainter &painter)
{
    const Look &look = Look::of(this);
    const bool towardEnd = logicalOffset() > 0;
    QColor colour = look.ios().red;
    QString icon = QStringLiteral("trash");
    if (towardEnd) {
        colour = m_task->done ? reopenGray : look.ios().green;
        icon = m_task->done ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("checkmark");
    }
    // Only where the row has moved away, so nothing shows at its corners.
    QPainterPath exposed;
    // One pixel reaches under the surface, so rounding leaves no seam. On a row of 400 an offset
    // of 40 fills 0 to 41, and one of -40 fills 359 to 400.
    if (m_offset > 0)
        exposed.addRect(QRectF(0, 0, m_offset + 1, height()));
    else
        exposed.addRect(QRectF(width() + m_offset - 1, 0, 1 - m_offset, height()));
    painter.fillPath(GroupedList::shapeFor(this).intersected(exposed), colour);
    // The icon sits at the edge the row has left.
    const qreal size = towardEnd ? iconSize : 22;
    // Uses m_offset and not the logical offset: what matters is which edge is bare on screen.
    const qreal x = m_offset > 0 ? iconInset : width() - iconInset - size;
    Icons::paint(painter, icon, QRectF(x, (height() - size) / 2.0, size, size), Qt::white);
}

void TaskTile::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A running spring would pull against the pointer.
    m_spring->stop();
    m_pressed = true;
    m_dragging = false;
    // Where the press would have been with the row at rest, so a row caught while springing back
    // does not jump. Pressed at 200 with an offset of 30 this is 170, and moving to 210 gives an
    // offset of 40.
    m_pressX = event->position().x() - m_offset;
}

void TaskTile::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return QWidget::mouseMoveEvent(event);
    const qreal dx = event->position().x() - m_pressX;
    // Small movements count as a click, but only from rest; a row caught on its way back follows
    // at once.
    if (!m_dragging && std::abs(dx - m_offset) < dragStart && m_offset == 0)
        return;
    m_dragging = true;
    setOffset(dx);
}

void TaskTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        // A drag never opens the editor, however short its way was in the end. A click does if it
        // ends inside the row.
        release();
    } else if (rect().contains(event->position().toPoint())) {
        openEditor();
    }
}

// A touchpad's sideways scroll swipes the row as a drag does; an up or down
// scroll is the list's.
void TaskTile::wheelEvent(QWheelEvent *event)
{
    QPointF delta = event->pixelDelta();
    // A plain wheel reports eighths of a degree: a notch of 120 becomes 15 px.
    if (delta.isNull())
        delta = QPointF(event->angleDelta()) / 8.0;
    const bool sideways = std::abs(delta.x()) > std::abs(delta.y());
    // The direction is judged only at the start: once a swipe runs, a slanted movement stays with
    // it. Momentum starts none. Ignoring the event passes it on to the list.
    if (!m_wheeling && (!sideways || event->phase() == Qt::ScrollMomentum))
        return event->ignore();
    event->accept();
    // Momentum during a swipe is swallowed, neither moving the row nor scrolling the list.
    if (event->phase() == Qt::ScrollMomentum)
        return;
    if (event->phase() == Qt::ScrollEnd) {
        // The pending pause is dropped, so that release() does not run a second time after this.
        m_wheelEnd.reset();
        if (m_wheeling) {
            m_wheeling = false;
            release();
        }
        return;
    }
    if (!m_wheeling) {
        m_spring->stop();
        m_wheeling = true;
    }
    // The row moves as content in a scroll area would.
    setOffset(m_offset + delta.x());
    // Without phases the end of the scroll is a pause.
    if (event->phase() == Qt::NoScrollPhase) {
        // Each event without a phase sets a new wait, so that the release follows the last of
        // them.
        m_wheelEnd = Look::of(this).clock().after(wheelIdleMs, this, [this] {
            m_wheeling = false;
            release();
        });
    }
}

void TaskTile::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries the keypad modifier and must still work.
    if (event->modifiers() & ~Qt::KeypadModifier)
        return QWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Space:
        // A held key acts once; its repeats are consumed without effect, here and for the keys
        // below.
        if (!event->isAutoRepeat())
            detach(toggle(m_check));
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            openEditor();
        return;
    case Qt::Key_Delete:
        if (!event->isAutoRepeat())
            detach(remove());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void TaskTile::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus ring is painted by the surface, which the tile's own focus change does not
    // repaint.
    m_surface->update();
}

void TaskTile::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_surface->update();
}

} // namespace zelmo
