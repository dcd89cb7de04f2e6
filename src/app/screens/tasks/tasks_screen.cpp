/*
 * Builds the task page: a header with the sort menu and the day's summary, a row of filter chips,
 * and one list that gives way to an empty state. Store and settings changes, a chip tap and a
 * finished add flow lead to refresh, which reads the clock once, brings the cached moments up to
 * date, counts the tasks per filter and passes the filtered, sorted sections to the list. The sort
 * order lives in the settings; the filter and the set of fresh tasks live in the page. Chips,
 * counts and menu entries are matched by position, so their order must agree with the
 * enumerations.
 */
#include "screens/tasks/tasks_screen.h"

#include "core/detach.h"
#include "data/data_store.h"
#include "screens/tasks/new_tasks_screen.h"
#include "services/settings_service.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/app_style.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/empty_state.h"
#include "widgets/guide_target.h"
#include "widgets/icons.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/text_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int emptyHeight = 360;
constexpr int listEndRoom = 110;

} // namespace

TasksScreen::TasksScreen(DataStore &data, SettingsService &settings, SoundService &sound, QWidget *parent)
    : Page(parent), m_data(data), m_settings(settings), m_sound(sound), m_clock([] {
          return QDateTime::currentDateTime();
      })
{
    setTitle(QStringLiteral("Tasks"));
    buildHeader();
    buildChips();
    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, listEndRoom);
    m_bodyLayout->setSpacing(0);
    m_list = new TaskList(m_data, m_sound);
    // Goes through m_clock at each call instead of copying it, so a clock given later to setClock
    // reaches the list too.
    m_list->setClock([this] { return m_clock(); });
    m_bodyLayout->addWidget(m_list);
    add(m_body, Gap::Row);

    m_add = new AddButton(QStringLiteral("Add tasks"), QStringLiteral("plus"));
    setAddButton(new GuideTarget(QStringLiteral("taskBar"), m_add));
    new AddButtonScope(this);
    connect(m_add, &QAbstractButton::clicked, this, [this] { detach(addTasks()); });

    // It shows tasks only: a note or file saved leaves it as it is.
    refreshOn(&m_data, &DataStore::tasksChanged);
    // The sort order is read from the settings, so this is how a choice in the sort menu reaches
    // the list.
    refreshOn(&m_settings, &SettingsService::changed);
}

TasksScreen::~TasksScreen() = default;

void TasksScreen::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

void TasksScreen::buildHeader()
{
    m_sort = new QToolButton;
    m_sort->setToolTip(QStringLiteral("Sort tasks"));
    m_sort->setAccessibleName(QStringLiteral("Sort tasks"));
    m_sort->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_sort->setAutoRaise(true);
    m_sort->setFocusPolicy(Qt::StrongFocus);
    m_sort->setIconSize(QSize(16, 16));
    m_menu = new QMenu(m_sort);
    m_menu->setAccessibleName(QStringLiteral("Sort tasks"));
    for (TaskOrder order : TaskOrder::all()) {
        QAction *action = m_menu->addAction(order.label());
        action->setCheckable(true);
        // refreshSort compares this name with the current order's to find the entry to check.
        action->setData(order.name());
        connect(action, &QAction::triggered, this, [this, order] { detach(chooseOrder(order)); });
    }
    m_menu->setProperty(AppStyle::choiceMenu, true);
    // Opened by hand: a tool button's own menu would draw an arrow beside it.
    connect(m_sort, &QToolButton::clicked, this, &TasksScreen::openSortMenu);
    m_sort->installEventFilter(this);
    largeTitle()->setTrailing(m_sort);

    // The day's sentence stands out; the overdue one follows in the
    // subtitle's own style.
    auto *summary = new QWidget;
    auto *line = new QHBoxLayout(summary);
    line->setContentsMargins(0, 0, 0, 0);
    // The sentences' blank.
    line->setSpacing(4);
    m_todayLine = new TextView(QString(), TextRole::BodyLarge, Ink::OnSurface);
    m_todayLine->setSize(16);
    m_todayLine->setWeight(QFont::DemiBold);
    m_todayLine->setMaxLines(1);
    m_overdueLine = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    line->addWidget(m_todayLine, 0, Qt::AlignBaseline);
    line->addWidget(m_overdueLine, 1, Qt::AlignBaseline);
    summary->setAccessibleName(QStringLiteral("Summary"));
    largeTitle()->setSubtitleWidget(summary);
}

void TasksScreen::buildChips()
{
    auto *row = new ChipRow({}, QMargins(16, 8, 16, 8));
    row->setSpacing(8);
    // Chips are added in the order of TaskFilter::all(), and refresh turns a chip's index back
    // into a filter and a count; the order must therefore match the values of TaskFilter::Value.
    for (TaskFilter filter : TaskFilter::all()) {
        auto *chip = new ChoiceChip(filter.name());
        connect(chip, &ChoiceChip::clicked, this, [this, filter] { setFilter(filter); });
        row->addChip(chip);
        m_chips << chip;
    }
    add(row, Gap::Row);
}

TaskOrder TasksScreen::order() const
{
    // An order that was never stored reaches parse as an empty string, so the fallback is decided
    // there.
    return TaskOrder::parse(m_settings.get(SettingKeys::tasksOrder).value_or(QString()));
}

void TasksScreen::setFilter(TaskFilter filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    refresh();
}

bool TasksScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Enter opens the sort menu as Space does.
    if (watched == m_sort && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openSortMenu();
            // Consumes the key, so the button does not handle the same press again.
            return true;
        }
    }
    return Page::eventFilter(watched, event);
}

void TasksScreen::openSortMenu()
{
    // Lines up the menu's right edge with the button's: a 200 px menu under a 90 px button starts
    // 110 px to the left of it.
    const QPoint below = m_sort->mapToGlobal(QPoint(m_sort->width() - m_menu->sizeHint().width(), m_sort->height()));
    m_menu->popup(below);
    // The order's number serves as the index of its entry, so the menu has to be filled in
    // enumeration order. An index out of range gives null and no entry is preselected.
    if (QAction *chosen = m_menu->actions().value(int(order())))
        m_menu->setActiveAction(chosen);
}

QString TasksScreen::summary() const
{
    return m_summary;
}

QCoro::Task<> TasksScreen::chooseOrder(TaskOrder order)
{
    // The page follows the settings' notification, not the choice itself.
    co_await m_settings.set(QStringLiteral("tasks.order"), order.name());
}

// Brings the button's label, icon and font and the menu's check marks in line with the stored
// order and the current look. Since the marks are set from the settings here, a triggered entry's
// own toggling does not decide what stays checked.
void TasksScreen::refreshSort()
{
    const TaskOrder current = order();
    const Look &look = Look::of(this);
    m_sort->setText(current.shortLabel());
    m_sort->setIcon(Icons::icon(QStringLiteral("arrow.up.arrow.down"), look.accent(), 16));
    QFont font = look.font(TextRole::BodyLarge);
    font.setPixelSize(qRound(look.scaled(15)));
    font.setWeight(QFont::DemiBold);
    m_sort->setFont(font);
    QPalette palette = m_sort->palette();
    palette.setColor(QPalette::ButtonText, look.accent());
    m_sort->setPalette(palette);
    for (QAction *action : m_menu->actions()) {
        const bool chosen = action->data().toString() == current.name();
        action->setChecked(chosen);
        action->setToolTip(chosen ? QStringLiteral("Chosen") : QString());
    }
}

// Filters first, then sorts, then splits into named groups if the order and filter call for it.
// refresh updates m_times beforehand; a record missing there would still be read correctly, only
// afresh at each request. No passing task gives an empty list, which refresh takes as the sign to
// show the empty state.
QList<TaskList::Section> TasksScreen::sections(const TaskFilter::Day &day) const
{
    const MomentsOf moments = m_times.reader();
    QList<TaskPtr> passing;
    for (const TaskPtr &task : m_data.tasks()) {
        if (m_filter.passes(*task, moments(*task), day))
            passing << task;
    }
    const TaskOrder current = order();
    const QList<TaskPtr> sorted = sortTasks(passing, current, moments);
    if (sorted.isEmpty())
        return {};
    // Headings appear only when sorting by time under Open or All; other combinations give one
    // section without a name.
    const bool grouped = current == TaskOrder::Time && (m_filter == TaskFilter::Open || m_filter == TaskFilter::All);
    if (!grouped)
        return {TaskList::Section{QString(), sorted}};
    const QStringList names = TaskFilter::buckets();
    QList<TaskList::Section> groups;
    for (const QString &name : names)
        groups << TaskList::Section{name, {}};
    // Walking the sorted list keeps its order within each group. The bucket's name must be one of
    // buckets(), since indexOf gives -1 for an unknown name and that is no valid index.
    for (const TaskPtr &task : sorted)
        groups[names.indexOf(TaskFilter::bucket(*task, moments(*task), day))].tasks << task;
    // Empty groups go only after the filling, because dropping them earlier would shift the
    // indexes taken from names.
    groups.removeIf([](const TaskList::Section &section) { return section.tasks.isEmpty(); });
    return groups;
}

void TasksScreen::refresh()
{
    // Read once, so that the counts, the summary and the sections all agree on the same day even
    // around midnight.
    const QDateTime now = m_clock();
    const TaskFilter::Day day(now);
    // Comes before the counting and the sections, which both read their moments from this cache.
    m_times.update(m_data.tasks());
    const auto counts = TaskFilter::counts(m_data.tasks(), day, m_times.reader());
    m_summary = TaskFilter::todaySentence(counts[TaskFilter::Today]) +
                TaskFilter::overdueSentence(counts[TaskFilter::Overdue]);
    m_todayLine->setText(TaskFilter::todaySentence(counts[TaskFilter::Today]));
    // Trimmed because the layout's spacing already separates the two sentences, while m_summary
    // joins them as they come.
    m_overdueLine->setText(TaskFilter::overdueSentence(counts[TaskFilter::Overdue]).trimmed());
    m_overdueLine->setVisible(!m_overdueLine->text().isEmpty());
    for (int i = 0; i < m_chips.size(); ++i) {
        const TaskFilter filter = TaskFilter::Value(i);
        // A count of 3 puts "3" on the chip and adds " 3" to its spoken name. A count of zero and
        // the All filter leave the chip without a badge.
        const QString badge = filter != TaskFilter::All && counts[i] > 0 ? QString::number(counts[i]) : QString();
        m_chips[i]->setBadge(badge);
        m_chips[i]->setAccessibleName(badge.isEmpty() ? filter.name() : filter.name() + QLatin1Char(' ') + badge);
        m_chips[i]->setSelected(filter == m_filter);
    }
    refreshSort();
    const QList<TaskList::Section> next = sections(day);
    showEmpty(next.isEmpty());
    m_list->setSections(next, m_fresh);
}

// Swaps the list and the empty state. The empty state exists only while it is needed: it is
// created on the first empty result, kept while its title still fits the filter, and deleted once
// tasks show again.
void TasksScreen::showEmpty(bool empty)
{
    m_list->setVisible(!empty);
    if (!empty) {
        delete m_empty;
        m_empty = nullptr;
        return;
    }
    const auto content = emptyContent(m_filter);
    if (!m_empty) {
        m_empty = new EmptyState(content[0], content[1], content[2]);
        m_empty->setFixedHeight(emptyHeight);
        m_bodyLayout->insertWidget(0, m_empty);
        return;
    }
    // The title tells whether the shown state belongs to the current filter. With m_empty cleared,
    // the nested call takes the creating branch above, so it goes no deeper than one level.
    if (m_empty->titleView()->text() != content[1]) {
        delete m_empty;
        m_empty = nullptr;
        showEmpty(true);
    }
}

// Gives the icon, the title and the hint, in that order. Each filter needs a title of its own,
// since showEmpty compares titles to notice a change of filter.
std::array<QString, 3> TasksScreen::emptyContent(TaskFilter filter)
{
    const QString circle = QStringLiteral("checkmark.circle");
    const QString calendar = QStringLiteral("calendar");
    switch (filter) {
    case TaskFilter::Open:
        return {circle, QStringLiteral("Nothing to do"), QStringLiteral("Tap Add tasks and they will show up here.")};
    case TaskFilter::Today:
        return {calendar, QStringLiteral("Nothing due today"),
                QStringLiteral("Enjoy the free time, or tap Add tasks.")};
    case TaskFilter::Upcoming:
        return {calendar, QStringLiteral("Nothing coming up"),
                QStringLiteral("Tasks with a later date will be listed here.")};
    case TaskFilter::Overdue:
        return {QStringLiteral("checkmark.circle.fill"), QStringLiteral("Nothing is overdue"),
                QStringLiteral("You are all caught up.")};
    case TaskFilter::Done:
        return {circle, QStringLiteral("Nothing finished yet"),
                QStringLiteral("Tasks you tick off will be kept here.")};
    case TaskFilter::All:
        break;
    }
    return {circle, QStringLiteral("No tasks yet"), QStringLiteral("Tap Add tasks to write your first ones.")};
}

QCoro::Task<> TasksScreen::addTasks()
{
    // The page may be destroyed while the add screen is open, so the guard is checked before any
    // member is touched after the wait.
    QPointer<TasksScreen> self(this);
    const QStringList ids = co_await showNewTasks(this, m_data, m_settings);
    if (!self || ids.isEmpty())
        co_return;
    // Replaces the set of an earlier round. Later refreshes hand the same set to the list again
    // until the next tasks are added.
    m_fresh = std::make_shared<FreshTasks>(QSet<QString>(ids.begin(), ids.end()));
    const QDateTime now = m_clock();
    for (const TaskPtr &task : m_data.tasks()) {
        // One new task hidden by the current filter is enough to switch to Open: after adding a
        // task for next week under Today, the page would otherwise not show it. The field is set
        // directly, as setFilter would refresh once more before the call below.
        if (ids.contains(task->id) && !m_filter.passes(*task, now)) {
            m_filter = TaskFilter::Open;
            break;
        }
    }
    refresh();
}

} // namespace zelmo
