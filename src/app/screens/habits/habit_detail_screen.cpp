/*
 * Shows one habit's statistics, history and milestones and lets the user edit, archive or delete
 * it. The constructor builds every section once with empty values; refresh then looks the habit up
 * by id and either fills the sections through show or leaves only the "Habit deleted" text. User
 * actions run as detached coroutines that hold a QPointer to the screen, because it may be gone
 * when a dialog or write ends, and they look the habit up again after a dialog. m_busy keeps
 * archiving and deleting from overlapping.
 */
#include "screens/habits/habit_detail_screen.h"

#include "core/clock.h"
#include "core/date_text.h"
#include "core/detach.h"
#include "core/pct.h"
#include "data/habit_store.h"
#include "screens/habits/flow_box.h"
#include "screens/habits/habit_count_dialog.h"
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_heatmap.h"
#include "screens/habits/habit_menu.h"
#include "screens/habits/habit_palette.h"
#include "screens/habits/habit_week_chart.h"
#include "screens/habits/habit_weekday_bars.h"
#include "widgets/ask_question.h"
#include "widgets/glass.h"
#include "widgets/guarded_write.h"
#include "widgets/icon_button.h"
#include "widgets/icons.h"
#include "widgets/look.h"
#include "widgets/more_button.h"
#include "widgets/navigator.h"
#include "widgets/page_app_bar.h"
#include "widgets/reveal.h"
#include "widgets/section_header.h"
#include "widgets/stat_card.h"
#include "widgets/stat_grid.h"
#include "widgets/text_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zelmo {

namespace {

const QString writeTag = LogTag();

// A 5 px rounded bar filled to a share in a colour.
class RateBar : public QWidget {
public:
    explicit RateBar(QWidget *parent = nullptr) : QWidget(parent) { setFixedHeight(5); }
    // Shares its name with QWidget::show() and hides it for code that holds a RateBar.
    void show(qreal share, const QColor &colour)
    {
        // A share outside 0 to 1 is cut to the range, so the coloured part never runs past the
        // track: 1.2 fills the whole bar.
        m_share = std::clamp(share, 0.0, 1.0);
        m_colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 2.5, 2.5);
        painter.fillPath(track, Look::of(this).ios().fill);
        if (m_share > 0) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(0, 0, width() * m_share, height()), 2.5, 2.5);
            painter.fillPath(bar, m_colour);
        }
    }

private:
    qreal m_share = 0;
    QColor m_colour;
};

// A milestone: the streak it stands for and a rosette, orange once the
// best streak has reached it.
class MilestoneChip : public QWidget {
public:
    MilestoneChip(const QString &label, bool reached, QWidget *parent = nullptr)
        : QWidget(parent), m_label(label), m_reached(reached)
    {
        // The orange of a reached milestone says nothing to a screen reader, so the name says it
        // in words.
        setAccessibleName(reached ? QStringLiteral("%1, reached").arg(label) : label);
    }
    bool isReached() const { return m_reached; }
    QString label() const { return m_label; }
    QSize sizeHint() const override
    {
        // Beside the text come 18 px for the rosette, 6 px between them and 24 px for the two
        // ends. paintEvent relies on these sums: the rosette starts at 10, so the text starts at
        // 10 + 18 + 6 = 34.
        const QFontMetrics metrics(Look::of(this).font(TextRole::LabelLarge));
        return QSize(metrics.horizontalAdvance(m_label) + 18 + 6 + 24, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        const ColorScheme &scheme = look.theme().scheme;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half pixel inset puts the 1 px outline on whole pixels instead of smearing it over
        // two, and radius 18 is half the height of 36, which rounds the ends fully.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        painter.fillPath(shape, look.ios().card);
        painter.setPen(QPen(m_reached ? look.ios().orange : scheme.outlineVariant, 1));
        painter.drawPath(shape);
        Icons::paint(painter, QStringLiteral("rosette"), QRectF(10, 9, 18, 18),
                     m_reached ? look.ios().orange : scheme.outline);
        painter.setFont(look.font(TextRole::LabelLarge));
        painter.setPen(look.ink(Ink::OnSurface));
        painter.drawText(QRectF(34, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_label;
    bool m_reached;
};

// The box has no parent yet; the layout it is added to takes it over. The trailing widget is
// placed only when there is a title.
QWidget *section(const QString &title, QWidget *content, QWidget *trailing = nullptr)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    if (!title.isEmpty())
        column->addWidget(sectionTitle(title, trailing));
    column->addWidget(content);
    return box;
}

Glass *cardOf(QWidget *content, const QMargins &inset = QMargins(16, 16, 16, 16))
{
    auto *glass = new Glass(content);
    glass->setInset(inset);
    return glass;
}

QString unitText(int n, const QString &unit)
{
    return QStringLiteral("%1 %2").arg(n).arg(unit);
}

} // namespace

HabitDetailScreen::HabitDetailScreen(HabitStore &habits, Clock &clock, QString habitId, QWidget *parent)
    : SubPage(QString(), parent),
      m_habits(habits),
      m_clock(clock),
      m_id(std::move(habitId)),
      m_edit(new IconButton(QStringLiteral("pencil"), QStringLiteral("Edit habit"), 21, appBar())),
      m_menu(new MoreButton(22, appBar())),
      m_missing(new TextView(QStringLiteral("Habit deleted"), TextRole::BodyLarge, Ink::SecondaryLabel)),
      m_body(new QWidget)
{
    m_edit->setToolTip(QStringLiteral("Edit habit"));
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // The two action buttons lie on the app bar outside any layout, so the screen watches the
    // bar's events to know when to place them again.
    appBar()->installEventFilter(this);
    m_missing->setAlignment(Qt::AlignCenter);
    m_missing->setMinimumHeight(200);
    add(m_missing, Gap::None);

    m_note = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    m_note->setMaxLines(0);
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    // The note's text starts where a page's title does.
    const int side = m.pageTitleInset - m.pageInset;
    m_note->setContentsMargins(side, 0, side, 0);
    m_noteBlock = m_note;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, m.formBottom);
    column->setSpacing(14);
    // The order here is the order on the page. The loop below knows the statistic cards by their
    // index 1, so a section put in before them must move that index too.
    const QList<QWidget *> sections{m_noteBlock,  buildStats(),   buildRates(),     buildHistory(),
                                    buildWeeks(), buildBestDay(), buildMilestones()};
    // The sections fade in one after another, but the statistic cards: they
    // lean toward the pointer through an effect of their own, which cannot
    // be drawn inside the entrance's.
    for (int i = 0; i < sections.size(); ++i)
        column->addWidget(i == 1 ? sections[i] : new Reveal(sections[i], i));
    add(m_body, Gap::None);

    connect(m_edit, &IconButton::clicked, this, &HabitDetailScreen::openEditor);
    connect(m_menu, &IconButton::clicked, this, [this] { detach(openMenu()); });
    // m_heatmap is made by buildHistory, so this connection has to come after the sections are
    // built.
    connect(m_heatmap, &HabitHeatmap::dayTapped, this, [this](const QDate &day) { detach(editDay(day)); });
    setTabOrder(appBar()->backButton(), m_edit);
    setTabOrder(m_edit, m_menu);
    // Tied to the store last, because refresh writes into widgets that the build methods must have
    // created.
    refreshOn(&m_habits, &HabitStore::changed);
}

// The cards go into m_stats in this order, and showStats fills them by index: 0 current streak, 1
// best streak, 2 check-ins, 3 start day. Reordering the list means changing both places.
QWidget *HabitDetailScreen::buildStats()
{
    auto *grid = new StatGrid(150);
    const QList<std::pair<QString, QString>> cards{{QStringLiteral("flame.fill"), QStringLiteral("Current streak")},
                                                   {QStringLiteral("rosette"), QStringLiteral("Best streak")},
                                                   {QStringLiteral("checkmark.circle.fill"),
                                                    QStringLiteral("Total check-ins")},
                                                   {QStringLiteral("flag.fill"), QStringLiteral("Started")}};
    for (const auto &[icon, label] : cards) {
        auto *card = new StatCard(icon, label, QString());
        grid->addCard(card);
        m_stats << card;
    }
    return section(QString(), grid);
}

// Each pass adds one text to m_rates and one bar to m_rateBars, so the two lists run in step.
// showStats pairs index i with the rates for 7 days, 30 days, a year and all time in that same
// order.
QWidget *HabitDetailScreen::buildRates()
{
    auto *grid = new StatGrid(120);
    for (const QString &label :
         {QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("1 year"), QStringLiteral("All time")}) {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(QMargins());
        column->setSpacing(6);
        column->addWidget(new TextView(label, TextRole::LabelMedium, Ink::SecondaryLabel));
        auto *value = new TextView(QString(), TextRole::TitleLarge, Ink::OnSurface);
        value->setWeight(700);
        value->setTabularFigures(true);
        column->addWidget(value);
        auto *bar = new RateBar;
        column->addWidget(bar);
        m_rates << value;
        m_rateBars << bar;
        auto *card = cardOf(content, QMargins(14, 12, 14, 14));
        card->setAccessibleName(label);
        grid->addCard(card);
    }
    return section(QStringLiteral("Completion rate"), grid);
}

QWidget *HabitDetailScreen::buildHistory()
{
    m_heatmap = new HabitHeatmap;
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The heatmap keeps its own width, and whatever does not fit is reached by scrolling sideways.
    scroll->setWidgetResizable(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFocusPolicy(Qt::NoFocus);
    // Must come before the background flags are cleared, because QScrollArea::setWidget switches
    // autoFillBackground on for the widget it receives.
    scroll->setWidget(m_heatmap);
    // The card shows through around the cells.
    m_heatmap->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->setFixedHeight(m_heatmap->sizeHint().height() + 14);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Opens on the current week, at the right end.
    auto *bar = scroll->horizontalScrollBar();
    // The range is not known until the area is laid out, so the jump waits for the signal. Every
    // later change of the range, such as after a resize, moves the view to the right end again.
    connect(bar, &QScrollBar::rangeChanged, scroll, [bar](int, int max) { bar->setValue(max); });
    auto *hint = new TextView(QStringLiteral("Tap a day to edit"), TextRole::LabelMedium, Ink::SecondaryLabel);
    return section(QStringLiteral("History"), cardOf(scroll, QMargins(12, 12, 12, 8)), hint);
}

QWidget *HabitDetailScreen::buildWeeks()
{
    m_weeks = new HabitWeekChart;
    return section(QStringLiteral("Last 8 weeks"), cardOf(m_weeks, QMargins(12, 14, 16, 10)));
}

QWidget *HabitDetailScreen::buildBestDay()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(QMargins());
    column->setSpacing(12);
    m_bestText = new TextView(QString(), TextRole::TitleSmall, Ink::OnSurface);
    m_weekdays = new HabitWeekdayBars;
    column->addWidget(m_bestText);
    column->addWidget(m_weekdays);
    return section(QStringLiteral("Best day of the week"), cardOf(content));
}

// The box starts empty; showMilestones fills it once the streak unit is known.
QWidget *HabitDetailScreen::buildMilestones()
{
    m_milestones = new FlowBox(8);
    return section(QStringLiteral("Milestones"), m_milestones);
}

// Only the exact unit "weeks" gets the weekly steps, whose last, 52, is about a year like the 365
// days of the other list. Any other unit falls back to days.
QList<int> HabitDetailScreen::milestonesFor(const QString &unit)
{
    if (unit == QLatin1String("weeks"))
        return {4, 12, 26, 52};
    return {7, 30, 100, 365};
}

// Both ends count: a start on 1 March gives 1 on that day and 3 on 3 March.
int HabitDetailScreen::daysSince(const QDate &start, const QDate &today)
{
    return int(start.daysTo(today)) + 1;
}

// Searches the store afresh on each call instead of keeping a pointer, so callers see the habit as
// it is now. It returns null once the habit is gone, and they must check for that.
HabitPtr HabitDetailScreen::habit() const
{
    for (const HabitPtr &habit : m_habits.habits())
        if (habit->id == m_id)
            return habit;
    return nullptr;
}

// These pointers last only until the next showMilestones, which deletes the chips and makes new
// ones.
QList<QWidget *> HabitDetailScreen::milestoneChips() const
{
    return m_milestones->items();
}

// Exactly one of the missing text and the body is visible afterwards. Without a habit the sections
// stay hidden and unfilled, since show needs a real one.
void HabitDetailScreen::refresh()
{
    const HabitPtr found = habit();
    m_missing->setVisible(!found);
    m_body->setVisible(bool(found));
    m_edit->setVisible(bool(found));
    m_menu->setVisible(bool(found));
    appBar()->titleView()->setText(found ? found->name : QString());
    setAccessibleName(found ? found->name : QStringLiteral("Habit deleted"));
    if (found)
        show(*found);
}

void HabitDetailScreen::show(const Habit &habit)
{
    const QDate today = m_clock.now().date();
    const HabitStats stats = m_habits.statsFor(habit);
    m_note->setText(habit.note.isEmpty() ? QString() : QStringLiteral("“%1”").arg(habit.note));
    // This hides the Reveal around the note, so that the wrapper leaves the column too. It depends
    // on that wrapper: were the note placed straight in the column, its parent would be m_body and
    // an empty note would hide the whole page.
    m_noteBlock->parentWidget()->setVisible(!habit.note.isEmpty());
    showStats(habit, stats, today);
    m_heatmap->setHabit(m_habits, habit, today);
    const QColor colour = HabitPalette::at(habit.color);
    QList<QDate> firstDays;
    const QDate week = HabitStats::weekOf(today, m_habits.weekStart());
    // The offsets run from -49 to 0 days, so the oldest week comes first and the current one last.
    // With a current week starting on 29 June, the first entry is 11 May.
    for (int x = 0; x < 8; ++x)
        firstDays << week.addDays(7 * x - 49);
    m_weeks->setWeeks(stats.recentWeeks, firstDays, colour);
    m_bestText->setText(HabitWeekdayBars::textFor(stats.byWeekday));
    m_weekdays->setCounts(stats.byWeekday, colour);
    showMilestones(stats);
}

void HabitDetailScreen::showStats(const Habit &habit, const HabitStats &stats, const QDate &today)
{
    const QColor colour = HabitPalette::at(habit.color);
    const QString unit = stats.streakUnit;
    // The unit is captured by value, so the formatter does not depend on this method's locals. It
    // takes a double and rounds: 6.6 with the unit "days" reads "7 days".
    auto withUnit = [unit](double v) { return unitText(qRound(v), unit); };
    m_stats[0]->setColor(Look::of(this).ios().orange);
    m_stats[0]->setNumber(stats.currentStreak, withUnit);
    m_stats[1]->setColor(colour);
    m_stats[1]->setNumber(stats.bestStreak, withUnit);
    m_stats[2]->setColor(colour);
    m_stats[2]->setNumber(stats.doneDays, [](double v) { return QString::number(qRound(v)); });
    const QDate start = m_habits.startDay(habit);
    m_stats[3]->setColor(colour);
    m_stats[3]->setValue(DateText::format(start, QStringLiteral("d MMM y")));
    const int days = daysSince(start, today);
    m_stats[3]->setCaption(days == 1 ? QStringLiteral("1 day ago") : QStringLiteral("%1 days ago").arg(days));
    // Same order as the labels in buildRates.
    const double rates[] = {stats.rate7, stats.rate30, stats.rate365, stats.rateAll};
    for (int i = 0; i < 4; ++i) {
        m_rates[i]->setText(pct(rates[i]));
        m_rates[i]->setColor(colour);
        // The cast holds because buildRates puts nothing but RateBar objects in this list.
        static_cast<RateBar *>(m_rateBars[i])->show(rates[i], colour);
    }
}

// Rebuilds all chips on each call, since the unit and the best streak may both have changed. The
// best streak decides, not the current one, so a broken streak does not take a milestone away: a
// best of 30 days marks 7 and 30 but not 100 or 365.
void HabitDetailScreen::showMilestones(const HabitStats &stats)
{
    m_milestones->clear();
    for (int milestone : milestonesFor(stats.streakUnit))
        m_milestones->add(new MilestoneChip(unitText(milestone, stats.streakUnit), stats.bestStreak >= milestone));
}

bool HabitDetailScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Show is handled as well as Resize, so the buttons are in place when the bar appears. The
    // event is not consumed here; it goes on to the base class.
    if (watched == appBar() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeActions();
    return Page::eventFilter(watched, event);
}

// Places the menu 8 px from the right edge and the pencil directly to its left, each centred in
// height. The menu goes first because the pencil's position is read from it: in a 400 px bar with
// 40 px buttons they land at 352 and 312.
void HabitDetailScreen::placeActions()
{
    const QSize menu = m_menu->sizeHint();
    const QSize edit = m_edit->sizeHint();
    const int y = (appBar()->height() - menu.height()) / 2;
    m_menu->setGeometry(QRect(QPoint(appBar()->width() - 8 - menu.width(), y), menu));
    m_edit->setGeometry(QRect(QPoint(m_menu->x() - edit.width(), (appBar()->height() - edit.height()) / 2), edit));
    // Raised above the bar's other children, which could otherwise cover the buttons and take
    // their clicks.
    m_menu->raise();
    m_edit->raise();
}

void HabitDetailScreen::openEditor()
{
    // Looked up at the click, so the editor opens with the current habit, and not at all once it
    // is gone.
    if (const HabitPtr found = habit())
        detach(showHabitEditor(this, m_habits, m_clock, found));
}

// A habit without a count is toggled straight away; a counted one asks for its value first. Days
// after today are ignored.
QCoro::Task<> HabitDetailScreen::editDay(QDate day)
{
    const HabitPtr found = habit();
    if (!found || day > m_clock.now().date())
        co_return;
    // The reference lives in the coroutine's own frame, so reaching the store does not go through
    // the screen's members.
    HabitStore &habits = m_habits;
    if (!found->isCount()) {
        co_await habits.toggle(found, day);
        co_return;
    }
    QPointer<HabitDetailScreen> self(this);
    const std::optional<int> value = co_await HabitCountDialog::ask(this, day, habits.valueOn(*found, day),
                                                                    found->unit);
    // No value means the dialog was cancelled and nothing is written. A typed 0 is a value and is
    // saved.
    if (!self || !value)
        co_return;
    // The habit as it is now: it may have changed while the dialog was open.
    const HabitPtr latest = habit();
    // Null when the habit was deleted in the meantime, and then nothing is stored. A negative
    // entry such as -4 is saved as 0.
    if (latest)
        co_await habits.setValue(latest, day, std::max(0, *value));
}

QCoro::Task<> HabitDetailScreen::openMenu()
{
    const HabitPtr found = habit();
    if (!found || m_busy)
        co_return;
    QPointer<HabitDetailScreen> self(this);
    const HabitMenu::Choice choice = co_await HabitMenu::choose(m_menu, found->archived);
    // The screen may have been destroyed while the menu was open, so no member is touched before
    // this check.
    if (!self)
        co_return;
    // The one Archive choice works both ways: it flips the state the habit had when the menu
    // opened. A result other than Archive or Delete does nothing.
    if (choice == HabitMenu::Archive)
        co_await setArchived(!found->archived);
    else if (choice == HabitMenu::Delete)
        co_await remove();
}

QCoro::Task<> HabitDetailScreen::setArchived(bool archived)
{
    const HabitPtr found = habit();
    if (!found || m_busy)
        co_return;
    // The change is made on a copy, so the habit the store handed out stays as it was and the new
    // state reaches the store only through save.
    Habit copy = *found;
    copy.archived = archived;
    QPointer<HabitDetailScreen> self(this);
    // Set before the wait, so a second archive or delete started during the write returns at its
    // own check.
    m_busy = true;
    const WriteTexts texts{writeTag, QStringLiteral("The habit could not be saved")};
    co_await guardedWrite(this, m_habits.save(copy), texts);
    // The flag belongs to the screen, so it is reset only if the screen still exists.
    if (self)
        m_busy = false;
}

QCoro::Task<> HabitDetailScreen::remove()
{
    if (m_busy || !habit())
        co_return;
    QPointer<HabitDetailScreen> self(this);
    const Question question{QStringLiteral("Delete habit?"),
                            QStringLiteral("All its history will be removed. Archive it instead to keep the history."),
                            QStringLiteral("Delete"), true};
    const bool sure = co_await askQuestion(this, question);
    // The test of self comes first, since habit() reads members and must not run on a destroyed
    // screen.
    const HabitPtr found = self ? habit() : nullptr;
    // m_busy is checked a second time because it is not set while the question is open, so another
    // write may have begun by now.
    if (!self || !sure || !found || m_busy)
        co_return;
    m_busy = true;
    const WriteTexts texts{writeTag, QStringLiteral("The habit could not be deleted"), QStringLiteral("Habit deleted")};
    const bool deleted = co_await guardedDelete(this, m_habits.deleteHabit(found), texts);
    if (!self)
        co_return;
    m_busy = false;
    Navigator *navigator = Navigator::of(this);
    // A failed delete leaves the page open. The page pops only while it is on top; otherwise pop
    // would remove whatever page had been opened over it.
    if (deleted && navigator && navigator->topPage() == this)
        navigator->pop();
}

} // namespace zelmo
