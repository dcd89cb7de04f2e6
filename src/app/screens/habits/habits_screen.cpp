/*
 * Lays out the habits page once in the constructor and afterwards only updates it. Each refresh()
 * sorts the store's habits into due today, other and archived, decides which blocks are visible,
 * and hands each list to fillGroup and the active ones' figures to refreshSummary. Both of these
 * read m_stats, so refresh() fills it before calling them. Rows and editor work on the shared
 * store, whose change signal is tied to the page's refresh at the end of the constructor. The text
 * builders are static and depend only on what they are given.
 */
#include "screens/habits/habits_screen.h"

#include "core/clock.h"
#include "core/detach.h"
#include "core/pct.h"
#include "data/habit_store.h"
#include "screens/habits/habit_detail_screen.h"
#include "screens/habits/habit_form.h"
#include "screens/habits/habit_tile.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/animated_count.h"
#include "widgets/animated_ring.h"
#include "widgets/empty_state.h"
#include "widgets/glass.h"
#include "widgets/grouped_list.h"
#include "widgets/guide_target.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/reveal.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"
#include "widgets/veil.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace zelmo {

namespace {

// One of the last seven days: its weekday's initial over a ring filled to
// the day's progress, the day of the month inside.
class DayRing : public QWidget {
public:
    // The height holds a 16 px line for the initial and, from y = 22, a 30 px ring whose 4 px pen
    // reaches 2 px beyond it, so down to y = 54.
    explicit DayRing(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(40, 58); }
    // Hides QWidget::show() by name, so a caller needs a DayRing pointer to reach it;
    // refreshSummary casts for that reason.
    void show(const QDate &day, qreal value, bool today)
    {
        m_day = day;
        // Clamped before it is stored, so neither the spoken percentage nor the arc can pass a
        // full ring: 1.3 is kept as 1.0.
        m_value = std::clamp(value, 0.0, 1.0);
        m_today = today;
        setAccessibleName(
            QStringLiteral("%1: %2").arg(QLocale(QLocale::English).toString(day, u"dddd d MMMM"), pct(m_value)));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Look &look = Look::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // One letter is the same for Tuesday and Thursday, and for Saturday and Sunday; the
        // accessible name carries the full weekday and date.
        const QString initial = QLocale(QLocale::English).dayName(m_day.dayOfWeek(), QLocale::ShortFormat).left(1);
        QFont font = look.font(TextRole::LabelSmall);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(m_today ? look.accent() : look.ios().secondaryLabel);
        painter.drawText(QRectF(0, 0, width(), 16), Qt::AlignCenter, initial);
        const QRectF ring(5, 22, 30, 30);
        QColor track = look.ios().green;
        track.setAlphaF(0.18);
        painter.setPen(QPen(track, 4));
        painter.drawEllipse(ring);
        // A day without progress shows the pale track alone.
        if (m_value > 0) {
            painter.setPen(QPen(look.ios().green, 4, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
            // Starting at 90 × 16 puts the start at the top, and the negative span runs clockwise:
            // a value of 0.25 gives -1440, a quarter turn to the right.
            painter.drawArc(ring, 90 * 16, -qRound(m_value * 360 * 16));
        }
        QFont number = look.font(TextRole::LabelSmall);
        number.setPixelSize(12);
        number.setWeight(m_today ? QFont::Bold : QFont::Medium);
        painter.setFont(number);
        painter.setPen(m_today ? look.accent() : look.ink(Ink::OnSurface));
        painter.drawText(ring, Qt::AlignCenter, QString::number(m_day.day()));
    }

private:
    QDate m_day;
    qreal m_value = 0;
    bool m_today = false;
};

// What the ring holds, at one size whatever its texts: the ring places it
// once, at the size it asks for.
class RingCentre : public QWidget {
public:
    // A virtual call from a constructor reaches this class's own sizeHint(), which is the one
    // wanted here.
    RingCentre() { setFixedSize(sizeHint()); }
    QSize sizeHint() const override { return QSize(84, 64); }
};

// Makes a figure over its caption and gives the figure back through the pointer, which must not be
// null. The figure starts empty and belongs to the returned box, so the pointer is good only as
// long as the box lives.
QWidget *mini(const QString &label, TextView **figure)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    *figure = new TextView(QString(), TextRole::TitleMedium, Ink::OnSurface, box);
    (*figure)->setTabularFigures(true);
    (*figure)->setMaxLines(1);
    (*figure)->setWeight(700);
    auto *caption = new TextView(label, TextRole::LabelSmall, Ink::SecondaryLabel, box);
    caption->setMaxLines(1);
    column->addWidget(*figure);
    column->addWidget(caption);
    return box;
}

void dim(QWidget *widget, qreal opacity)
{
    new Veil(widget, opacity);
}

QStringList idsOf(const QList<HabitPtr> &habits)
{
    QStringList ids;
    for (const HabitPtr &habit : habits)
        ids << habit->id;
    return ids;
}

// Keeps the order of the rows and skips those that are not habit tiles. fillGroup relies on that
// order to match tiles with habits by index.
QList<HabitTile *> tilesIn(const GroupedList *group)
{
    QList<HabitTile *> tiles;
    for (QWidget *row : group->rows())
        if (auto *tile = qobject_cast<HabitTile *>(row))
            tiles << tile;
    return tiles;
}

} // namespace

HabitsScreen::HabitsScreen(HabitStore &habits, SoundService &sound, Clock &clock, QWidget *parent)
    : Page(parent), m_habits(habits), m_sound(sound), m_clock(clock)
{
    setTitle(QStringLiteral("Habits"));
    setAccessibleName(QStringLiteral("Habits"));
    // In line with the grouped lists' cards below it.
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *inset = new QWidget;
    auto *insetLayout = new QVBoxLayout(inset);
    insetLayout->setContentsMargins(m.cardInset, 0, m.cardInset, 0);
    insetLayout->addWidget(new Tilt(buildSummary(), 0.5));
    m_summary = new Reveal(inset, 0);
    add(m_summary, Gap::None);
    m_today = new GroupedList;
    m_today->setDividerIndent(HabitTile::textIndent);
    m_today->setHeader(QStringLiteral("Today"));
    m_rest = new TextView(QStringLiteral("Enjoy your rest day."), TextRole::BodyMedium, Ink::SecondaryLabel);
    // The list and the rest-day line share one block, so refresh() can hide both with one call
    // when there are no active habits.
    m_todayBlock = new QWidget;
    auto *block = new QVBoxLayout(m_todayBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    block->addWidget(m_today);
    // In line with the heading's text above it.
    auto *rest = new QHBoxLayout;
    const int indent = m.cardInset + m.listRowPadH;
    rest->setContentsMargins(indent, 0, indent, 0);
    rest->addWidget(m_rest);
    block->addLayout(rest);
    add(new Reveal(m_todayBlock, 1));
    m_other = new GroupedList;
    m_other->setDividerIndent(HabitTile::textIndent);
    m_other->setHeader(QStringLiteral("Not scheduled today"));
    dim(m_other->card(), 0.6);
    add(m_other);
    // Placed above the archive because both can show together: with archived habits only, the page
    // offers a new habit first and lists the archived ones below.
    m_empty = new EmptyState(QStringLiteral("flame"), QStringLiteral("No habits yet"),
                             QStringLiteral("Start small: one habit you want to keep."), QStringLiteral("New habit"));
    m_empty->setFixedHeight(360);
    add(m_empty, Gap::None);
    m_archived = new GroupedList;
    m_archived->setDividerIndent(HabitTile::textIndent);
    m_archived->setHeader(QStringLiteral("Archived"));
    dim(m_archived->card(), 0.5);
    add(m_archived);

    m_add = new AddButton(QStringLiteral("New habit"), QStringLiteral("plus"));
    setAddButton(new GuideTarget(QStringLiteral("newHabit"), m_add));
    new AddButtonScope(this);
    connect(m_add, &AddButton::clicked, this, &HabitsScreen::openEditor);
    connect(m_empty, &EmptyState::buttonClicked, this, &HabitsScreen::openEditor);
    // Comes last because refresh() uses the widgets made above, all of which must exist before a
    // change in the store can lead to it.
    refreshOn(&m_habits, &HabitStore::changed);
}

// Makes the card's content and sets the members that refreshSummary fills later. To be called
// once: a second call would append to m_rates and m_days again, and the indexes used there would
// still point at the first card's widgets.
QWidget *HabitsScreen::buildSummary()
{
    auto *glass = new Glass;
    const int sides = Look::of(this).theme().metrics.glassPadding;
    glass->setInset(QMargins(sides, 18, sides, 16));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *centre = new RingCentre;
    auto *centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(0);
    // The formatter rounds, so the label shows a whole number for whatever double the count hands
    // it: 2.6 reads "3".
    m_done = new AnimatedCount([](double v) { return QString::number(qRound(v)); }, TextRole::HeadlineMedium);
    m_done->setSize(28);
    m_done->setWeight(700);
    m_done->setAlignment(Qt::AlignHCenter);
    m_done->setMaxLines(1);
    m_of = new TextView(QString(), TextRole::LabelMedium, Ink::SecondaryLabel);
    m_of->setAlignment(Qt::AlignHCenter);
    m_of->setMaxLines(1);
    centreColumn->addStretch(1);
    centreColumn->addWidget(m_done);
    centreColumn->addWidget(m_of);
    centreColumn->addStretch(1);
    m_ring = new AnimatedRing(108, 13, {Look::of(this).ios().green}, centre);
    m_ring->setFixedSize(108, 108);

    auto *right = new QVBoxLayout;
    right->setSpacing(12);
    m_headline = new TextView(QString(), TextRole::TitleMedium, Ink::OnSurface);
    m_headline->setWeight(600);
    // "Nothing scheduled today" takes two lines beside the ring when narrow.
    m_headline->setMaxLines(2);
    auto *figures = new QHBoxLayout;
    figures->setSpacing(8);
    // The order fixes the indexes in m_rates: 0 for 7 days, 1 for 30 and 2 for a year. The sums in
    // refreshSummary follow the same order.
    for (const QString &label : {QStringLiteral("7 days"), QStringLiteral("30 days"), QStringLiteral("1 year")}) {
        TextView *figure = nullptr;
        figures->addWidget(mini(label, &figure), 1);
        m_rates << figure;
    }
    right->addStretch(1);
    right->addWidget(m_headline);
    right->addLayout(figures);
    right->addStretch(1);
    auto *top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(m_ring, 0, Qt::AlignVCenter);
    top->addLayout(right, 1);
    column->addLayout(top);

    auto *days = new QHBoxLayout;
    days->setSpacing(0);
    // Stretches go only between rings, six for seven rings, so the first and last sit at the
    // card's inner edges. Index 0 becomes the oldest day and index 6 today.
    for (int i = 0; i < 7; ++i) {
        auto *ring = new DayRing;
        if (i > 0)
            days->addStretch(1);
        days->addWidget(ring);
        m_days << ring;
    }
    column->addLayout(days);
    glass->setChild(content);
    return glass;
}

// Examples: 3 of 3 done gives "All 3 kept today.", 1 of 1 gives "1 of 1 kept today.", and 1 of 4
// gives "1 of 4 kept today. 3 are left.". With exactly one left, the habit is named. The date
// passed must be the store's own today, since the due list and the count are taken without a date.
QString HabitsScreen::subtitleFor(const HabitStore &habits, const QDate &today)
{
    // Tested before the due list, which says nothing about whether habits exist at all and would
    // give the rest-day text.
    if (habits.active().isEmpty())
        return QStringLiteral("Small steps, kept every day.");
    const QList<HabitPtr> due = habits.dueToday();
    if (due.isEmpty())
        return QStringLiteral("Nothing is scheduled today.");
    const int n = int(due.size());
    const int k = habits.doneTodayCount();
    // "All" takes more than one.
    QString text = k == n && n > 1 ? QStringLiteral("All %1 kept today.").arg(n)
                                   : QStringLiteral("%1 of %2 kept today.").arg(k).arg(n);
    if (n - k == 1) {
        // The one habit left is the due habit that is not done.
        for (const HabitPtr &habit : due)
            if (!habits.doneOn(*habit, today))
                text += QStringLiteral(" %1 is left.").arg(habit->name);
    } else if (n - k > 1) {
        text += QStringLiteral(" %1 are left.").arg(n - k);
    }
    return text;
}

QString HabitsScreen::headlineFor(const HabitStore &habits)
{
    const int n = int(habits.dueToday().size());
    const int k = habits.doneTodayCount();
    // Has to come before the comparison below: with nothing due, 0 of 0 would count as all done.
    if (n == 0)
        return QStringLiteral("Nothing scheduled today");
    if (k == n)
        return QStringLiteral("All done. Great job!");
    return QStringLiteral("%1 to go today").arg(n - k);
}

void HabitsScreen::refresh()
{
    // Read once, so the sorting, the subtitle's search for the open habit and the seven day rings
    // share one date even if midnight passes meanwhile.
    const QDate today = m_clock.now().date();
    QList<HabitPtr> due;
    QList<HabitPtr> other;
    QList<HabitPtr> archived;
    // Each habit's figures once per refresh: its row and the summary's rates
    // read them.
    m_stats.clear();
    // The archived test comes first, so an archived habit never lands in the other two lists, even
    // when its schedule includes today.
    for (const HabitPtr &habit : m_habits.habits()) {
        m_stats.insert(habit->id, m_habits.statsFor(*habit));
        if (habit->archived)
            archived << habit;
        else if (habit->scheduledOn(today))
            due << habit;
        else
            other << habit;
    }
    largeTitle()->setSubtitle(subtitleFor(m_habits, today));
    const bool none = due.isEmpty() && other.isEmpty();
    m_summary->setVisible(!none);
    m_todayBlock->setVisible(!none);
    m_empty->setVisible(none);
    m_other->setVisible(!other.isEmpty());
    m_archived->setVisible(!archived.isEmpty());
    // A rest day keeps the heading over its line, without an empty card.
    m_today->card()->setVisible(!due.isEmpty());
    m_rest->setVisible(due.isEmpty());
    fillGroup(m_today, due);
    fillGroup(m_other, other);
    fillGroup(m_archived, archived);
    // The two lists together are the habits that are not archived, which makes their size the
    // divisor for the mean rates.
    if (!none)
        refreshSummary(today, due.size() + other.size());
}

void HabitsScreen::refreshSummary(const QDate &today, qsizetype active)
{
    const int n = int(m_habits.dueToday().size());
    const int k = m_habits.doneTodayCount();
    // Without this case a day with nothing due would divide 0 by 0 and give the ring a NaN.
    // Otherwise 3 of 4 gives 0.75.
    m_ring->setValue(n == 0 ? 0 : qreal(k) / n);
    m_done->setValue(k);
    m_of->setText(QStringLiteral("of %1").arg(n));
    m_headline->setText(headlineFor(m_habits));
    // The mean of the active habits' rates over the last 7, 30 and 365 days
    // (the store's overallRate), from the figures already worked out.
    double sums[3] = {0, 0, 0};
    for (const HabitPtr &habit : m_habits.habits()) {
        if (habit->archived)
            continue;
        // The lookup would insert empty figures for an unknown id, but refresh() has just stored
        // an entry for each habit in the store.
        const HabitStats &stats = m_stats[habit->id];
        sums[0] += stats.rate7;
        sums[1] += stats.rate30;
        sums[2] += stats.rate365;
    }
    // Each habit weighs the same, whatever its schedule: rates of 0.5 and 1.0 sum to 1.5 and give
    // 0.75 for two habits.
    for (int i = 0; i < 3; ++i)
        m_rates[i]->setText(pct(active > 0 ? sums[i] / double(active) : 0));
    for (int i = 0; i < 7; ++i) {
        // Runs from six days ago at i = 0 to today at i = 6.
        const QDate day = today.addDays(i - 6);
        // The cast holds because buildSummary puts nothing but DayRing objects in m_days.
        static_cast<DayRing *>(m_days[i])->show(day, m_habits.dayProgress(day), i == 6);
    }
}

// The same habits in the same order keep their rows, which show the latest
// records; any other change makes the group's rows anew.
void HabitsScreen::fillGroup(GroupedList *group, const QList<HabitPtr> &habits)
{
    const QStringList ids = idsOf(habits);
    // The comparison includes the order, so a, b turning into b, a makes new rows. A group not
    // filled before has an empty list in m_shown, so it stays untouched while it has no habits.
    // The row count also catches a group whose rows no longer match the remembered ids.
    if (m_shown.value(group) != ids || group->rows().size() != ids.size()) {
        // Hidden first, so the old rows leave the view at once, whatever clearRows() then does
        // with them.
        for (QWidget *row : group->rows())
            row->hide();
        group->clearRows();
        for (const HabitPtr &habit : habits) {
            auto *tile = new HabitTile(m_habits, m_sound, m_clock, habit);
            connect(tile, &HabitTile::openRequested, this, &HabitsScreen::openHabit);
            group->addRow(tile);
        }
        m_shown.insert(group, ids);
    }
    // Runs for kept and new rows alike. Tile i belongs to habit i because the rows were added in
    // that order and each is a HabitTile. Kept rows get the store's current habit object here
    // along with its figures.
    const QList<HabitTile *> tiles = tilesIn(group);
    for (int i = 0; i < tiles.size(); ++i)
        tiles[i]->setHabit(habits[i], m_stats[habits[i]->id]);
}

QList<HabitTile *> HabitsScreen::todayTiles() const
{
    return tilesIn(m_today);
}

QList<HabitTile *> HabitsScreen::otherTiles() const
{
    return tilesIn(m_other);
}

QList<HabitTile *> HabitsScreen::archivedTiles() const
{
    return tilesIn(m_archived);
}

// Gives null for an id without a row. The tile should not be held across a refresh, since
// fillGroup may replace it.
HabitTile *HabitsScreen::tileOf(const QString &habitId) const
{
    for (GroupedList *group : {m_today, m_other, m_archived})
        for (HabitTile *tile : tilesIn(group))
            if (tile->habit()->id == habitId)
                return tile;
    return nullptr;
}

// The form runs as a detached coroutine, so this returns while it is still open.
void HabitsScreen::openEditor()
{
    detach(showHabitEditor(this, m_habits, m_clock));
}

void HabitsScreen::openHabit(const QString &habitId)
{
    // Does nothing without a navigator above the page. The new screen gets the id rather than the
    // tile, which a refresh may replace while that screen is open.
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new HabitDetailScreen(m_habits, m_clock, habitId));
}

} // namespace zelmo
