#include "screens/tasks/dashboard_screen.h"

#include "core/detach.h"
#include "core/fmt_size.h"
#include "core/local_time.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/journal_store.h"
#include "data/money_store.h"
#include "google/cloud_sync.h"
#include "screens/tasks/day_progress_card.h"
#include "screens/files/file_icon.h"
#include "screens/notes/note_card.h"
#include "screens/files/open_vault_file.h"
#include "screens/tasks/task_group.h"
#include "screens/tasks/today_progress.h"
#include "screens/settings/update_card.h"
#include "screens/tasks/weekly_recap_card.h"
#include "services/settings_service.h"
#include "widgets/day_spinner.h"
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

#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace zelmo {

namespace {

constexpr int noteStripHeight = 150;
constexpr int noteWidth = 210;
constexpr int sectionAbove = 24;
constexpr int sectionBelow = 8;

bool earlierDue(const TaskPtr &a, const TaskPtr &b)
{
    return *a->due < *b->due;
}

} // namespace

DashboardScreen::DashboardScreen(PageContext pages, QWidget *parent)
    : Page(parent),
      m_pages(std::move(pages)),
      m_openPage(m_pages.openPage),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    // The page's name; the greeting is its large title, under the date.
    setTitle(QStringLiteral("Today"));
    largeTitle()->hide();
    setAccessibleName(QStringLiteral("Today"));
    m_midnight.setSingleShot(true);
    m_midnight.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_midnight, &QTimer::timeout, this, &DashboardScreen::refresh);
    scrollArea()->viewport()->installEventFilter(this);
    refreshOn(&m_pages.settings, &SettingsService::changed);
    refreshOn(&m_pages.data, &DataStore::changed);
    refreshOn(&m_pages.habits, &HabitStore::changed);
    refreshOn(&m_pages.money, &MoneyStore::changed);
    refreshOn(&m_pages.journal, &JournalStore::changed);
}

void DashboardScreen::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

DashboardScreen::TaskLists DashboardScreen::taskLists(const QList<TaskPtr> &tasks, const QDateTime &now)
{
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
        if (due < now)
            lists.overdue << task;
        else if (due < next)
            lists.today << task;
        else
            lists.coming << task;
    }
    for (QList<TaskPtr> *list : {&lists.overdue, &lists.today, &lists.coming})
        std::stable_sort(list->begin(), list->end(), earlierDue);
    return lists;
}

std::pair<QString, QString> DashboardScreen::summary(const TaskLists &lists)
{
    QString day;
    if (lists.dueToday == 0)
        day = lists.overdue.isEmpty() ? QStringLiteral("Nothing is due today.")
                                      : QStringLiteral("Nothing else is due today.");
    else if (lists.doneToday == lists.dueToday)
        day = QStringLiteral("All done for today.");
    else
        day = QStringLiteral("%1 of %2 done.").arg(lists.doneToday).arg(lists.dueToday);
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
    for (const HabitPtr &habit : m_pages.habits.active()) {
        const HabitStats stats = m_pages.habits.statsFor(*habit);
        if (stats.streakUnit != QLatin1String("days"))
            continue;
        out.current = std::max(out.current, stats.currentStreak);
        out.best = std::max(out.best, stats.bestStreak);
    }
    return out;
}

QString DashboardScreen::streakCaption(const Streak &streak) const
{
    if (streak.current == 0)
        return QStringLiteral("Finish a habit to start one");
    const qsizetype due = m_pages.habits.dueToday().size();
    if (due > 0 && m_pages.habits.doneTodayCount() < due)
        return QStringLiteral("Keep it going today");
    if (streak.current < streak.best)
        return QStringLiteral("Best %1 days").arg(streak.best);
    return QStringLiteral("Your best so far");
}

QString DashboardScreen::summaryText() const
{
    return m_summary;
}

QStringList DashboardScreen::sectionTitles() const
{
    return m_sections;
}

void DashboardScreen::clear()
{
    QVBoxLayout *layout = column();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    m_placed.clear();
    m_sections.clear();
    m_title = nullptr;
    m_spent = nullptr;
    m_streak = nullptr;
    m_emptyToday = nullptr;
    m_reveals = 0;
}

// The entrance plays at the first build only; later builds change in place.
void DashboardScreen::place(QWidget *widget, Page::Gap gap, bool reveal)
{
    QWidget *placed = widget;
    if (reveal && m_builds == 0)
        placed = new Reveal(widget, m_reveals, 14);
    if (reveal)
        ++m_reveals;
    add(placed, gap);
    m_placed << placed;
}

void DashboardScreen::refresh()
{
    const QDateTime now = m_clock();
    const int scrolled = scrollArea()->verticalScrollBar()->value();
    const int generation = ++m_generation;
    clear();
    const TaskLists lists = taskLists(m_pages.data.tasks(), now);
    addHeader(lists);
    if (m_pages.update)
        place(new UpdateCard(m_pages.update, m_pages.desktop), Gap::Row, false);
    if (m_pages.settings.get(SettingKeys::rings))
        addCards(now);
    addTiles(now);
    if (m_builds > 0)
        return finish(lists, now, scrolled);
    // The first build shows the top of the page in its first frame and the
    // lists on the next turn: the opening's one long pause becomes two short
    // ones. A build in between supersedes it.
    QTimer::singleShot(0, this, [this, generation, lists, now, scrolled] {
        if (generation == m_generation)
            finish(lists, now, scrolled);
    });
}

void DashboardScreen::finish(const TaskLists &lists, const QDateTime &now, int scrolled)
{
    addTasks(lists);
    addNotes();
    addFiles();
    auto *end = new QWidget;
    end->setFixedHeight(28);
    add(end, Gap::None);
    ++m_builds;
    armMidnight(now);
    scrollArea()->verticalScrollBar()->setValue(scrolled);
}

void DashboardScreen::addHeader(const TaskLists &lists)
{
    const QDateTime now = m_clock();
    auto *date = new TextView(QLocale().toString(now.date(), QStringLiteral("dddd, d MMMM")).toUpper(),
                              TextRole::BodySmall, Ink::SecondaryLabel);
    date->setLetterSpacing(0.5);
    date->setWeight(QFont::Medium);
    place(date, Gap::None, true);
    m_title = new LargeTitle(m_pages.settings.greeting());
    m_title->setMargin(QMargins());
    const auto [day, late] = summary(lists);
    m_summary = day + late;
    auto *line = new QWidget;
    auto *parts = new QHBoxLayout(line);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(4);
    auto *first = new TextView(day, TextRole::BodyLarge, Ink::OnSurface);
    first->setSize(16);
    first->setWeight(QFont::DemiBold);
    first->setMaxLines(1);
    parts->addWidget(first, 0, Qt::AlignTop);
    auto *second = new TextView(late.trimmed(), TextRole::BodyLarge, Ink::SecondaryLabel);
    second->setMaxLines(3);
    second->setVisible(!late.isEmpty());
    parts->addWidget(second, 1, Qt::AlignTop);
    line->setAccessibleName(m_summary);
    m_title->setSubtitleWidget(line);
    place(m_title, Gap::Text, true);
}

void DashboardScreen::addCards(const QDateTime &now)
{
    const Look &look = Look::of(this);
    TodayProgress progress(m_pages.data, m_pages.habits, m_pages.journal, m_pages.settings);
    auto *card = new DayProgressCard;
    card->setContent(progress.items(now, look, m_openPage), progress.scores(now), now.date());
    // The cards under the title keep the sides of the ones below.
    auto *box = new QWidget;
    auto *sides = new QVBoxLayout(box);
    sides->setContentsMargins(16, 0, 16, 0);
    sides->addWidget(card);
    place(box, Gap::Section, true);
    auto *recap = new WeeklyRecapCard(m_pages.settings, m_pages.data, m_pages.habits, m_pages.money, m_clock);
    // It takes its place in the entrance even when it shows nothing.
    place(recap, Gap::None, true);
}

void DashboardScreen::addTiles(const QDateTime &now)
{
    MoneyStore &money = m_pages.money;
    const double spent = money.spentInMonth(now.date());
    m_spent = new StatTile(QStringLiteral("Spent this month"), money.fmt(spent), QString());
    m_spent->setNumber(spent, [&money](double value) { return money.fmt(value); });
    const std::optional<double> budget = money.budget(QString());
    m_spent->setCaption(budget ? QStringLiteral("of ") + money.fmt(*budget) : QStringLiteral("No budget set"));
    m_spent->setCaptionColor(budget && spent > *budget ? std::optional<QColor>(Look::of(this).ios().red)
                                                       : std::nullopt);
    m_spent->setTappable(true);
    connect(m_spent, &StatTile::tapped, this, [this] { m_openPage(HomePage::money); });

    const Streak days = streak();
    m_streak = new StatTile(QStringLiteral("Streak"), QString::number(days.current), streakCaption(days));
    m_streak->setUnit(days.current == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    m_streak->setTappable(true);
    connect(m_streak, &StatTile::tapped, this, [this] { m_openPage(HomePage::habits); });

    auto *row = new QWidget;
    auto *tiles = new QHBoxLayout(row);
    tiles->setContentsMargins(16, 12, 16, 0);
    tiles->setSpacing(12);
    tiles->addWidget(m_spent, 1);
    tiles->addWidget(m_streak, 1);
    place(row, Gap::None, true);
}

void DashboardScreen::addSection(const QString &title, HomePage page)
{
    auto *header = new SectionHeader(title);
    header->setActionLabel(QStringLiteral("See all"));
    header->setMargin(QMargins(16, sectionAbove, 16, sectionBelow));
    connect(header, &SectionHeader::actionTriggered, this, [this, page] { m_openPage(page); });
    place(header, Gap::None, true);
    m_sections << title;
}

void DashboardScreen::addTasks(const TaskLists &lists)
{
    if (!lists.overdue.isEmpty()) {
        addSection(QStringLiteral("Overdue"), HomePage::tasks);
        place(new TaskGroup(m_pages.data, m_pages.sound, lists.overdue.mid(0, overdueShown)), Gap::None, true);
    }
    addSection(QStringLiteral("Today"), HomePage::tasks);
    if (lists.today.isEmpty()) {
        m_emptyToday = new TextView(emptyTodayLine(lists), TextRole::BodyLarge, Ink::SecondaryLabel);
        m_emptyToday->setContentsMargins(16, 0, 16, 0);
        place(m_emptyToday, Gap::None, true);
    } else {
        place(new TaskGroup(m_pages.data, m_pages.sound, lists.today), Gap::None, true);
    }
    if (!lists.coming.isEmpty()) {
        addSection(QStringLiteral("Coming up"), HomePage::tasks);
        place(new TaskGroup(m_pages.data, m_pages.sound, lists.coming.mid(0, comingShown)), Gap::None, true);
    }
}

void DashboardScreen::addNotes()
{
    QList<NotePtr> pinned;
    // A strip of cards is made whole, so it holds the first pinned notes
    // only; "See all" leads on to the rest.
    for (const NotePtr &note : m_pages.data.notes()) {
        if (note->pinned)
            pinned << note;
        if (pinned.size() == pinnedShown)
            break;
    }
    if (pinned.isEmpty())
        return;
    addSection(QStringLiteral("Pinned notes"), HomePage::notes);
    auto *strip = new QWidget;
    auto *cards = new QHBoxLayout(strip);
    cards->setContentsMargins(16, 0, 16, 0);
    cards->setSpacing(12);
    for (const NotePtr &note : pinned) {
        auto *card = new NoteCard(note);
        card->setFixedSize(noteWidth, noteStripHeight);
        connect(card, &NoteCard::opened, this, [this] { m_openPage(HomePage::notes); });
        cards->addWidget(new Tilt(card, 1.0));
    }
    cards->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(strip);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(noteStripHeight + 16);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    place(scroll, Gap::None, false);
}

void DashboardScreen::addFiles()
{
    QList<VaultFilePtr> files = m_pages.data.visibleFiles();
    if (files.isEmpty())
        return;
    std::stable_sort(files.begin(), files.end(),
                     [](const VaultFilePtr &a, const VaultFilePtr &b) { return a->created > b->created; });
    addSection(QStringLiteral("Recent files"), HomePage::files);
    auto *list = new GroupedList;
    list->setMargin(QMargins(16, 0, 16, 0));
    list->setDividerIndent(56);
    list->setRadius(16);
    const QColor accent = Look::of(this).accent();
    for (const VaultFilePtr &file : files.mid(0, filesShown)) {
        auto *row = new ListRow(file->name);
        auto *icon = new IconView(fileIcon(*file), 24);
        icon->setColor(accent);
        row->setLeading(icon);
        row->setTrailingText(fmtSize(file->size));
        row->setTappable(true);
        PageContext context = m_pages;
        connect(row, &ListRow::tapped, this, [context, file] {
            detach(openVaultFile(context, file), QStringLiteral("screens/dashboard_screen:open"));
        });
        list->addRow(row);
    }
    place(list, Gap::None, true);
}

void DashboardScreen::armMidnight(const QDateTime &now)
{
    // The one timer of the page: a page left open overnight moves to the
    // new day.
    const QDateTime next = localDateTime(now.date().addDays(1), QTime(0, 0));
    m_midnight.start(int(std::clamp<qint64>(now.msecsTo(next) + 1000, 1000, 25LL * 3600 * 1000)));
}

QCoro::Task<> DashboardScreen::pullToRefresh()
{
    if (m_refreshing)
        co_return;
    CloudSync *cloud = m_pages.cloud;
    if (!cloud || !cloud->ready())
        co_return;
    QPointer<DashboardScreen> self(this);
    m_refreshing = true;
    co_await cloud->syncNow();
    if (self)
        m_refreshing = false;
}

bool DashboardScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Wheeling up past the top is the desktop's pull.
    if (watched == scrollArea()->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = scrollArea()->verticalScrollBar();
        if (bar->value() == bar->minimum() && wheel->angleDelta().y() > 0) {
            m_pulled += wheel->angleDelta().y();
            if (m_pulled >= pullDistance) {
                m_pulled = 0;
                detach(pullToRefresh(), QStringLiteral("screens/dashboard_screen:pull"));
            }
        } else {
            m_pulled = 0;
        }
    }
    return Page::eventFilter(watched, event);
}

} // namespace zelmo
