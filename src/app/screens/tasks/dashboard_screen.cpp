/*
 * Builds the Today page and keeps it in step with five stores. A change in one of them runs
 * refresh(), which sorts the tasks into lists, fills the top and then the sections; widgets are
 * built once and later only filled, shown or hidden. On the first pass the lists follow one event
 * loop turn after the top. Cards are replaced only when their content differs, and the keyboard
 * focus is carried over to the new rows. A timer armed by every refresh notices a new day.
 */
#include "screens/tasks/dashboard_screen.h"

#include "core/detach.h"
#include "core/fmt_size.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/cloud_sync.h"
#include "screens/files/file_icon.h"
#include "screens/files/open_vault_file.h"
#include "screens/google/sync_status_line.h"
#include "screens/home/navigation.h"
#include "screens/notes/note_card.h"
#include "screens/settings/update_card.h"
#include "screens/tasks/day_progress_card.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/task_tile.h"
#include "screens/tasks/today_progress.h"
#include "screens/tasks/weekly_recap_card.h"
#include "services/settings_service.h"
#include "widgets/grouped_list.h"
#include "widgets/icon_view.h"
#include "widgets/large_title.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/reveal.h"
#include "widgets/section_header.h"
#include "widgets/stat_tile.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"
#include "widgets/ui_clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace zelmo {

namespace {

// The height of one note card; the scroll area around the strip is 16 px taller.
constexpr int noteStripHeight = 150;
constexpr int noteWidth = 210;
constexpr int sectionAbove = 24;
constexpr int sectionBelow = 8;

bool earlierDue(const TaskPtr &a, const TaskPtr &b)
{
    // Both tasks must have a due. taskLists() leaves undated tasks out before it sorts.
    return *a->due < *b->due;
}

} // namespace

DashboardScreen::DashboardScreen(DataStore &data, HabitStore &habits, MoneyStore &money, JournalStore &journal,
                                 SettingsService &settings, SoundService &sound, Navigation &navigation,
                                 QWidget *parent)
    : Page(parent),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_journal(journal),
      m_settings(settings),
      m_sound(sound),
      m_navigation(navigation),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    // The page's name; the greeting is its large title, under the date.
    setTitle(QStringLiteral("Today"));
    largeTitle()->hide();
    setAccessibleName(QStringLiteral("Today"));
    // Wheel events over the content arrive at the scroll area's viewport, not at the page, so the
    // filter sits there.
    scrollArea()->viewport()->installEventFilter(this);
    refreshOn(&m_settings, &SettingsService::changed);
    refreshOn(&m_data, &DataStore::changed);
    refreshOn(&m_habits, &HabitStore::changed);
    refreshOn(&m_money, &MoneyStore::changed);
    refreshOn(&m_journal, &JournalStore::changed);
}

DashboardScreen::~DashboardScreen() = default;

void DashboardScreen::setUpdateCheck(ComputerUpdate *update, DesktopService *desktop)
{
    // Has to be set before the first refresh: buildTop() runs once and adds the update card only
    // if it finds a checker then.
    m_update = update;
    m_desktop = desktop;
}

void DashboardScreen::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // The recap card and the task cards got the clock when they were made, so each needs the new
    // one before the refresh.
    if (m_recapCard)
        m_recapCard->setClock(m_clock);
    for (const TaskSection &section : m_tasks) {
        if (section.group)
            section.group->setClock(m_clock);
    }
    refresh();
}

DashboardScreen::TaskLists DashboardScreen::taskLists(const QList<TaskPtr> &tasks, const QDateTime &now)
{
    // Today runs from this midnight up to, but not including, the next. At 14:00 an open task due
    // at 09:00 counts in dueToday and is listed as overdue, a done one counts in dueToday and
    // doneToday but is in no list, one due at 18:00 is listed under today, and one due at 00:00
    // tomorrow is coming.
    const QDateTime midnight = localDateTime(now.date(), QTime(0, 0));
    const QDateTime next = localDateTime(now.date().addDays(1), QTime(0, 0));
    TaskLists lists;
    for (const TaskPtr &task : tasks) {
        if (!task->due)
            continue;
        const QDateTime &due = *task->due;
        if (due >= midnight && due < next) {
            ++lists.dueToday;
            lists.doneToday += task->done ? 1 : 0;
        }
        if (task->done)
            continue;
        // A task due at exactly this moment is not overdue yet.
        if (due < now)
            lists.overdue << task;
        else if (due < next)
            lists.today << task;
        else
            lists.coming << task;
    }
    // Tasks with equal dues keep the order of the store.
    for (QList<TaskPtr> *list : {&lists.overdue, &lists.today, &lists.coming})
        std::stable_sort(list->begin(), list->end(), earlierDue);
    return lists;
}

std::pair<QString, QString> DashboardScreen::summary(const TaskLists &lists)
{
    QString day;
    // With nothing due today, an overdue task comes from an earlier day, hence "else".
    if (lists.dueToday == 0)
        day = lists.overdue.isEmpty() ? QStringLiteral("Nothing is due today.")
                                      : QStringLiteral("Nothing else is due today.");
    else if (lists.doneToday == lists.dueToday)
        day = QStringLiteral("All done for today.");
    else
        day = QStringLiteral("%1 of %2 done.").arg(lists.doneToday).arg(lists.dueToday);
    // Starts with a space so that both halves join into one sentence line: with 2 of 5 done and
    // one late task the whole reads "2 of 5 done. Pay rent is overdue." showTop() trims it where
    // the half stands alone.
    QString late;
    if (lists.overdue.size() == 1)
        late = QStringLiteral(" %1 is overdue.").arg(lists.overdue.first()->title);
    else if (lists.overdue.size() > 1)
        late = QStringLiteral(" %1 tasks are overdue.").arg(lists.overdue.size());
    return {day, late};
}

QString DashboardScreen::emptyTodayLine(const TaskLists &lists)
{
    // "Done" only when every task due today is done: one of them may be
    // open and overdue by now.
    if (lists.dueToday > 0 && lists.doneToday == lists.dueToday)
        return QStringLiteral("Everything for today is done.");
    return QStringLiteral("Nothing is planned for the rest of today.");
}

DashboardScreen::Streak DashboardScreen::streak() const
{
    Streak out;
    for (const HabitPtr &habit : m_habits.active()) {
        const HabitStats stats = m_habits.statsFor(*habit);
        // The tile shows its number in days, so streaks counted in other units are passed over.
        if (stats.streakUnit != QLatin1String("days"))
            continue;
        // The two maxima are taken apart and may come from different habits: one at 3 with a best
        // of 10 and one at 5 with a best of 5 give 5 and 10.
        out.current = std::max(out.current, stats.currentStreak);
        out.best = std::max(out.best, stats.bestStreak);
    }
    return out;
}

QString DashboardScreen::streakCaption(const Streak &streak) const
{
    // The first case that fits wins. With a streak of 5 and a best of 10, one habit still open
    // today gives "Keep it going today"; once all are done, or none is due, it gives "Best 10
    // days".
    if (streak.current == 0)
        return QStringLiteral("Finish a habit to start one");
    const qsizetype due = m_habits.dueToday().size();
    if (due > 0 && m_habits.doneTodayCount() < due)
        return QStringLiteral("Keep it going today");
    if (streak.current < streak.best)
        return QStringLiteral("Best %1 days").arg(streak.best);
    return QStringLiteral("Your best so far");
}

QString DashboardScreen::summaryText() const
{
    return m_summary;
}

TextView *DashboardScreen::emptyTodayView() const
{
    // isHidden() reads the view's own state, so the answer also holds while the page itself is not
    // on screen.
    return m_emptyToday && !m_emptyToday->isHidden() ? m_emptyToday : nullptr;
}

TaskGroup *DashboardScreen::taskGroup(int section) const
{
    // Null for an index out of range and also for a section that has no tasks to show.
    return section >= 0 && section < taskSections ? m_tasks[size_t(section)].group : nullptr;
}

QStringList DashboardScreen::sectionTitles() const
{
    QStringList titles;
    QList<const Part *> headers;
    for (const TaskSection &section : m_tasks)
        headers << &section.header;
    headers << &m_notesHeader << &m_filesHeader;
    for (const Part *header : std::as_const(headers)) {
        // A header that buildLists() has not placed yet is passed over. The cast holds because
        // these parts are all made by makeHeader().
        if (header->placed && !header->placed->isHidden())
            titles << static_cast<SectionHeader *>(header->widget)->titleView()->text();
    }
    return titles;
}

void DashboardScreen::Part::show(bool on) const
{
    if (placed)
        placed->setVisible(on);
}

// The entrance plays at the first build only, for the parts that show then;
// a part that shows later comes without it.
DashboardScreen::Part DashboardScreen::place(QWidget *widget, Page::Gap gap, bool reveal, bool present)
{
    // widget is the part itself and placed is what stands in the column, either the same widget or
    // the Reveal around it. Showing and hiding go to placed, so that no empty wrapper stays
    // behind.
    Part part{widget, widget};
    // Only parts that play the entrance take a number, so a section hidden at the first build does
    // not use one up.
    if (reveal && present)
        part.placed = new Reveal(widget, m_reveals++, 14);
    add(part.placed, gap);
    part.show(present);
    return part;
}

// A box in the column for a part that comes and goes, with the gap above it
// inside, so that a hidden part leaves no gap.
QWidget *DashboardScreen::slot(QVBoxLayout **box, int top)
{
    // The caller gets the widget to place and, through box, the layout to fill later.
    auto *widget = new QWidget;
    *box = new QVBoxLayout(widget);
    (*box)->setContentsMargins(0, top, 0, 0);
    (*box)->setSpacing(0);
    return widget;
}

void DashboardScreen::refresh()
{
    const QDateTime now = m_clock();
    const TaskLists lists = taskLists(m_data.tasks(), now);
    // showTop() writes into the views that buildTop() makes, so the build has to come first.
    if (!m_topBuilt)
        buildTop(now);
    showTop(lists, now);
    ++m_refreshes;
    // wake() compares the current day with this one.
    m_shownDay = now.date();
    armWake(now);
    if (m_listsBuilt) {
        showLists(lists);
        return;
    }
    // The first build shows the top of the page in its first frame and the
    // lists on the next turn: the opening's one long pause becomes two short
    // ones.
    if (m_listsPending)
        return;
    // Further refreshes before that turn update the top only and queue no second build.
    m_listsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_listsPending = false;
        // The tasks are read again because the store may have changed since the call was queued.
        // With this as the timer's context, the call is dropped if the page goes first.
        const TaskLists lists = taskLists(m_data.tasks(), m_clock());
        buildLists(lists);
        showLists(lists);
    });
}

// Runs once, and the order of the place() calls is the order on the page. Most texts start empty;
// showTop() fills them right after.
void DashboardScreen::buildTop(const QDateTime &now)
{
    m_topBuilt = true;
    // The sync lines exist only if a cloud was set before this first build; they are not added
    // later.
    if (m_cloud) {
        place(new SyncProblemBanner(*m_cloud), Gap::None, false);
        place(new SyncStatusLine(*m_cloud), Gap::None, false);
    }
    m_date = new TextView(QString(), TextRole::BodySmall, Ink::SecondaryLabel);
    m_date->setLetterSpacing(0.5);
    m_date->setWeight(QFont::Medium);
    place(m_date, Gap::None, true);
    m_title = new LargeTitle(m_settings.greeting());
    m_title->setMargin(QMargins());
    m_summaryLine = new QWidget;
    auto *parts = new QHBoxLayout(m_summaryLine);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(4);
    m_day = new TextView(QString(), TextRole::BodyLarge, Ink::OnSurface);
    m_day->setSize(16);
    m_day->setWeight(QFont::DemiBold);
    m_day->setMaxLines(1);
    parts->addWidget(m_day, 0, Qt::AlignTop);
    m_late = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    m_late->setMaxLines(3);
    parts->addWidget(m_late, 1, Qt::AlignTop);
    m_title->setSubtitleWidget(m_summaryLine);
    place(m_title, Gap::Text, true);
    if (m_update)
        place(new UpdateCard(m_update, m_desktop), Gap::Row, false);
    // Both boxes are placed even when the rings are off, so that showCards() can fill them when
    // the setting is turned on. Its value now only decides whether they show and play the
    // entrance.
    const bool rings = m_settings.get(SettingKeys::rings);
    m_progress = place(slot(&m_progressBox, Look::of(this).theme().metrics.sectionGap), Gap::None, true, rings);
    m_recap = place(slot(&m_recapBox), Gap::None, true, rings);

    const double spent = m_money.spentInMonth(now.date());
    m_spent = new StatTile(QStringLiteral("Spent this month"), m_money.fmt(spent), QString());
    m_spent->setTappable(true);
    connect(m_spent, &StatTile::tapped, this, [this] { m_navigation.open(HomePage::money); });
    m_streak = new StatTile(QStringLiteral("Streak"), QString(), QString());
    m_streak->setTappable(true);
    connect(m_streak, &StatTile::tapped, this, [this] { m_navigation.open(HomePage::habits); });
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    // Both tiles get the same stretch and so share the width equally.
    auto *row = new QWidget;
    auto *tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(m.cardInset, m.cardGap, m.cardInset, 0);
    tiles->setSpacing(m.cardGap);
    tiles->addWidget(m_spent, 1);
    tiles->addWidget(m_streak, 1);
    place(row, Gap::None, true);
}

void DashboardScreen::showTop(const TaskLists &lists, const QDateTime &now)
{
    m_date->setText(QLocale().toString(now.date(), QStringLiteral("dddd, d MMMM")).toUpper());
    m_title->setTitle(m_settings.greeting());
    const auto [day, late] = summary(lists);
    m_summary = day + late;
    m_day->setText(day);
    // The layout spaces the two texts, so the joining blank is removed here; the accessible name
    // keeps the joined sentence.
    m_late->setText(late.trimmed());
    m_late->setVisible(!late.isEmpty());
    m_summaryLine->setAccessibleName(m_summary);
    showCards(now);
    showTiles(now);
}

void DashboardScreen::showCards(const QDateTime &now)
{
    const bool rings = m_settings.get(SettingKeys::rings);
    // With the rings off the cards are deleted, not just hidden. The null pointers make the next
    // pass with rings on build new ones, and setClock() tests m_recapCard before it uses it.
    if (!rings) {
        delete m_progressCard;
        delete m_recapCard;
        m_progressCard = nullptr;
        m_recapCard = nullptr;
        m_progress.show(false);
        m_recap.show(false);
        return;
    }
    if (!m_progressCard) {
        m_progressCard = new DayProgressCard;
        // The cards under the title keep the sides of the ones below.
        const int inset = Look::of(this).theme().metrics.cardInset;
        auto *sides = new QVBoxLayout;
        sides->setContentsMargins(inset, 0, inset, 0);
        sides->addWidget(m_progressCard);
        m_progressBox->addLayout(sides);
        // It takes its place in the entrance even when it shows nothing.
        m_recapCard = new WeeklyRecapCard(m_settings, m_data, m_habits, m_money, m_clock);
        m_recapBox->addWidget(m_recapCard);
    }
    // Put together anew on each pass from the stores, for the same moment as the rest of the page.
    const TodayProgress progress(m_data, m_habits, m_journal, m_settings);
    auto open = [this](HomePage page) { m_navigation.open(page); };
    m_progressCard->setContent(progress.items(now, Look::of(this), open), progress.scores(now), now.date());
    m_progress.show(true);
    m_recap.show(true);
}

void DashboardScreen::showTiles(const QDateTime &now)
{
    MoneyStore &money = m_money;
    const double spent = money.spentInMonth(now.date());
    // The formatter refers to the store itself, not to this method's local name for it, so it can
    // still be called after the method returns.
    m_spent->setNumber(spent, [&money](double value) { return money.fmt(value); });
    const std::optional<double> budget = money.budget(QString());
    m_spent->setCaption(budget ? QStringLiteral("of ") + money.fmt(*budget) : QStringLiteral("No budget set"));
    // Red only when the budget is passed: 500 spent of 500 keeps the normal colour, as does having
    // no budget.
    m_spent->setCaptionColor(budget && spent > *budget ? std::optional<QColor>(Look::of(this).ios().red)
                                                       : std::nullopt);
    const Streak days = streak();
    m_streak->setValue(QString::number(days.current));
    m_streak->setCaption(streakCaption(days));
    // Only 1 takes the singular; a streak of 0 reads "days".
    m_streak->setUnit(days.current == 1 ? QStringLiteral("day") : QStringLiteral("days"));
}

SectionHeader *DashboardScreen::makeHeader(const QString &title, HomePage page)
{
    auto *header = new SectionHeader(title);
    header->setActionLabel(QStringLiteral("See all"));
    const int inset = Look::of(this).theme().metrics.cardInset;
    header->setMargin(QMargins(inset, sectionAbove, inset, sectionBelow));
    // The page is captured by value because the click comes long after this call.
    connect(header, &SectionHeader::actionTriggered, this, [this, page] { m_navigation.open(page); });
    return header;
}

void DashboardScreen::buildLists(const TaskLists &lists)
{
    m_listsBuilt = true;
    // titles, present and the shown lists in showLists() all use the index of m_tasks, so the
    // three orders have to agree, with Today at todaySection.
    const QString titles[] = {QStringLiteral("Overdue"), QStringLiteral("Today"), QStringLiteral("Coming up")};
    const bool present[] = {!lists.overdue.isEmpty(), true, !lists.coming.isEmpty()};
    for (int i = 0; i < taskSections; ++i) {
        TaskSection &section = m_tasks[size_t(i)];
        section.header = place(makeHeader(titles[i], HomePage::tasks), Gap::None, true, present[i]);
        section.body = place(slot(&section.box), Gap::None, true, present[i]);
    }
    const int inset = Look::of(this).theme().metrics.cardInset;
    m_emptyToday = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    m_emptyToday->setContentsMargins(inset, 0, inset, 0);
    m_emptyToday->hide();
    // Added before any card, so the line keeps its place at the head of the Today box.
    m_tasks[todaySection].box->addWidget(m_emptyToday);

    bool pinned = false;
    for (const NotePtr &note : m_data.notes())
        pinned = pinned || note->pinned;
    m_notesHeader = place(makeHeader(QStringLiteral("Pinned notes"), HomePage::notes), Gap::None, true, pinned);
    // The strip itself has no entrance; showNotes() fills its box afterwards and makes the cards
    // anew when the pinned notes change.
    m_notes = place(slot(&m_notesBox), Gap::None, false, pinned);

    const bool files = !m_data.visibleFiles().isEmpty();
    m_filesHeader = place(makeHeader(QStringLiteral("Recent files"), HomePage::files), Gap::None, true, files);
    m_fileList = new GroupedList;
    m_fileList->setMargin(QMargins(inset, 0, inset, 0));
    m_fileList->setDividerIndent(56);
    m_fileList->setRadius(16);
    m_files = place(m_fileList, Gap::None, true, files);

    // Room below the last section. It never hides, so it goes in without place().
    auto *end = new QWidget;
    end->setFixedHeight(28);
    add(end, Gap::None);
}

void DashboardScreen::showLists(const TaskLists &lists)
{
    // The row with the keyboard's focus, when a card of tasks holds it.
    QPointer<TaskTile> focused;
    // The focus may be on a control inside a row, so the walk goes up through the parents until it
    // meets a row or this page.
    for (QWidget *w = QApplication::focusWidget(); w && w != this && !focused; w = w->parentWidget())
        focused = qobject_cast<TaskTile *>(w);
    int focusSection = -1;
    int focusIndex = -1;
    TaskGroup *focusGroup = nullptr;
    // Finds the card and the position of the focused row. If no card here holds it, focusSection
    // stays -1 and the focus is left alone.
    for (int i = 0; i < taskSections && focused; ++i) {
        TaskGroup *group = m_tasks[size_t(i)].group;
        const qsizetype index = group ? group->tiles().indexOf(focused.data()) : -1;
        if (index >= 0) {
            focusSection = i;
            focusIndex = int(index);
            focusGroup = group;
        }
    }
    // Read before the cards change; the id is what finds the same task among the new rows.
    const QString focusId = focusSection >= 0 ? focused->task()->id : QString();

    QList<TaskGroup *> leaving;
    // Overdue and coming are cut to a fixed number of rows, while today is shown in full. mid()
    // returns the whole list when it is shorter than the limit.
    const QList<TaskPtr> shown[] = {lists.overdue.mid(0, overdueShown), lists.today, lists.coming.mid(0, comingShown)};
    for (int i = 0; i < taskSections; ++i) {
        TaskSection &section = m_tasks[size_t(i)];
        if (TaskGroup *old = showTasks(i, shown[i]))
            leaving << old;
        // Today stays even without tasks, because its box holds the empty line.
        const bool present = i == todaySection || !shown[i].isEmpty();
        section.header.show(present);
        section.body.show(present);
    }
    m_emptyToday->setText(emptyTodayLine(lists));
    m_emptyToday->setVisible(lists.today.isEmpty());
    // The focus moves on before the card that held it goes: a hidden focus
    // widget would hand it to the next control in the chain.
    if (focusGroup && leaving.contains(focusGroup))
        keepFocus(focusId, focusSection, focusIndex);
    // Hidden at once so that the old and new cards never show together. deleteLater() keeps the
    // old one alive until control is back in the event loop, which matters if one of its own rows
    // set off this refresh.
    for (TaskGroup *old : std::as_const(leaving)) {
        old->hide();
        old->deleteLater();
    }
    showNotes();
    showFiles();
}

// Shows the tasks in the section's card; a card of other tasks is made anew
// and the old one handed back for the caller to remove.
TaskGroup *DashboardScreen::showTasks(int index, QList<TaskPtr> tasks)
{
    TaskSection &section = m_tasks[size_t(index)];
    // Tasks are matched by id, in order, and lists of different length are never the same. An
    // edited task that keeps its place thus keeps its row.
    const bool same = std::equal(tasks.cbegin(), tasks.cend(), section.tasks.cbegin(), section.tasks.cend(),
                                 [](const TaskPtr &a, const TaskPtr &b) { return a->id == b->id; });
    // Two empty lists also count as the same, so a section without tasks makes no card.
    if (same && (section.group || tasks.isEmpty())) {
        // The rows stay; their due texts follow the time.
        if (section.group)
            section.group->showNow();
        return nullptr;
    }
    TaskGroup *old = section.group;
    section.tasks = std::move(tasks);
    section.group = nullptr;
    if (!section.tasks.isEmpty()) {
        section.group = new TaskGroup(m_data, m_sound, section.tasks);
        section.group->setClock(m_clock);
        section.box->addWidget(section.group);
        // A widget added to the layout of a visible parent is otherwise shown only by a later
        // event. Shown now, its rows can take the focus in the same pass.
        section.group->show();
    }
    return old;
}

// The row of the same task wherever it shows now, else the row that took
// its place in its card, else the nearest row of the cards around it.
void DashboardScreen::keepFocus(const QString &taskId, int section, int index)
{
    TaskTile *target = nullptr;
    // m_tasks holds the new cards by now, so rows of a card that is leaving are not found.
    for (const TaskSection &other : m_tasks) {
        for (TaskTile *tile : other.group ? other.group->tiles() : QList<TaskTile *>()) {
            if (!target && tile->task()->id == taskId)
                target = tile;
        }
    }
    // Its own card first, then the nearest cards, the one below before the
    // one above.
    for (int step = 0; !target && step < 2 * taskSections; ++step) {
        const int at = section + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
        // Positions before the first or after the last section are skipped, as are sections
        // without rows. Six steps reach two sections away, enough to get from one end to the
        // other.
        if (at < 0 || at >= taskSections)
            continue;
        const TaskGroup *group = m_tasks[size_t(at)].group;
        if (!group || group->tiles().isEmpty())
            continue;
        const QList<TaskTile *> tiles = group->tiles();
        // In its own card the index is cut to the last row: the third of three rows becomes the
        // second when two are left. In another card the row nearest to the old place is the first
        // one below or the last one above.
        target = at == section ? tiles.value(std::min(index, int(tiles.size()) - 1))
                               : (at > section ? tiles.first() : tiles.last());
    }
    // With no task row left, the focus goes to the "See all" button of Today, the one task header
    // that always shows.
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    else if (QAbstractButton *action =
                 static_cast<SectionHeader *>(m_tasks[todaySection].header.widget)->actionButton())
        action->setFocus(Qt::OtherFocusReason);
}

void DashboardScreen::showNotes()
{
    QList<NotePtr> pinned;
    // A strip of cards is made whole, so it holds the first pinned notes
    // only; "See all" leads on to the rest.
    for (const NotePtr &note : m_data.notes()) {
        if (note->pinned)
            pinned << note;
        if (pinned.size() == pinnedShown)
            break;
    }
    m_notesHeader.show(!pinned.isEmpty());
    m_notes.show(!pinned.isEmpty());
    // Without a change in the notes or their order the strip is kept, along with its scroll
    // position.
    if (pinned == m_pinned)
        return;
    m_pinned = pinned;
    // takeAt() hands the layout item over, and deleting an item does not delete its widget, so
    // both are deleted, the widget first because it is reached through the item.
    while (QLayoutItem *item = m_notesBox->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (pinned.isEmpty())
        return;
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *strip = new QWidget;
    auto *cards = new QHBoxLayout(strip);
    cards->setContentsMargins(m.cardInset, 0, m.cardInset, 0);
    cards->setSpacing(m.cardGap);
    for (const NotePtr &note : std::as_const(pinned)) {
        auto *card = new NoteCard(note);
        card->setFixedSize(noteWidth, noteStripHeight);
        connect(card, &NoteCard::opened, this, [this](const NotePtr &opened) {
            // The callback opens the note itself; without one the click leads to the notes page.
            if (m_openNote)
                m_openNote(opened);
            else
                m_navigation.open(HomePage::notes);
        });
        cards->addWidget(new Tilt(card, 1.0));
    }
    // Takes up the spare width, so a few cards stay at the left.
    cards->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(noteStripHeight + 16);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_notesBox->addWidget(scroll);
}

void DashboardScreen::showFiles()
{
    QList<VaultFilePtr> files = m_data.visibleFiles();
    // Newest first. The sort works on this method's own list, and the cut comes after it so that
    // the newest files are the ones kept.
    std::stable_sort(files.begin(), files.end(),
                     [](const VaultFilePtr &a, const VaultFilePtr &b) { return a->created > b->created; });
    files = files.mid(0, filesShown);
    m_filesHeader.show(!files.isEmpty());
    m_files.show(!files.isEmpty());
    // The rows are rebuilt only when the files or their order differ from the last pass.
    if (files == m_recent)
        return;
    m_recent = files;
    m_fileList->clearRows();
    const QColor accent = Look::of(this).accent();
    for (const VaultFilePtr &file : std::as_const(files)) {
        auto *row = new ListRow(file->name);
        auto *icon = new IconView(fileIcon(*file), 24);
        icon->setColor(accent);
        row->setLeading(icon);
        row->setTrailingText(fmtSize(file->size));
        row->setTappable(true);
        // The file is captured by value, since the loop's reference is gone by the time of a tap.
        connect(row, &ListRow::tapped, this, [this, file] { detach(openVaultFile(this, m_data, file)); });
        m_fileList->addRow(row);
    }
}

void DashboardScreen::armWake(const QDateTime &now)
{
    // The one timer of the page, at the next midnight and at least every
    // minute: a wait stops while the computer sleeps, and the zone may
    // change, so each wake compares the day.
    const QDateTime next = localDateTime(now.date().addDays(1), QTime(0, 0));
    // The extra second makes the wake land after midnight, not just before it: at 23:59:30 the
    // wait is 31 seconds, if wakeMs allows that much. At noon it is cut to wakeMs, and it is never
    // under one second.
    const qint64 ms = std::clamp<qint64>(now.msecsTo(next) + 1000, 1000, wakeMs);
    m_wake = Look::of(this).clock().after(int(ms), this, [this] { wake(); });
}

void DashboardScreen::wake()
{
    const QDateTime now = m_clock();
    // refresh() arms the next wake itself, so the other branch has to do the same or the page
    // would stop watching for a new day.
    if (now.date() != m_shownDay)
        refresh();
    else
        armWake(now);
}

QCoro::Task<> DashboardScreen::pullToRefresh()
{
    // One sync at a time, however often the user pulls.
    if (m_refreshing)
        co_return;
    CloudSync *cloud = m_cloud;
    // Without a cloud, or before it is ready, a pull does nothing.
    if (!cloud || !cloud->ready())
        co_return;
    QPointer<DashboardScreen> self(this);
    m_refreshing = true;
    co_await cloud->syncNow();
    // The page may be gone after the wait, so the member is touched only if it still exists. No
    // refresh is needed here, since the page follows the stores' own signals.
    if (self)
        m_refreshing = false;
}

bool DashboardScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Wheeling up past the top is the desktop's pull.
    if (watched == scrollArea()->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = scrollArea()->verticalScrollBar();
        // Only upward movement at the top adds up; a turn downward or a bar away from the top
        // starts the count again. One notch of a usual mouse wheel gives 120.
        if (bar->value() == bar->minimum() && wheel->angleDelta().y() > 0) {
            m_pulled += wheel->angleDelta().y();
            if (m_pulled >= pullDistance) {
                m_pulled = 0;
                detach(pullToRefresh());
            }
        } else {
            m_pulled = 0;
        }
    }
    // The event is passed on even when it counted as a pull, so normal scrolling is unchanged.
    return Page::eventFilter(watched, event);
}

} // namespace zelmo
