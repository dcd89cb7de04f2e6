/*
 * Drives the money page over real stores on a fixed clock and checks its figures, charts, list,
 * search, export, menu and gestures. The test class saves six entries and three budgets before it
 * makes the page, so nearly every expected number can be added up by hand from that start. Tests
 * then act as a user would, through clicks, keys and swipes, or call the page and the stores
 * directly. Store writes come back to the page through the event loop, so a test settles or waits
 * between a change and its check. Timed effects and closing overlays move only when the manual
 * clock is advanced.
 */
#include "core/category_look.h"
#include "core/detach.h"
#include "core/local_time.h"
#include "screens/money/budget_bar.h"
#include "screens/money/categories_screen.h"
#include "screens/money/expense_form.h"
#include "screens/money/money_rig.h"
#include "screens/money/money_screen.h"
#include "screens/money/recurring_screen.h"
#include "screens/settings/settings_file_chooser.h"
#include "widgets/add_button.h"
#include "widgets/choice_chip.h"
#include "widgets/empty_state.h"
#include "widgets/icon_button.h"
#include "widgets/list_row.h"
#include "widgets/menu_overlay.h"
#include "widgets/message_bar.h"
#include "widgets/message_host.h"
#include "widgets/navigator.h"
#include "widgets/page_list.h"
#include "widgets/page_list_row.h"
#include "widgets/spending_bars.h"
#include "widgets/spending_ring.h"
#include "widgets/stat_card.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/value_line.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace zelmo {

namespace {

// Answers the save dialog with the path it is given.
class FakeSaveChooser : public SettingsFileChooser {
public:
    // Notes what was asked as one "title:name:extension" string, then answers at once with the
    // path the test has set, so an export runs through without a real dialog.
    QCoro::Task<QString> saveFile(QWidget *, QString title, QString suggestedName, QString extension) override
    {
        asked << title + QLatin1Char(':') + suggestedName + QLatin1Char(':') + extension;
        const QString path = savePath;
        co_return path;
    }
    // Answers as a dialog closed without a choice; these tests only save.
    QCoro::Task<QString> openFile(QWidget *, QString, QString) override { co_return QString(); }

    // Left empty, it stands for a cancelled save dialog.
    QString savePath;
    // One string per save request, oldest first.
    QStringList asked;
};

// A press, moves and a release with the left button across a row.
void swipe(QWidget *row, QPoint from, QPoint to)
{
    // Taken once, before the press: the row shifts while it is dragged, and mapping again at each
    // step would add that shift to the global positions.
    const QPoint origin = row->mapToGlobal(QPoint(0, 0));
    // The last argument is the set of buttons still held after the event, which is why the release
    // passes none while the press and the moves pass the left one.
    auto send = [row, origin](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, origin + at, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(row, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    // Six even steps, the last one exactly on the end point: a swipe of 60 pixels to the left
    // moves by 10, 20 and so on up to 60. A single jump would not look like a drag in progress.
    for (int i = 1; i <= 6; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / 6, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Keeps the order of the entries, so comparing the result with a list of ids checks the sorting as
// well as the content.
QStringList idsOf(const QList<ExpensePtr> &entries)
{
    QStringList ids;
    for (const ExpensePtr &entry : entries)
        ids << entry->id;
    return ids;
}

} // namespace

// March 2026 (the clock: 14 March 09:30, Europe/Berlin) holds 795.5 spent
// over food 500, transport 250 and 45.5 under a category that is gone, and 5000 income; February
// holds 1000 spent on food.
class MoneyScreenTest : public MoneyFixture {
protected:
    // Everything is saved before the page is made, so its first figures already hold the whole
    // month. The file chooser is handed over before any test can export.
    MoneyScreenTest()
    {
        entry(QStringLiteral("a"), 300, QStringLiteral("food"), at(QDate(2026, 3, 2), 12, 0), QStringLiteral("Lunch"));
        entry(QStringLiteral("b"), 200, QStringLiteral("food"), at(QDate(2026, 3, 14), 8, 0), QStringLiteral("Bakery"));
        entry(QStringLiteral("t"), 250, QStringLiteral("transport"), at(QDate(2026, 3, 10), 22, 0),
              QStringLiteral("Taxi home"), QStringLiteral("UPI"));
        entry(QStringLiteral("d"), 45.5, QStringLiteral("gone"), at(QDate(2026, 3, 5), 9, 0), {});
        entry(QStringLiteral("c"), 1000, QStringLiteral("food"), at(QDate(2026, 2, 27), 12, 0), {});
        // Built by hand because entry() leaves the kind as the constructor set it, and income
        // needs its own. It counts as an entry of March but not as spending.
        Expense pay(QStringLiteral("p"), 5000, QStringLiteral("salary"));
        pay.kind = QStringLiteral("income");
        pay.date = at(QDate(2026, 3, 1), 9, 0);
        runTask(money.save(pay));
        // An empty category stands for the budget of the whole month. It comes first among the
        // bars, ahead of food and transport.
        runTask(money.setBudget(QString(), 2000));
        runTask(money.setBudget(QStringLiteral("food"), 500));
        runTask(money.setBudget(QStringLiteral("transport"), 300));
        screen = makeScreen();
        screen->setFileChooser(chooser);
        navigator->setRootPage(screen);
        advance(100);
        settle();
    }

    // Saves one expense and waits for the write to finish. The id is the test's own, so an entry
    // can later be found by it; the method is cash unless told otherwise.
    void entry(const QString &id, double amount, const QString &category, const QDateTime &date, const QString &note,
               const QString &method = QStringLiteral("Cash"))
    {
        Expense e(id, amount, category);
        e.date = date;
        e.note = note;
        e.method = method;
        runTask(money.save(e));
    }

    // Runs the export to its end, then lets the event loop deliver what follows, so that the
    // message bar can be read straight afterwards.
    void exportNow()
    {
        runTask(screen->exportCsv());
        settle();
    }

    // Empty when no message is up, so a test can compare the text without checking for a bar
    // first.
    QString barText() const
    {
        MessageBar *bar = navigator->messages()->current();
        return bar ? bar->textView()->text() : QString();
    }

    // Set in the constructor, after the data is in; it goes down with the window, before the
    // services it was made with.
    MoneyScreen *screen = nullptr;
    // Shared with the page, so a test can still change the path after the chooser has been handed
    // over.
    std::shared_ptr<FakeSaveChooser> chooser = std::make_shared<FakeSaveChooser>();
};

// Spending is 300 + 200 + 250 + 45.5 = 795.5, and the income makes the fifth entry. Against
// February's 1000 that is 20.45% less, shown as 20%.
TEST_F(MoneyScreenTest, TheMonthsTotalsComparisonAndBudgetsAreTheOnesWorkedOutByHand)
{
    const MoneyFigures &f = screen->figures();
    EXPECT_DOUBLE_EQ(f.summary().spent, 795.5);
    EXPECT_DOUBLE_EQ(f.summary().income, 5000);
    EXPECT_EQ(f.summary().count, 5);
    // A month still running is averaged over the days begun so far, not over all 31, which would
    // make the daily average too low.
    EXPECT_EQ(f.averageDays(), 14) << "1 March to the start of 15 March";
    EXPECT_DOUBLE_EQ(f.previousSpent(), 1000);
    EXPECT_EQ(screen->comparisonText()->text(), QStringLiteral("20% less than the previous period (₹1,000)"));
    EXPECT_EQ(screen->spentLine()->text(), QStringLiteral("₹795.5 spent."));
    EXPECT_EQ(screen->statCards()[0]->findChildren<TextView *>().last()->text(), QStringLiteral("5 entries"));
    EXPECT_EQ(screen->statCards()[3]->findChildren<TextView *>().last()->text(), QStringLiteral("over 14 days"));

    const QList<BudgetBar *> bars = screen->budgetBars();
    ASSERT_EQ(bars.size(), 3);
    // 795.5 of 2000 is 39.8%, shown as 40%, and counts as fine. Transport's 250 of 300 is 83% and
    // already near, while food's 500 of 500 is over.
    EXPECT_EQ(bars[0]->amounts(), QStringLiteral("₹795.5 / ₹2,000"));
    EXPECT_EQ(bars[0]->note(), QStringLiteral("₹1,204.5 left (40% used)"));
    EXPECT_EQ(BudgetBar::levelOf(bars[0]->ratio()), BudgetBar::Level::Fine);
    EXPECT_EQ(bars[1]->note(), QStringLiteral("Over budget by ₹0")) << "500 of 500 is the whole budget";
    EXPECT_EQ(BudgetBar::levelOf(bars[1]->ratio()), BudgetBar::Level::Over);
    EXPECT_EQ(bars[2]->note(), QStringLiteral("₹50 left (83% used)"));
    EXPECT_EQ(BudgetBar::levelOf(bars[2]->ratio()), BudgetBar::Level::Near);

    // Largest share first; a share under 8 % has no label on the ring.
    const RingParts parts = screen->ring()->parts();
    // The shares of 795.5 are 500 or 62.9%, 250 or 31.4%, and 45.5 or 5.7%; the last falls under
    // the limit for a label but keeps its part of the ring.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].label, QStringLiteral("63%"));
    EXPECT_EQ(parts[1].label, QStringLiteral("31%"));
    EXPECT_EQ(parts[2].label, QString());
    EXPECT_EQ(screen->legendRows()[2]->titleView()->text(), QStringLiteral("gone"))
        << "a category no list holds is named by its id";
    EXPECT_EQ(screen->biggestRow()->titleView()->text(), QStringLiteral("₹300"));
    const SpendingBuckets buckets = screen->bars()->buckets();
    // One bucket per day of March, counted from zero: index 1 is 2 March, the day of the 300
    // lunch.
    ASSERT_EQ(buckets.size(), 31);
    EXPECT_DOUBLE_EQ(buckets[1].amount, 300);
    EXPECT_EQ(buckets[1].label, QStringLiteral("2"));
}

// 219.06 + 682.55 + 98.39 adds up to 999.9999999999999 in doubles.
TEST_F(MoneyScreenTest, ABudgetSpentToTheLastPaisaIsOverByNothing)
{
    // A fourth budget, which comes after the three of the constructor and so is the bar at index
    // 3.
    runTask(money.setBudget(QStringLiteral("shopping"), 1000));
    int id = 0;
    for (double amount : {219.06, 682.55, 98.39})
        entry(QStringLiteral("s%1").arg(++id), amount, QStringLiteral("shopping"), at(QDate(2026, 3, 3), 12, 0), {});
    settle();
    const QList<BudgetBar *> bars = screen->budgetBars();
    ASSERT_EQ(bars.size(), 4);
    EXPECT_EQ(bars[3]->amounts(), QStringLiteral("₹1,000 / ₹1,000"));
    EXPECT_EQ(bars[3]->note(), QStringLiteral("Over budget by ₹0"));
    EXPECT_EQ(BudgetBar::levelOf(bars[3]->ratio()), BudgetBar::Level::Over);

    using Level = BudgetBar::Level;
    // The two sums miss their budget from opposite sides: the first lies just under 1000, while
    // 0.1 + 0.2 lies just over 0.3. Both must read as exactly spent. 999.99 of 1000 rounds to 100%
    // used and is still only near, so the level cannot be taken from the rounded percentage.
    const struct {
        double spent;
        double budget;
        const char *note;
        Level level;
    } cases[] = {
        {219.06 + 682.55 + 98.39, 1000, "Over budget by ₹0", Level::Over},
        {0.1 + 0.2, 0.3, "Over budget by ₹0", Level::Over},
        {800, 1000, "₹200 left (80% used)", Level::Near},
        {999.99, 1000, "₹0.01 left (100% used)", Level::Near},
        {1000.01, 1000, "Over budget by ₹0.01", Level::Over},
        {0, 1000, "₹1,000 left (0% used)", Level::Fine},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        // Built directly from two amounts, without entries in the store, so that sums with a
        // rounding error reach the bar unchanged.
        BudgetBar bar(QStringLiteral("Shopping"), c.spent, c.budget, money);
        EXPECT_EQ(bar.note(), QString::fromUtf8(c.note));
        EXPECT_EQ(BudgetBar::levelOf(bar.ratio()), c.level);
    }
}

// Walks one page through the periods in turn, so it also checks that nothing of the period before
// is carried over.
TEST_F(MoneyScreenTest, EachPeriodHasItsLabelBucketsAndComparison)
{
    struct Case {
        Period period;
        int offset;
        QString label;
        qsizetype buckets;
        double spent;
        QString comparison;
    };
    // An empty comparison means the row is hidden, as for a day with no spending on it or before
    // it, and for all time, which has nothing before it. The year holds 795.5 + 1000 = 1795.5; all
    // time starts at the first entry, 27 February, and so spans two months.
    const QList<Case> cases{
        {Period::today, 0, QStringLiteral("Today"), 0, 200,
         QStringLiteral("Nothing spent in the previous period to compare with.")},
        {Period::today, -1, QStringLiteral("Yesterday"), 0, 0, {}},
        {Period::today, -2, QStringLiteral("Thu, 12 Mar 2026"), 0, 0, {}},
        {Period::month, -1, QStringLiteral("February 2026"), 28, 1000,
         QStringLiteral("Nothing spent in the previous period to compare with.")},
        {Period::year, 0, QStringLiteral("2026"), 12, 1795.5,
         QStringLiteral("Nothing spent in the previous period to compare with.")},
        {Period::all, 0, QStringLiteral("Since 27 Feb 2026"), 2, 1795.5, {}},
    };
    for (const Case &c : cases) {
        // Choosing a period goes back to the current one, even when it is the same period again.
        // The third case depends on it: two steps back from 14 March give 12 March, but from the
        // second case's yesterday they would give 11 March.
        screen->setPeriod(c.period);
        for (int i = 0; i > c.offset; --i)
            screen->showPrevious();
        const MoneyFigures &f = screen->figures();
        EXPECT_EQ(f.rangeLabel(), c.label);
        EXPECT_EQ(f.buckets().size(), c.buckets) << c.label.toStdString();
        EXPECT_DOUBLE_EQ(f.summary().spent, c.spent) << c.label.toStdString();
        // A hidden row may still hold an old text, so it is read as empty; one column of the table
        // then covers both the text and whether it shows.
        EXPECT_EQ(screen->comparisonRow()->isVisibleTo(screen) ? screen->comparisonText()->text() : QString(),
                  c.comparison)
            << c.label.toStdString();
        EXPECT_EQ(screen->budgetBars().isEmpty(), c.period != Period::month) << "budgets show for months only";
    }
    // The last case left the page on all time, so these are its two monthly buckets, February and
    // March.
    const SpendingBuckets year = screen->figures().buckets();
    EXPECT_EQ(year.first().label, QStringLiteral("Feb 26"));
    EXPECT_EQ(year.last().label, QStringLiteral("Mar 26"));
    EXPECT_FALSE(screen->previousButton()->isEnabled()) << "all time cannot be stepped";
    EXPECT_FALSE(screen->nextButton()->isEnabled());
}

// The next button works only after a step back: there is nothing to show beyond the current month.
// From March two clicks reach January, and one forward gives February.
TEST_F(MoneyScreenTest, StepsBackAndForthAndChoosingTheMonthAgainReturnsToThisMonth)
{
    EXPECT_FALSE(screen->nextButton()->isEnabled());
    screen->previousButton()->click();
    screen->previousButton()->click();
    EXPECT_EQ(screen->figures().rangeLabel(), QStringLiteral("January 2026"));
    EXPECT_TRUE(screen->nextButton()->isEnabled());
    screen->nextButton()->click();
    EXPECT_EQ(screen->figures().rangeLabel(), QStringLiteral("February 2026"));
    // The third chip is the month, which is already chosen; clicking it again sets the offset from
    // -1 back to 0.
    screen->chips()[2]->click();
    EXPECT_EQ(screen->choice().offset, 0);
    EXPECT_EQ(screen->figures().rangeLabel(), QStringLiteral("March 2026"));
    EXPECT_FALSE(screen->rangeButton()->isEnabled());
}

TEST_F(MoneyScreenTest, ACustomRangeIsChartedByDayUpTo62WholeDaysAndBySummerTimeShorter)
{
    // The last day is included, so the range ends at midnight after it: 30 June gives an end of 1
    // July, 00:00. The comparison takes the same number of days before the start, 2 to 31 May.
    screen->setCustomDays(QDate(2026, 6, 1), QDate(2026, 6, 30));
    const MoneyFigures &june = screen->figures();
    EXPECT_EQ(june.range().start, at(QDate(2026, 6, 1), 0, 0));
    EXPECT_EQ(june.range().end, at(QDate(2026, 7, 1), 0, 0));
    EXPECT_EQ(june.rangeLabel(), QStringLiteral("1 Jun 2026 – 30 Jun 2026"));
    ASSERT_TRUE(june.previousRange());
    EXPECT_EQ(june.previousRange()->start, at(QDate(2026, 5, 2), 0, 0)) << "the 30 days before 1 June";
    EXPECT_TRUE(screen->rangeButton()->isEnabled());

    struct Case {
        QDate first;
        QDate last;
        qsizetype buckets;
    };
    // The limit is counted in whole days of elapsed time. 1 March to 2 May is 63 calendar days but
    // one hour short of that, so 62 whole days, and is still charted by day, with a bucket for
    // each of the 63. January to 4 March is a full 63 days and falls back to three months.
    const QList<Case> cases{
        {QDate(2026, 1, 1), QDate(2026, 3, 3), 62},  // 62 days: by day
        {QDate(2026, 1, 1), QDate(2026, 3, 4), 3},   // 63 days: by month
        {QDate(2026, 3, 1), QDate(2026, 5, 2), 63},  // 63 days with the change to summer time: 62 whole days
        {QDate(2026, 3, 14), QDate(2026, 3, 15), 2}, // two days are enough for the chart
    };
    for (const Case &c : cases) {
        screen->setCustomDays(c.first, c.last);
        EXPECT_EQ(screen->figures().buckets().size(), c.buckets) << c.first.toString().toStdString();
    }
    EXPECT_TRUE(screen->barsCard()->isVisibleTo(screen)) << "14 March has spending";
}

// The night to 29 March puts two entries two minutes apart on different days, and one at 03:30,
// only two and a half hours after midnight. Grouping by elapsed hours instead of local dates would
// go wrong here.
TEST_F(MoneyScreenTest, EntriesAreGroupedByLocalDayAcrossMidnightAndTheChangeToSummerTime)
{
    // 29 March 2026 has 23 hours in Berlin.
    entry(QStringLiteral("late"), 10, QStringLiteral("food"), at(QDate(2026, 3, 28), 23, 59), {});
    entry(QStringLiteral("early"), 20, QStringLiteral("food"), at(QDate(2026, 3, 29), 0, 1), {});
    entry(QStringLiteral("after"), 30, QStringLiteral("food"), at(QDate(2026, 3, 29), 3, 30), {});
    Expense income(QStringLiteral("in"), 99, QStringLiteral("salary"));
    income.kind = QStringLiteral("income");
    income.date = at(QDate(2026, 3, 29), 12, 0);
    runTask(money.save(income));
    screen->setCustomDays(QDate(2026, 3, 28), QDate(2026, 3, 29));
    // Newest day first, and newest entry first within a day. The 29th totals 20 + 30 = 50; its
    // income of 99 is listed but left out of the sum.
    const QList<MoneyFigures::DayGroup> &groups = screen->figures().dayGroups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].day, QDate(2026, 3, 29));
    EXPECT_EQ(idsOf(groups[0].entries), (QStringList{"in", "after", "early"}));
    EXPECT_DOUBLE_EQ(groups[0].spent, 50) << "income counts nothing in a day's total";
    EXPECT_EQ(groups[1].day, QDate(2026, 3, 28));
    EXPECT_EQ(idsOf(groups[1].entries), QStringList{"late"});
    // The list holds a header per day, then its entries.
    const MoneyDaySource &source = screen->source();
    // Two headers and four entries: the header of the 29th is row 0, its entries are rows 1 to 3,
    // the header of the 28th is row 4 and its entry row 5.
    ASSERT_EQ(source.count(), 6);
    EXPECT_EQ(source.kind(0), int(PageListItem::Header));
    EXPECT_EQ(source.item(0).title, QStringLiteral("SUN, 29 MAR"));
    EXPECT_EQ(source.item(0).trailing, QStringLiteral("₹50"));
    EXPECT_EQ(source.id(1), QStringLiteral("expense-in"));
    // The sign comes from the kind of entry: both amounts are stored as positive numbers.
    EXPECT_EQ(source.item(1).data.toMap().value("amount").toString(), QStringLiteral("+₹99"));
    EXPECT_EQ(source.item(2).data.toMap().value("amount").toString(), QStringLiteral("-₹30"));
}

// The export writes the entries shown, not the whole month, so each case compares the file with
// the filtered list.
TEST_F(MoneyScreenTest, SearchAndCategoryNarrowTheEntriesAndTheExportFollows)
{
    struct Case {
        QString search;
        std::optional<QString> category;
        QStringList ids;
    };
    // The search ignores case and outer spaces and looks at the note, the method, the category and
    // the amount. "250.0" finds the entry of 250, while the same number with a comma finds
    // nothing. With a category set as well, an entry must match both, so "taxi" within food is
    // empty.
    const QList<Case> cases{
        {QString(), std::nullopt, {"b", "t", "d", "a", "p"}}, {QStringLiteral("  TAXI "), std::nullopt, {"t"}},
        {QStringLiteral("250.0"), std::nullopt, {"t"}},       {QStringLiteral("250,0"), std::nullopt, {}},
        {QStringLiteral("upi"), std::nullopt, {"t"}},         {QStringLiteral("food"), std::nullopt, {"b", "a"}},
        {QString(), QStringLiteral("food"), {"b", "a"}},      {QStringLiteral("bakery"), QStringLiteral("food"), {"b"}},
        {QStringLiteral("taxi"), QStringLiteral("food"), {}},
    };
    const QString path = settingsDir.filePath(QStringLiteral("out.csv"));
    // The same path for the whole table: each export has to replace the file of the case before,
    // or the comparison below fails.
    chooser->savePath = path;
    for (const Case &c : cases) {
        screen->searchField()->setText(c.search);
        screen->setCategoryFilter(c.category);
        EXPECT_EQ(idsOf(screen->figures().shown()), c.ids) << c.search.toStdString();
        EXPECT_EQ(screen->emptyState()->isVisibleTo(screen), c.ids.isEmpty());
        exportNow();
        // Only a count of one takes the singular. An empty result is still exported and reports 0
        // entries.
        EXPECT_EQ(barText(), c.ids.size() == 1 ? QStringLiteral("Exported 1 entry")
                                               : QStringLiteral("Exported %1 entries").arg(c.ids.size()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), money.toCsv(screen->figures().shown()));
        // Taken away so that the next case reads its own message and not this one.
        navigator->messages()->removeCurrent();
    }
    // The suggested name carries the day of the manual clock, 14 March 2026.
    EXPECT_EQ(chooser->asked.first(), QStringLiteral("Export to CSV:expenses-20260314.csv:csv"));
}

TEST_F(MoneyScreenTest, TheDropDownAndTheLegendSetTheCategoryFilter)
{
    QComboBox *box = screen->categoryBox();
    EXPECT_EQ(box->itemText(0), QStringLiteral("All categories"));
    const int food = box->findText(QStringLiteral("Food"));
    ASSERT_GT(food, 0);
    // Setting the index from code does not emit activated(), which Qt keeps for a choice by the
    // user, so the test emits it itself.
    box->setCurrentIndex(food);
    box->activated(food);
    EXPECT_EQ(screen->choice().category, QStringLiteral("food"));
    screen->setPeriod(Period::year);
    EXPECT_EQ(screen->choice().category, QStringLiteral("food")) << "the filter stays with the period";
    screen->setPeriod(Period::month);
    // Rows stand in order of share, so index 1 is transport, after food.
    ListRow *transport = screen->legendRows()[1];
    transport->tapped();
    EXPECT_EQ(screen->choice().category, QStringLiteral("transport"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Transport"));
    // The row is fetched again, since a change of filter may rebuild the legend and leave the
    // earlier pointer dangling. A second tap on the chosen category clears the filter.
    screen->legendRows()[1]->tapped();
    EXPECT_EQ(screen->choice().category, std::nullopt);
}

TEST_F(MoneyScreenTest, ARenamedCategoryShowsItsNewNameAndColourInTheLegendAndTheFilter)
{
    // A copy, so the store's own category stays as it was until the save.
    ExpenseCategory food = *money.cat(QStringLiteral("food"));
    // The next of ten colours, with 9 wrapping round to 0, so it differs from the old one whatever
    // that was.
    const int colour = (food.color + 1) % 10;
    food.name = QStringLiteral("Groceries");
    food.color = colour;
    runTask(money.saveCat(food));
    settle();
    // value() gives null for an empty legend, which the assertion below reports instead of a
    // crash.
    ListRow *legend = screen->legendRows().value(0);
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->titleView()->text(), QStringLiteral("Groceries"));
    QWidget *dot = nullptr;
    // The dot is known by its size of 12 by 12. Its colour is read in the middle, away from the
    // smoothed edge.
    for (QWidget *child : legend->findChildren<QWidget *>())
        if (child->size() == QSize(12, 12))
            dot = child;
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->grab().toImage().pixelColor(6, 6), CategoryLook::color(colour));
    QComboBox *box = screen->categoryBox();
    EXPECT_EQ(box->findText(QStringLiteral("Food")), -1);
    EXPECT_GT(box->findText(QStringLiteral("Groceries")), 0);
}

// A range of days in April, when nothing else was spent.
TEST_F(MoneyScreenTest, WhereItWentShowsOnlyForSpendingAboveNothing)
{
    struct Case {
        const char *name;
        QList<std::pair<double, const char *>> entries;
        QStringList legend;
    };
    // The card needs a total above nothing: 100 - 150 is -50, so it stays hidden although food has
    // spending. With 100 - 30 it shows, but transport, below zero, gets neither a legend row nor a
    // part of the ring.
    const QList<Case> cases{
        {"nothing", {{0, "food"}}, {}},
        {"a refund", {{-50, "food"}}, {}},
        {"more refunded than spent", {{100, "food"}, {-150, "transport"}}, {}},
        {"a refund beside spending", {{100, "food"}, {-30, "transport"}}, {QStringLiteral("Food")}},
        {"an entry of nothing beside spending", {{100, "food"}, {0, "transport"}}, {QStringLiteral("Food")}},
    };
    // Each case gets a day of its own in April, so the entries of earlier cases stay outside its
    // range.
    int day = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto &[amount, category] : c.entries)
            entry(QStringLiteral("%1-%2").arg(day).arg(amount), amount, QString::fromLatin1(category),
                  at(QDate(2026, 4, day), 12, 0), {});
        screen->setCustomDays(QDate(2026, 4, day), QDate(2026, 4, day));
        settle();
        EXPECT_EQ(screen->ringCard()->isVisibleTo(screen), !c.legend.isEmpty());
        QStringList legend;
        for (ListRow *row : screen->legendRows())
            legend << row->titleView()->text();
        // The legend's rows are compared only when the card shows; the ring's parts must match in
        // both cases, with none for a hidden card.
        if (!c.legend.isEmpty()) {
            EXPECT_EQ(legend, c.legend);
        }
        EXPECT_EQ(screen->ring()->parts().size(), c.legend.size());
        ++day;
    }
}

// 100 earned less 1350.75 spent is -1250.75. The card for spending shows its amount without a
// sign.
TEST_F(MoneyScreenTest, ANegativeBalanceHasItsSignBeforeTheSymbol)
{
    Expense pay(QStringLiteral("pay"), 100, QStringLiteral("salary"));
    pay.kind = QStringLiteral("income");
    pay.date = at(QDate(2026, 4, 2), 9, 0);
    runTask(money.save(pay));
    entry(QStringLiteral("rent"), 1350.75, QStringLiteral("bills"), at(QDate(2026, 4, 2), 10, 0), {});
    screen->setCustomDays(QDate(2026, 4, 1), QDate(2026, 4, 30));
    settle();
    // Gives the cards time on the manual clock to come to rest, as the check reads the text shown
    // at that moment.
    advance(3000);
    EXPECT_EQ(screen->statCards()[2]->valueLine()->shownText(), QStringLiteral("-₹1,250.75"));
    EXPECT_EQ(screen->statCards()[0]->valueLine()->shownText(), QStringLiteral("₹1,350.75"));
}

// The folder does not exist, so the file cannot be opened for writing. The reason must appear in
// place of the usual confirmation.
TEST_F(MoneyScreenTest, AFailedExportSaysWhyAndShowsNoSnack)
{
    chooser->savePath = settingsDir.filePath(QStringLiteral("missing/folder/out.csv"));
    exportNow();
    EXPECT_TRUE(barText().startsWith(QStringLiteral("Couldn't export the entries"))) << barText().toStdString();
    EXPECT_FALSE(barText().contains(QStringLiteral("Exported")));
    EXPECT_FALSE(QFile::exists(chooser->savePath));
    // Without this the failure message would still be up, and the check for no message after a
    // cancelled dialog would fail.
    navigator->messages()->removeCurrent();
    chooser->savePath.clear();
    exportNow();
    EXPECT_EQ(navigator->messages()->current(), nullptr) << "a cancelled dialog does nothing";
}

TEST_F(MoneyScreenTest, AddAnEntryAndTheMenuOpenTheirPages)
{
    screen->addEntryButton()->click();
    advance(400);
    settle();
    EXPECT_NE(topContent<ExpenseForm>(), nullptr);
    Navigator::close(topContent<ExpenseForm>());
    ASSERT_TRUE(overlaysClose());
    screen->biggestRow()->tapped();
    advance(400);
    settle();
    ASSERT_NE(topContent<ExpenseForm>(), nullptr);
    Navigator::close(topContent<ExpenseForm>());
    ASSERT_TRUE(overlaysClose());

    // Started without waiting for its result: the menu stays open until something is chosen, and
    // the test itself has to make that choice further down.
    detach(screen->showMenu(), QStringLiteral("test"));
    advance(400);
    settle();
    QWidget *menu = navigator->topOverlay();
    ASSERT_NE(menu, nullptr);
    // It drops from the "…" button.
    auto *drop = qobject_cast<MenuOverlay *>(menu);
    ASSERT_NE(drop, nullptr);
    // QRect's bottom() is the last row of pixels inside it, one less than top plus height, hence
    // the 1 added below. A button at y 10 with a height of 40 has its bottom at 49, and the gap
    // starts at 50.
    const QRect more(screen->moreButton()->mapToGlobal(QPoint()), screen->moreButton()->size());
    EXPECT_EQ(drop->card()->mapToGlobal(QPoint()).y(), more.bottom() + 1 + MenuOverlay::gap);
    QList<TextButton *> items = menu->findChildren<TextButton *>();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Categories & budgets"));
    items[0]->click();
    // The page opens only after the menu's choice has been taken up, so the clock is moved on and
    // the event loop run until it is there.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            advance(50);
            settle();
            return navigator->findChild<CategoriesScreen *>() != nullptr;
        },
        5000));
}

TEST_F(MoneyScreenTest, TheStoresChangesShowAtOnce)
{
    // 795.5 + 4.5 makes 800, and March goes from five entries to six. The entry deleted next is
    // the newest, the bakery's of 14 March.
    entry(QStringLiteral("new"), 4.5, QStringLiteral("food"), at(QDate(2026, 3, 13), 10, 0), QStringLiteral("Tea"));
    ASSERT_TRUE(waitFor([this] { return screen->figures().shown().size() == 6; }));
    EXPECT_DOUBLE_EQ(screen->figures().summary().spent, 800);
    runTask(money.deleteExpense(money.expenses().first()));
    ASSERT_TRUE(waitFor([this] { return screen->figures().shown().size() == 5; }));
}

TEST_F(MoneyScreenTest, RowsKeepTheirWidgetsThroughOtherChangesAndAnEditShowsInItsRow)
{
    PageList *list = screen->list();
    // The entries lie below the charts: scrolled to the top of the view.
    screen->scrollArea()->verticalScrollBar()->setValue(list->mapTo(screen->scrollArea()->widget(), QPoint()).y());
    settle();
    // The widgets are compared by pointer later on, and the row ids beside them, since a kept
    // widget could have been bound to another row.
    const QList<PageListRow *> before = list->rowWidgets();
    ASSERT_GE(before.size(), 4);
    QStringList ids;
    for (const PageListRow *row : before)
        ids << row->id();
    const int row = list->indexOf(MoneyDaySource::entryRowId(QStringLiteral("b")));
    // Row 0 is a header. The bakery entry is the only one on 14 March, so the row just above it is
    // that day's header, whose total is kept for the comparison at the end.
    ASSERT_GE(row, 1);
    ASSERT_NE(list->rowWidget(row - 1), nullptr);
    const QString dayTotal = list->rowWidget(row - 1)->item().trailing;

    // A task saved is no change of the entries: the rows are not even bound
    // again, so a click under way still opens its entry.
    PageListRow *pressed = list->rowWidget(row);
    // Press and release fall on the same point, with the save between them. If the save rebuilt or
    // rebound the row, the release would no longer complete a click on this entry.
    QTest::mousePress(pressed, Qt::LeftButton, {}, QPoint(20, 10));
    runTask(t.store->saveTasks({Task(QStringLiteral("task"), QStringLiteral("Pay the rent"))}));
    settle();
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(list->rowWidgets() == before);
    ASSERT_TRUE(waitFor([this] { return topContent<ExpenseForm>() != nullptr; }));
    EXPECT_EQ(topContent<ExpenseForm>()->entry()->id, QStringLiteral("b"));
    topContent<ExpenseForm>()->cancel();
    ASSERT_TRUE(overlaysClose());

    // An edited entry shows in its own row; every row keeps its widget.
    Expense bakery = *money.expenses().first();
    ASSERT_EQ(bakery.id, QStringLiteral("b"));
    bakery.note = QStringLiteral("Croissants");
    runTask(money.save(bakery));
    settle();
    ASSERT_TRUE(list->rowWidgets() == before);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i]->id(), ids[i]) << i;
    EXPECT_EQ(list->rowWidget(row)->item().subtitle, QStringLiteral("Cash · Croissants"));

    // A new amount shows in the day's header too.
    bakery.amount = 210;
    runTask(money.save(bakery));
    settle();
    // Looked up again instead of relying on the old index. The day's only expense goes from 200 to
    // 210, and so does the total in its header.
    const int moved = list->indexOf(MoneyDaySource::entryRowId(QStringLiteral("b")));
    ASSERT_NE(list->rowWidget(moved - 1), nullptr);
    EXPECT_TRUE(list->rowWidget(moved - 1)->isHeader());
    EXPECT_NE(list->rowWidget(moved - 1)->item().trailing, dayTotal);
    EXPECT_TRUE(list->rowWidget(moved - 1)->item().trailing.contains(QStringLiteral("210")));
}

TEST_F(MoneyScreenTest, DeleteRemovesTheCurrentEntryAndUndoBringsItBack)
{
    PageList *list = screen->list();
    list->setFocus(Qt::TabFocusReason);
    // Row 0 is the header of 14 March, so row 1 is its one entry.
    list->setCurrentRow(1);
    ASSERT_EQ(screen->source().entryAt(1)->id, QStringLiteral("b"));
    QTest::keyClick(list, Qt::Key_Delete);
    // Two waits, because the store drops the entry first and the page follows when it hears of the
    // change. The message must be up before its undo button can be clicked.
    ASSERT_TRUE(waitFor([this] { return money.expenses().size() == 5; }));
    ASSERT_TRUE(waitFor([this] { return !idsOf(screen->figures().shown()).contains(QStringLiteral("b")); }));
    EXPECT_EQ(barText(), QStringLiteral("Entry deleted"));
    navigator->messages()->current()->actionButton()->click();
    ASSERT_TRUE(waitFor([this] { return idsOf(screen->figures().shown()).contains(QStringLiteral("b")); }));
    // Back to the six entries of the start, the five of March and February's one.
    EXPECT_EQ(money.expenses().size(), 6);
}

TEST_F(MoneyScreenTest, ASwipeTowardTheStartDeletesTheEntryAShortOneNothing)
{
    // The entries lie below the charts: brought into view first.
    screen->list()->setCurrentRow(1);
    settle();
    PageListRow *row = screen->list()->rowWidget(1);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(screen->source().entryAt(1)->id, QStringLiteral("b"));
    // Halfway down the row, and the swipes keep to this height, so the movement is purely
    // sideways.
    const int y = row->height() / 2;
    const int x = row->x();
    // Starts 80 pixels from the right edge. On a row 400 wide it goes from 320 to 240, a fifth of
    // the width, and must change nothing; the second swipe goes from 320 to 80, six tenths, and
    // deletes.
    swipe(row, QPoint(row->width() - 80, y), QPoint(row->width() - 80 - row->width() / 5, y));
    settle();
    EXPECT_EQ(money.expenses().size(), 6) << "a fifth of the width is not enough";
    EXPECT_EQ(row->x(), x) << "the row springs back";
    EXPECT_EQ(topContent<ExpenseForm>(), nullptr) << "a swipe is no click";
    swipe(row, QPoint(row->width() - 80, y), QPoint(row->width() - 80 - row->width() * 6 / 10, y));
    ASSERT_TRUE(waitFor([this] { return money.expenses().size() == 5; }));
    EXPECT_EQ(barText(), QStringLiteral("Entry deleted"));
}

} // namespace zelmo
