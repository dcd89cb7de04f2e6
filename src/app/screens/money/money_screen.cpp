/*
 * Shows the figures, charts and budgets of a chosen period above the searchable list of its
 * entries. The constructor builds the fixed widgets; a handler then changes m_choice and calls
 * refresh, which computes new MoneyFigures for the show methods to read. List updates travel
 * separately: changes gather in m_rowChanges until showEntries takes them, so a handler that
 * alters the choice calls showAllEntries before refresh. Dialogs, deletion and export run as
 * coroutines, and those that use the page after a wait first check that it still exists.
 */
#include "screens/money/money_screen.h"

#include "core/category_look.h"
#include "core/date_text.h"
#include "core/day_keys.h"
#include "core/detach.h"
#include "core/money_text.h"
#include "core/platform_error.h"
#include "data/data_store.h"
#include "data/money_store.h"
#include "screens/home/navigation.h"
#include "screens/money/budget_bar.h"
#include "screens/money/categories_screen.h"
#include "screens/money/expense_form.h"
#include "screens/money/recurring_screen.h"
#include "screens/settings/settings_file_chooser.h"
#include "services/settings_service.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/day_picker.h"
#include "widgets/dialog_overlay.h"
#include "widgets/empty_state.h"
#include "widgets/grouped_list.h"
#include "widgets/guarded_write.h"
#include "widgets/guide_target.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/icons.h"
#include "widgets/large_title.h"
#include "widgets/list_row.h"
#include "widgets/look.h"
#include "widgets/menu_overlay.h"
#include "widgets/message_host.h"
#include "widgets/more_button.h"
#include "widgets/navigator.h"
#include "widgets/page_list.h"
#include "widgets/section_header.h"
#include "widgets/spending_bars.h"
#include "widgets/spending_ring.h"
#include "widgets/stat_card.h"
#include "widgets/stat_grid.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>

namespace zelmo {

namespace {

const QString kTag = LogTag();

// The legend's dot in a category's colour.
class Dot : public QWidget {
public:
    explicit Dot(const QColor &colour) : m_colour(colour) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

// The page's menu, as a small dialog that closes with the item's value.
class MoneyMenu : public QWidget {
public:
    MoneyMenu()
    {
        setAccessibleName(QStringLiteral("More"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(Look::of(this).theme().metrics.menuPadding);
        column->setSpacing(4);
        // The second texts are the values the dialog closes with. showMenu compares against them,
        // so both places have to change together: an item added only here would close the menu and
        // do nothing.
        const QList<std::pair<QString, QString>> items{
            {QStringLiteral("Categories & budgets"), QStringLiteral("cats")},
            {QStringLiteral("Recurring entries"), QStringLiteral("rec")},
            {QStringLiteral("Export shown entries (CSV)"), QStringLiteral("csv")},
        };
        for (const auto &[label, value] : items) {
            auto *button = new TextButton(label, this);
            button->setFocusPolicy(Qt::StrongFocus);
            column->addWidget(button, 0, Qt::AlignLeft);
            const QString chosen = value;
            connect(button, &TextButton::clicked, this, [this, chosen] { Navigator::close(this, chosen); });
        }
    }
};

QWidget *cardContent(QWidget *child, const QMargins &margins)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->addWidget(child);
    return box;
}

// The order here is the order of the chips: showTitle pairs chip i with entry i to mark the chosen
// one.
const QList<std::pair<Period, QString>> &periodChips()
{
    static const QList<std::pair<Period, QString>> chips{
        {Period::today, QStringLiteral("Today")},      {Period::week, QStringLiteral("This week")},
        {Period::month, QStringLiteral("This month")}, {Period::year, QStringLiteral("This year")},
        {Period::all, QStringLiteral("All time")},     {Period::custom, QStringLiteral("Custom")},
    };
    return chips;
}

} // namespace

// The source reports entryKind for its entry rows, and makeList registers paintEntry under the
// same kind; if the two differed, the entries would not reach that painter. The two callbacks let
// the source describe a row only when it is asked for.
MoneyScreen::MoneyScreen(MoneyStore &money, SettingsService &settings, DataStore &data, SoundService &sound,
                         Navigation &navigation, QWidget *parent)
    : Page(parent),
      m_money(money),
      m_settings(settings),
      m_data(data),
      m_sound(sound),
      m_navigation(navigation),
      m_source([this](const MoneyFigures::DayGroup &group) { return describeDay(group); },
               [this](const Expense &entry) { return describeEntry(entry); }, entryKind)
{
    setAccessibleName(QStringLiteral("Money"));
    setTitle(QStringLiteral("Money"));
    largeTitle()->setSubtitleWidget(makeTitle());
    m_more = new MoreButton;
    largeTitle()->setTrailing(m_more);
    add(makeChips(), Gap::Text);
    add(makeNavigation(), Gap::Row);
    add(makeStats(), Gap::Row);
    add(makeComparison(), Gap::Row);
    m_budgets = new QWidget;
    auto *budgets = new QVBoxLayout(m_budgets);
    budgets->setContentsMargins(0, 0, 0, 0);
    budgets->setSpacing(10);
    // The sections that come and go share one column, whose spacing skips
    // the hidden ones.
    auto *sections = new QWidget;
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(Look::of(this).theme().metrics.sectionGap);
    for (QWidget *section : {m_budgets, makeRingCard(), makeBarsCard(), makeBiggest()})
        sectionColumn->addWidget(section);
    add(sections, Gap::Section);
    add(new SectionHeader(QStringLiteral("Entries")), Gap::Section);
    add(makeFilters(), Gap::Text);
    makeList();
    m_add = new AddButton(QStringLiteral("Add"), QStringLiteral("plus"));
    setAddButton(new GuideTarget(QStringLiteral("moneyAdd"), m_add));
    new AddButtonScope(this);
    connect(m_add, &AddButton::clicked, this, [this] { openEntry(nullptr); });
    connect(m_more, &IconButton::clicked, this, [this] { detach(showMenu(), kTag); });
    // Both sides can change what is shown: the store its entries, budgets and categories, the
    // settings the currency.
    refreshOn(&m_money, &MoneyStore::changed);
    refreshOn(&m_settings, &SettingsService::changed);
    // This connection only notes which rows changed; drawing them is left to the next refresh.
    connect(&m_money, &MoneyStore::expensesChanged, this, &MoneyScreen::entriesChanged);
    // Rows show their categories' names, symbols and colours.
    connect(&m_money, &MoneyStore::categoriesChanged, this, &MoneyScreen::showAllEntries);
    // Gives showPrevious, showNext and exportCsv figures to read even before the first refresh.
    m_figures = std::make_unique<MoneyFigures>(m_money, m_choice, m_data.clock().now());
}

MoneyScreen::~MoneyScreen() = default;

QWidget *MoneyScreen::makeTitle()
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_spentLine = new TextView({}, TextRole::TitleSmall, Ink::OnSurface);
    m_spentLine->setSize(16);
    m_spentLine->setWeight(600);
    m_rangeLine = new TextView({}, TextRole::BodyLarge, Ink::SecondaryLabel);
    row->addWidget(m_spentLine);
    row->addWidget(m_rangeLine, 1);
    return line;
}

QWidget *MoneyScreen::makeChips()
{
    QList<QWidget *> widgets;
    for (const auto &[period, label] : periodChips()) {
        auto *chip = new ChoiceChip(label);
        const Period chosen = period;
        // Custom needs two days first, and setPeriod turns it away; pickCustom sets the period
        // once both are chosen.
        connect(chip, &ChoiceChip::clicked, this, [this, chosen] {
            if (chosen == Period::custom)
                detach(pickCustom(), kTag);
            else
                setPeriod(chosen);
        });
        m_chips << chip;
        widgets << chip;
    }
    return new ChipRow(widgets);
}

QWidget *MoneyScreen::makeNavigation()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_previous = new IconButton(QStringLiteral("chevron.left"), QStringLiteral("Previous"));
    m_next = new IconButton(QStringLiteral("chevron.right"), QStringLiteral("Next"));
    m_rangeButton = new TextButton;
    m_rangeButton->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_previous);
    row->addStretch(1);
    row->addWidget(m_rangeButton);
    row->addStretch(1);
    row->addWidget(m_next);
    connect(m_previous, &IconButton::clicked, this, &MoneyScreen::showPrevious);
    connect(m_next, &IconButton::clicked, this, &MoneyScreen::showNext);
    // showTitle enables this button only while a custom range is shown, so it reopens the pickers
    // for that range.
    connect(m_rangeButton, &TextButton::clicked, this, [this] { detach(pickCustom(), kTag); });
    return box;
}

QWidget *MoneyScreen::makeStats()
{
    auto *grid = new StatGrid(150);
    m_statGrid = grid;
    // showStats addresses the cards by this order: 0 spent, 1 income, 2 balance, 3 daily average.
    m_stats << new StatCard(QStringLiteral("arrow.up"), QStringLiteral("Spent"), {})
            << new StatCard(QStringLiteral("arrow.down"), QStringLiteral("Income"), {})
            << new StatCard(QStringLiteral("creditcard"), QStringLiteral("Balance"), {})
            << new StatCard(QStringLiteral("calendar"), QStringLiteral("Daily average"), {});
    for (StatCard *card : std::as_const(m_stats))
        grid->addCard(card);
    return grid;
}

QWidget *MoneyScreen::makeComparison()
{
    m_comparison = new QWidget;
    auto *row = new QHBoxLayout(m_comparison);
    const int inset = Look::of(this).theme().metrics.captionInset;
    row->setContentsMargins(inset, 0, inset, 0);
    row->setSpacing(6);
    m_comparisonIcon = new IconView(QStringLiteral("arrow.up.right"), 18);
    m_comparisonText = new TextView({}, TextRole::BodyMedium, Ink::SecondaryLabel);
    m_comparisonText->setMaxLines(3);
    row->addWidget(m_comparisonIcon, 0, Qt::AlignTop);
    row->addWidget(m_comparisonText, 1);
    return m_comparison;
}

QWidget *MoneyScreen::makeRingCard()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Where it went"));
    card->setMargin(QMargins());
    auto *content = new QWidget;
    // A plain QBoxLayout, because layoutRing changes its direction with the width.
    auto *layout = new QBoxLayout(QBoxLayout::TopToBottom, content);
    const int padding = Look::of(this).theme().metrics.cardPadding;
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(12);
    m_ring = new SpendingRing({}, 190);
    m_legend = new QWidget;
    auto *legend = new QVBoxLayout(m_legend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(0);
    layout->addWidget(m_ring, 0, Qt::AlignHCenter);
    layout->addWidget(m_legend, 1);
    // Resize events of this box reach eventFilter, which then arranges ring and legend again.
    content->installEventFilter(this);
    card->addRow(content);
    m_ringCard = card;
    return card;
}

QWidget *MoneyScreen::makeBarsCard()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Spending over time"));
    card->setMargin(QMargins());
    const MoneyStore *money = &m_money;
    m_bars = new SpendingBars(
        {}, [money](double amount) { return money->fmt(amount); }, Look::of(this).accent(), 200);
    card->addRow(cardContent(m_bars, Look::of(this).theme().metrics.chartPadding));
    m_barsCard = card;
    return card;
}

QWidget *MoneyScreen::makeBiggest()
{
    auto *card = new GroupedList;
    card->setHeader(QStringLiteral("Biggest expense"));
    card->setMargin(QMargins());
    m_biggest = new ListRow({});
    m_biggestIcon = new IconView(CategoryLook::symbol(CategoryLook::gridSymbol), 24, Ink::Accent);
    m_biggest->setLeading(m_biggestIcon);
    m_biggest->setTappable(true);
    m_biggest->setChevron(true);
    card->addRow(m_biggest);
    // Connected once; the entry is read at the tap, so it is the one showBiggest set last.
    connect(m_biggest, &ListRow::tapped, this, [this] {
        if (m_biggestEntry)
            openEntry(m_biggestEntry);
    });
    m_biggestCard = card;
    return card;
}

QWidget *MoneyScreen::makeFilters()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search entries"));
    m_search->setAccessibleName(QStringLiteral("Search entries"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    m_search->addAction(new QAction(Icons::icon(QStringLiteral("magnifyingglass"), Look::of(this).ios().gray), {},
                                    m_search),
                        QLineEdit::LeadingPosition);
    m_categoryBox = new QComboBox;
    m_categoryBox->setAccessibleName(QStringLiteral("Category"));
    m_categoryBox->setMinimumHeight(40);
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(m_search, 1);
    row->addWidget(m_categoryBox);
    connect(m_search, &QLineEdit::textChanged, this, &MoneyScreen::setSearchText);
    // activated comes only from the user's own choice, so setCurrentIndex in showCategories does
    // not set the filter again. Item 0 is "All categories", which shifts the ids by one: item 3
    // stands for m_categoryIds[2].
    connect(m_categoryBox, &QComboBox::activated, this, [this](int index) {
        setCategoryFilter(index <= 0 ? std::nullopt : std::optional<QString>(m_categoryIds.value(index - 1)));
    });
    return box;
}

void MoneyScreen::makeList()
{
    m_list = new PageList;
    m_list->setLeadingSize(38);
    m_list->setAccessibleName(QStringLiteral("Entries"));
    const int height = m_list->kindHeight(PageListItem::TwoLines);
    // Entry rows take the height of a two-line row but draw their own content, which has room for
    // the amount, the paperclip and the Auto mark.
    m_list->setPainter(entryKind, height,
                       [](QPainter &painter, const QRect &content, const PageListItem &item, const Look &look) {
                           MoneyScreen::paintEntry(painter, content, item, look);
                       });
    m_list->setSource(&m_source);
    m_list->installEventFilter(this);
    add(m_list, Gap::Text);
    m_empty = new EmptyState(QStringLiteral("creditcard"), QStringLiteral("No entries in this period"),
                             QStringLiteral("Tap Add to write down what you spent or received."));
    add(m_empty, Gap::Row);
    // entryAt gives null for a day's header, so activating one does nothing.
    connect(m_list, &PageList::activated, this, [this](int row) {
        if (ExpensePtr entry = m_source.entryAt(row))
            openEntry(entry);
    });
}

// Starts at offset 0, the current period: going from a month three steps back to weeks shows this
// week. Custom is turned away because it means nothing without its days, which setCustomDays
// brings.
void MoneyScreen::setPeriod(Period period)
{
    if (period == Period::custom)
        return;
    showAllEntries();
    m_choice.period = period;
    m_choice.offset = 0;
    refresh();
}

// Both days belong to the range, so its end is the midnight after the last one: 3 to 5 May runs
// from 3 May 00:00 up to 6 May 00:00. The same day twice gives a range of one day.
void MoneyScreen::setCustomDays(const QDate &first, const QDate &last)
{
    showAllEntries();
    m_choice.custom = Range{dayOnly(first.startOfDay()), addDays(last.startOfDay(), 1)};
    m_choice.period = Period::custom;
    m_choice.offset = 0;
    refresh();
}

// Steps back without a limit. All time and custom have no neighbouring period and stay as they
// are.
void MoneyScreen::showPrevious()
{
    if (!m_figures->navigable())
        return;
    showAllEntries();
    --m_choice.offset;
    refresh();
}

void MoneyScreen::showNext()
{
    // Offset 0 is the present and the last step forward, so a future period cannot be reached from
    // here.
    if (!m_figures->navigable() || m_choice.offset >= 0)
        return;
    showAllEntries();
    ++m_choice.offset;
    refresh();
}

void MoneyScreen::setSearchText(const QString &text)
{
    // MoneyFigures expects the search in this form. Typing that changes only outer spaces or case
    // leaves it equal and skips the refresh, as when "tea" becomes "tea ".
    const QString search = text.trimmed().toLower();
    if (search == m_choice.search)
        return;
    showAllEntries();
    m_choice.search = search;
    refresh();
}

// An empty optional lifts the filter. The entries follow it, while the sums and charts above keep
// covering the whole period.
void MoneyScreen::setCategoryFilter(std::optional<QString> category)
{
    showAllEntries();
    m_choice.category = std::move(category);
    refresh();
}

void MoneyScreen::toggleCategory(const QString &category)
{
    // A second tap on the chosen category lifts the filter. Without a filter the comparison is
    // false, so the first tap sets one.
    setCategoryFilter(m_choice.category == category ? std::nullopt : std::optional<QString>(category));
}

void MoneyScreen::refresh()
{
    // This has to come first, as the methods below read m_figures. The old figures are freed here,
    // so no reference into them may be kept across a refresh.
    m_figures = std::make_unique<MoneyFigures>(m_money, m_choice, m_data.clock().now());
    showTitle();
    showStats();
    showComparison();
    showBudgets();
    showRing();
    showBars();
    showBiggest();
    showCategories();
    showEntries();
}

QString MoneyScreen::money(double amount) const
{
    const QString symbol = m_settings.currency();
    // Without a currency set, the amounts carry the rupee sign.
    return signedMoney(amount, symbol.isEmpty() ? QStringLiteral("₹") : symbol);
}

void MoneyScreen::showTitle()
{
    const MoneyFigures &f = *m_figures;
    m_spentLine->setText(money(f.summary().spent) + QStringLiteral(" spent."));
    m_rangeLine->setText(f.rangeLabel());
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(periodChips().value(i).first == m_choice.period);
    m_previous->setEnabled(f.navigable());
    // Forward only from a past period, matching the check in showNext.
    m_next->setEnabled(f.navigable() && m_choice.offset < 0);
    m_rangeButton->setText(f.rangeLabel());
    m_rangeButton->setEnabled(m_choice.period == Period::custom);
}

void MoneyScreen::showStats()
{
    const Summary &summary = m_figures->summary();
    const IosTokens &ios = Look::of(this).ios();
    // A balance below zero reads "-₹1,250.75", as an expense does.
    const auto format = [this](double amount) { return money(amount); };
    m_stats[0]->setNumber(summary.spent, format);
    m_stats[0]->setCaption(summary.count == 1 ? QStringLiteral("1 entry")
                                              : QStringLiteral("%1 entries").arg(summary.count));
    m_stats[0]->setColor(ios.red);
    m_stats[1]->setNumber(summary.income, format);
    m_stats[1]->setColor(ios.green);
    m_stats[2]->setNumber(summary.balance(), format);
    m_stats[2]->setColor(summary.balance() >= 0 ? Look::of(this).accent() : ios.red);
    const int days = m_figures->averageDays();
    // averageDays is at least 1, so there is no division by zero: 1,200 spent over 12 days reads
    // 100.
    m_stats[3]->setNumber(summary.spent / days, format);
    m_stats[3]->setCaption(QStringLiteral("over %1 day%2").arg(days).arg(days == 1 ? QString() : QStringLiteral("s")));
    // Captions that come or go change the cards' heights, which the grid's
    // column caches.
    m_statGrid->updateGeometry();
}

void MoneyScreen::showComparison()
{
    double change = 0;
    const std::optional<QString> text = m_figures->comparison(m_money, &change);
    // There is no text for all time, which has no earlier period, nor when nothing was spent in
    // either period.
    m_comparison->setVisible(text.has_value());
    if (!text)
        return;
    // In this case the text is a sentence without a percentage, and an arrow would have no
    // direction to show.
    const bool nothingBefore = m_figures->previousSpent() <= 0;
    const IosTokens &ios = Look::of(this).ios();
    m_comparisonIcon->setVisible(!nothingBefore);
    m_comparisonIcon->setName(change > 0 ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right"));
    // More spending is the unwelcome direction, so up is red and down is green, the reverse of a
    // usual gain.
    m_comparisonIcon->setColor(change > 0 ? ios.red : ios.green);
    m_comparisonText->setRole(nothingBefore ? TextRole::BodySmall : TextRole::BodyMedium);
    m_comparisonText->setText(*text);
}

// Shows a bar per budget, for the current month and for earlier ones alike. With any other period
// the list stays empty, which hides the section, since a monthly budget cannot be held against a
// week or a year.
void MoneyScreen::showBudgets()
{
    struct Bar {
        QString label;
        double spent;
        double budget;
    };
    const MoneyStore &store = m_money;
    const Summary &summary = m_figures->summary();
    std::optional<double> overall;
    QList<Bar> bars;
    if (m_choice.period == Period::month) {
        // The empty key holds the budget for all spending. It is put first here and skipped in the
        // loop below, so it does not appear twice.
        overall = store.budget(QString());
        if (overall)
            bars.append({QStringLiteral("All spending"), summary.spent, *overall});
        for (const auto &[key, amount] : store.budgets()) {
            if (key.isEmpty())
                continue;
            const ExpenseCategoryPtr category = store.cat(key);
            // A category the store does not find is labelled with its id, and one without spending
            // in this month gets a bar at 0.
            bars.append({category ? category->name : key, summary.byCategory.value(key, 0), amount});
        }
    }
    // The bars are made again only when what they show changed.
    QStringList signature{overall ? QStringLiteral("overall") : QString()};
    // 17 digits tell any two different doubles apart, so even the smallest change of a figure
    // makes the signature differ.
    for (const Bar &bar : std::as_const(bars))
        signature << bar.label + u'|' + QString::number(bar.spent, 'g', 17) + u'|' +
                         QString::number(bar.budget, 'g', 17);
    m_budgets->setVisible(!bars.isEmpty());
    if (signature == m_budgetSignature)
        return;
    m_budgetSignature = signature;
    QLayout *layout = m_budgets->layout();
    // takeAt hands the item over to the caller without touching its widget, so both are deleted
    // here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (overall)
        layout->addWidget(new SectionHeader(QStringLiteral("Monthly budget")));
    for (const Bar &bar : std::as_const(bars))
        layout->addWidget(new BudgetBar(bar.label, bar.spent, bar.budget, store));
}

QList<BudgetBar *> MoneyScreen::budgetBars() const
{
    return m_budgets->findChildren<BudgetBar *>(Qt::FindDirectChildrenOnly);
}

void MoneyScreen::showRing()
{
    const MoneyFigures &f = *m_figures;
    m_ringCard->setVisible(!f.shares().isEmpty());
    const RingParts parts = f.ringParts(m_money);
    if (parts != m_ring->parts())
        m_ring->setParts(parts);
    const double spent = f.summary().spent;
    // The legend is made again only when what it shows changed, a
    // category's name and colour included.
    QStringList signature{QString::number(spent, 'g', 17), m_choice.category.value_or(QString()),
                          m_settings.currency()};
    // The parts before this loop cover what the rows share: the total behind the percentages, the
    // chosen category for the bold title and the currency of the amounts.
    for (const auto &[id, amount] : f.shares()) {
        const ExpenseCategoryPtr category = m_money.cat(id);
        signature << id + u'|' + QString::number(amount, 'g', 17) + u'|' +
                         (category ? category->name + u'|' + QString::number(category->color) : QString());
    }
    if (signature == m_legendSignature)
        return;
    m_legendSignature = signature;
    qDeleteAll(m_legendRows);
    m_legendRows.clear();
    for (const auto &[id, amount] : f.shares()) {
        const ExpenseCategoryPtr category = m_money.cat(id);
        auto *row = new ListRow(category ? category->name : id);
        row->setLeading(new Dot(CategoryLook::color(category ? category->color : CategoryLook::missingColor)));
        if (m_choice.category == id)
            row->titleView()->setWeight(700);
        auto *trailing = new QWidget;
        auto *line = new QHBoxLayout(trailing);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *figure = new TextView(money(amount), TextRole::BodyMedium, Ink::OnSurface);
        figure->setTabularFigures(true);
        // The share of the whole spending, rounded: 250 of 750 gives 33%. Each row is rounded by
        // itself, so the column need not add up to 100.
        auto *share = new TextView(QString::number(qint64(std::round(spent > 0 ? amount / spent * 100 : 0))) + u'%',
                                   TextRole::BodyMedium, Ink::SecondaryLabel);
        share->setFixedWidth(44);
        share->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(figure);
        line->addWidget(share);
        row->setTrailing(trailing);
        row->setTappable(true);
        const QString chosen = id;
        connect(row, &ListRow::tapped, this, [this, chosen] { toggleCategory(chosen); });
        m_legend->layout()->addWidget(row);
        m_legendRows << row;
    }
    layoutRing();
}

void MoneyScreen::layoutRing()
{
    // The cast holds because makeRingCard gives this widget a QBoxLayout.
    auto *layout = static_cast<QBoxLayout *>(m_ring->parentWidget()->layout());
    // A box 593 wide puts the legend beside the ring (593 - 32 = 561), one of 592 still puts it
    // below.
    const bool beside = m_ring->parentWidget()->width() - 32 > 560;
    layout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    layout->setSpacing(beside ? 24 : 12);
    // The ring is centred across the direction of the layout: vertically when beside the legend,
    // horizontally when above it.
    layout->setAlignment(m_ring, beside ? Qt::AlignVCenter : Qt::AlignHCenter);
}

// One filter serves two places: the box around the ring, for its width, and the list with its row
// widgets, for swipes.
bool MoneyScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (m_ring && watched == m_ring->parentWidget() && event->type() == QEvent::Resize)
        layoutRing();
    if (watched == m_list && event->type() == QEvent::ChildAdded) {
        // Row widgets can join the list after this page was built, so each gets the filter as it
        // is added.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->installEventFilter(this);
    }
    auto *row = qobject_cast<QWidget *>(watched);
    if (row && row->parentWidget() == m_list && swipeEvent(row, event))
        return true;
    return Page::eventFilter(watched, event);
}

// Returns true when the event belongs to a swipe and the row must not see it. Other kinds of event
// are left alone at once.
bool MoneyScreen::swipeEvent(QWidget *row, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress) {
        // A press only notes where the finger or pointer started. It is passed on, since a plain
        // tap begins the same way.
        m_swipe.press(row, mouse);
        return false;
    }
    const RowSwipe::Outcome outcome = m_swipe.follow(row, mouse);
    // Far enough toward the start: deleted at once, with an undo.
    if (outcome == RowSwipe::Outcome::Swiped) {
        // The middle of the row, in the list's coordinates, finds its index. A day's header has no
        // entry, so swiping it deletes nothing.
        if (ExpensePtr entry = m_source.entryAt(m_list->rowAt(row->geometry().center().y())))
            detach(deleteEntry(entry), kTag);
    }
    // Everything but Passed is kept from the row, the event that set off the deletion included.
    return outcome != RowSwipe::Outcome::Passed;
}

void MoneyScreen::showBars()
{
    const SpendingBuckets &buckets = m_figures->buckets();
    double largest = 0;
    for (const SpendingBucket &bucket : buckets)
        largest = std::max(largest, bucket.amount);
    // A single bar has nothing to be compared with, and bars that are all zero have no scale.
    // Today has no buckets at all, so the card is hidden then too.
    m_barsCard->setVisible(buckets.size() >= 2 && largest > 0);
    // The colour given when the card was built would otherwise stay after a change of accent.
    m_bars->setColour(Look::of(this).accent());
    if (m_bars->buckets() != buckets)
        m_bars->setBuckets(buckets);
}

void MoneyScreen::showBiggest()
{
    // Kept as a member because a tap on the card opens it; null hides the card.
    m_biggestEntry = m_figures->summary().largest;
    m_biggestCard->setVisible(m_biggestEntry != nullptr);
    if (!m_biggestEntry)
        return;
    const Expense &entry = *m_biggestEntry;
    const ExpenseCategoryPtr category = m_money.cat(entry.category);
    m_biggestIcon->setName(CategoryLook::symbol(category ? category->icon : CategoryLook::gridSymbol));
    m_biggest->titleView()->setText(m_money.fmt(entry.amount));
    QString subtitle = m_money.labelOf(entry) + QStringLiteral(" · ") +
                       DateText::format(entry.date.date(), QStringLiteral("d MMM"));
    if (!entry.note.isEmpty())
        subtitle += QStringLiteral(" · ") + entry.note;
    m_biggest->setSubtitle(subtitle);
}

void MoneyScreen::showCategories()
{
    QStringList ids;
    QStringList names;
    for (const ExpenseCategoryPtr &category : m_money.categories()) {
        ids << category->id;
        names << category->name;
    }
    // Filled again only when ids or names differ, as clear() also drops the current item. Names
    // count too, so a renamed category shows up.
    if (ids != m_categoryIds || names != m_categoryNames) {
        m_categoryIds = ids;
        m_categoryNames = names;
        m_categoryBox->clear();
        m_categoryBox->addItem(QStringLiteral("All categories"));
        m_categoryBox->addItems(names);
    }
    const int index = m_choice.category ? int(m_categoryIds.indexOf(*m_choice.category)) : -1;
    // Without a filter the index is -1, which becomes item 0, "All categories".
    m_categoryBox->setCurrentIndex(index + 1);
}

// Notes the changes without drawing. Several can come before the next refresh, so they are united,
// and entry ids are turned into row ids, which is what the list works with.
void MoneyScreen::entriesChanged(const ChangeSet &changes)
{
    if (changes.everything) {
        showAllEntries();
        return;
    }
    const auto rowIds = [](const QSet<QString> &entries) {
        QSet<QString> rows;
        for (const QString &id : entries)
            rows.insert(MoneyDaySource::entryRowId(id));
        return rows;
    };
    m_rowChanges.unite(ChangeSet{rowIds(changes.added), rowIds(changes.updated), rowIds(changes.removed)});
}

void MoneyScreen::showAllEntries()
{
    // Marks the whole list as changed. A new choice needs this, because its rows differ although
    // no entry in the store did.
    m_rowChanges = ChangeSet::all();
}

// Gives the list its new rows along with the set of those that changed. Entry rows come from
// m_rowChanges; day headers are found here by comparing the old groups with the new. A day going
// from 200 to 350 counts as updated, a day whose last entry left as removed.
void MoneyScreen::showEntries()
{
    const QList<MoneyFigures::DayGroup> &groups = m_figures->dayGroups();
    // The amounts are written in the currency chosen.
    if (m_settings.currency() != m_shownCurrency) {
        m_shownCurrency = m_settings.currency();
        showAllEntries();
    }
    // A day's header shows its spending: one whose figure moved is read
    // again.
    ChangeSet rows = std::exchange(m_rowChanges, {});
    // The old spending by day has to be read before setGroups below replaces it.
    QHash<QDate, double> before;
    for (const MoneyFigures::DayGroup &group : m_source.groups())
        before.insert(group.day, group.spent);
    for (const MoneyFigures::DayGroup &group : groups) {
        const auto was = before.constFind(group.day);
        if (was == before.cend())
            rows.added.insert(MoneyDaySource::dayRowId(group.day));
        else if (*was != group.spent)
            rows.updated.insert(MoneyDaySource::dayRowId(group.day));
        // Days still in the table after this loop have no group any more.
        before.remove(group.day);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        rows.removed.insert(MoneyDaySource::dayRowId(it.key()));
    m_source.setGroups(groups);
    // Applied only after setGroups, since the list takes its rows from m_source.
    if (!rows.isEmpty())
        m_list->apply(rows);
    const bool empty = groups.isEmpty();
    m_list->setVisible(!empty);
    m_empty->setVisible(empty);
}

PageListItem MoneyScreen::describeDay(const MoneyFigures::DayGroup &group) const
{
    PageListItem item;
    item.title = DateText::format(group.day, QStringLiteral("EEE, d MMM")).toUpper();
    // Income is not part of this figure, so a day with nothing but income reads as zero.
    item.trailing = money(group.spent);
    return item;
}

// Turns an entry into plain data. paintEntry is static and sees only this item, so anything it
// draws has to be put in here, under the same keys it looks up.
PageListItem MoneyScreen::describeEntry(const Expense &entry) const
{
    const ExpenseCategoryPtr category = m_money.cat(entry.category);
    PageListItem item;
    item.title = m_money.labelOf(entry);
    item.icon = CategoryLook::symbol(category ? category->icon : CategoryLook::gridSymbol);
    item.iconTile = CategoryLook::color(category ? category->color : CategoryLook::missingColor);
    QString subtitle = entry.method;
    if (!entry.note.isEmpty())
        subtitle += QStringLiteral(" · ") + entry.note;
    if (entry.recurringId.has_value())
        subtitle += QStringLiteral(" · recurring");
    item.subtitle = subtitle;
    // The sign comes from the entry's kind: an expense of 120 gets a minus, an income of 120 a
    // plus.
    const QString amount = (entry.isIncome() ? QStringLiteral("+") : QStringLiteral("-")) + money(entry.amount);
    QVariantMap data;
    data.insert(QStringLiteral("amount"), amount);
    data.insert(QStringLiteral("income"), entry.isIncome());
    data.insert(QStringLiteral("receipt"), entry.fileId.has_value());
    data.insert(QStringLiteral("auto"), entry.autoMark);
    item.data = data;
    // The pattern "." matches any part with a character in it, so empty parts fall out and an
    // entry without the Auto mark leaves no double comma.
    item.accessibleName = QStringList{item.title, entry.autoMark ? QStringLiteral("Auto") : QString(), subtitle, amount}
                              .filter(QRegularExpression(QStringLiteral(".")))
                              .join(QStringLiteral(", "));
    return item;
}

// Draws from the right edge inwards, so that the amount stays whole and the texts take what is
// left. With content from 0 to 299 and an amount 80 wide, right falls to 213, or to 191 with a
// paperclip; the title then has 191 - 8 = 183.
void MoneyScreen::paintEntry(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look)
{
    const QVariantMap data = item.data.toMap();
    const IosTokens &ios = look.ios();
    QFont amountFont = look.font(TextRole::BodyLarge);
    amountFont.setWeight(QFont::DemiBold);
    const QString amount = data.value(QStringLiteral("amount")).toString();
    const QFontMetricsF amountMetrics(amountFont);
    int right = content.right();
    // Rounded up, so that a fraction of a pixel does not clip the amount.
    const qreal amountWidth = std::ceil(amountMetrics.horizontalAdvance(amount));
    painter.setFont(amountFont);
    painter.setPen(data.value(QStringLiteral("income")).toBool() ? ios.green : look.ink(Ink::OnSurface));
    painter.drawText(QRectF(right - amountWidth, content.top(), amountWidth, content.height()),
                     Qt::AlignRight | Qt::AlignVCenter, amount);
    right -= int(amountWidth) + 6;
    if (data.value(QStringLiteral("receipt")).toBool()) {
        Icons::paint(painter, QStringLiteral("paperclip"), QRectF(right - 16, content.center().y() - 8, 16, 16),
                     look.ink(Ink::SecondaryLabel));
        right -= 22;
    }
    const QFont titleFont = look.font(TextRole::BodyLarge);
    const QFont subFont = look.font(TextRole::BodySmall);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subMetrics(subFont);
    const qreal total = titleMetrics.height() + 2 + subMetrics.height();
    const qreal top = content.top() + (content.height() - total) / 2;
    // Stays at 0 when the amount takes up the whole row, as a negative width would make no box to
    // draw in.
    const qreal width = std::max(0, right - content.left() - 8);
    painter.setFont(titleFont);
    painter.setPen(look.ink(Ink::OnSurface));
    painter.drawText(QRectF(content.left(), top, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(item.title, Qt::ElideRight, width));
    qreal left = content.left();
    const QRectF subBox(left, top + titleMetrics.height() + 2, width, subMetrics.height());
    if (data.value(QStringLiteral("auto")).toBool()) {
        // The mark of an entry added by another device, before the line.
        QFont tagFont = subFont;
        tagFont.setWeight(QFont::DemiBold);
        const QString tag = QStringLiteral("Auto");
        const qreal tagWidth = QFontMetricsF(tagFont).horizontalAdvance(tag) + 10;
        const QRectF pill(left, subBox.top(), tagWidth, subBox.height());
        QColor tint = look.accent();
        tint.setAlphaF(0.16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        painter.setFont(tagFont);
        painter.setPen(look.accent());
        painter.drawText(pill, Qt::AlignCenter, tag);
        left += tagWidth + 6;
    }
    painter.setFont(subFont);
    painter.setPen(look.ink(Ink::SecondaryLabel));
    // The mark has pushed the start to the right, so the room is measured again up to the same
    // right edge.
    const qreal room = std::max<qreal>(0, subBox.right() - left);
    painter.drawText(QRectF(left, subBox.top(), room, subBox.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     subMetrics.elidedText(item.subtitle, Qt::ElideRight, room));
}

// A null entry opens the form for a new one. The form's result is not used: what it saves reaches
// the page through the store's signals.
void MoneyScreen::openEntry(ExpensePtr entry)
{
    detach(showExpenseEditor(this, m_money, m_data, m_sound, std::move(entry)), kTag);
}

// The pointer is taken by value, so the entry lives until the coroutine ends, even if the list and
// the store let go of it meanwhile.
QCoro::Task<> MoneyScreen::deleteEntry(ExpensePtr entry)
{
    WriteTexts texts{kTag, QStringLiteral("The entry could not be deleted"), QStringLiteral("Entry deleted")};
    co_await guardedDelete(this, m_money.deleteExpense(entry), std::move(texts));
}

void MoneyScreen::keyPressEvent(QKeyEvent *event)
{
    // Only with the focus in the list, so the keys keep their meaning elsewhere on the page. On a
    // day's header there is no entry, and the event goes on to Page.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_list->hasFocus()) {
        if (ExpensePtr entry = m_source.entryAt(m_list->currentRow())) {
            detach(deleteEntry(entry), kTag);
            return;
        }
    }
    Page::keyPressEvent(event);
}

// Asks for the first day, then for the last, and changes the choice only when both were given.
// Cancelling either picker leaves the page as it was.
QCoro::Task<> MoneyScreen::pickCustom()
{
    // The page can be destroyed while a picker is open. The pointer turns null then, and it is
    // checked after each wait before a member is used.
    QPointer<MoneyScreen> self(this);
    Navigator *navigator = Navigator::of(this);
    if (!navigator)
        co_return;
    const QDate today = m_data.clock().now().date();
    const QDate first = m_choice.custom ? m_choice.custom->start.date() : QDate(today.year(), today.month(), 1);
    // The stored end is exclusive, so one day comes off: an end of 1 June offers 31 May.
    const QDate last = m_choice.custom ? m_choice.custom->end.date().addDays(-1) : today;
    const QDate lowest(2000, 1, 1);
    const QDate highest(2100, 1, 1);
    const std::optional<QDate> start = co_await DayPicker::pick(*navigator, first, lowest, highest);
    if (!self || !start)
        co_return;
    // The chosen start is the lower limit, so the range cannot run backwards. With a last day of
    // 10 May and a new start of 20 May, the picker opens at 20 May.
    const std::optional<QDate> end = co_await DayPicker::pick(*navigator, std::max(last, *start), *start, highest);
    if (!self || !end)
        co_return;
    setCustomDays(*start, *end);
}

QCoro::Task<> MoneyScreen::showMenu()
{
    QPointer<MoneyScreen> self(this);
    const std::optional<QString> chosen = Navigator::resultAs<QString>(
        co_await MenuOverlay::dropFrom(m_more, new MoneyMenu));
    // A menu closed without an item gives no value, and nothing happens.
    if (!self || !chosen)
        co_return;
    Clock &clock = m_data.clock();
    if (*chosen == QLatin1String("cats"))
        m_navigation.push(new CategoriesScreen(m_money, clock));
    else if (*chosen == QLatin1String("rec"))
        m_navigation.push(new RecurringScreen(m_money, clock));
    else if (*chosen == QLatin1String("csv"))
        co_await exportCsv();
}

// QSaveFile writes to a temporary file and replaces the target only at commit, so a failed export
// leaves an existing file as it was. Failures are thrown, for exportCsv to show.
void MoneyScreen::writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Couldn't open %1").arg(path), QStringLiteral("open"), file.errorString());
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure too; commit is then not called, and the target stays
    // untouched.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw PlatformError(file.errorString(), QStringLiteral("write"), path);
}

QCoro::Task<> MoneyScreen::exportCsv()
{
    QPointer<MoneyScreen> self(this);
    // A copy, taken before the wait: the page may refresh while the chooser is open, and both the
    // file and the count in the message have to stand for the same entries.
    const QList<ExpensePtr> shown = m_figures->shown();
    const QString text = m_money.toCsv(shown);
    // A chooser set on the page goes before the system's. The shared pointer keeps it alive while
    // the dialog is open.
    std::shared_ptr<SettingsFileChooser> chooser = m_chooser ? m_chooser : std::make_shared<SystemFileChooser>();
    const QString name =
        QStringLiteral("expenses-%1.csv").arg(m_data.clock().now().date().toString(QStringLiteral("yyyyMMdd")));
    const QString path = co_await chooser->saveFile(this, QStringLiteral("Export to CSV"), name, QStringLiteral("csv"));
    // An empty path ends the export quietly, with no file and no message.
    if (!self || path.isEmpty())
        co_return;
    std::exception_ptr failure;
    try {
        writeText(path, text);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        MessageHost::showFailure(this, QStringLiteral("Couldn't export the entries"), failure);
        co_return;
    }
    if (MessageHost *host = MessageHost::of(this)) {
        BarMessage message;
        message.text = shown.size() == 1 ? QStringLiteral("Exported 1 entry")
                                         : QStringLiteral("Exported %1 entries").arg(shown.size());
        host->show(std::move(message));
    }
}

} // namespace zelmo
