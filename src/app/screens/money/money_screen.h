#pragma once

#include "core/change_set.h"
#include "screens/money/money_day_source.h"
#include "screens/money/money_figures.h"
#include "widgets/page.h"
#include "widgets/row_swipe.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QComboBox;
class QPainter;
class QLineEdit;

namespace zelmo {

class AddButton;
class Look;
class BudgetBar;
class ChoiceChip;
class DataStore;
class EmptyState;
class GroupedList;
class IconButton;
class IconView;
class ListRow;
class MoneyStore;
class Navigation;
class PageList;
class SectionHeader;
class SettingsFileChooser;
class SettingsService;
class SoundService;
class SpendingBars;
class SpendingRing;
class StatCard;
class TextButton;
class TextView;

// The money page of the home shell: one period's totals, the comparison
// with the period before, the month's budgets, where the money went,
// spending over time, the biggest expense and the entries by day, narrowed
// by a search text and a category. It keeps no money data: every figure is
// worked out again from the store at each refresh, "now" read afresh. The
// entries' list follows the store's changes of its entries in place.
class MoneyScreen : public Page {
    Q_OBJECT
public:
    MoneyScreen(MoneyStore &money, SettingsService &settings, DataStore &data, SoundService &sound,
                Navigation &navigation, QWidget *parent = nullptr);
    ~MoneyScreen() override;

    const MoneyFigures::Choice &choice() const { return m_choice; }
    // Any period but custom, from the current one (offset 0).
    void setPeriod(Period period);
    // The custom period over whole days, first to last included.
    void setCustomDays(const QDate &first, const QDate &last);
    void showPrevious();
    void showNext();
    void setSearchText(const QString &text);
    void setCategoryFilter(std::optional<QString> category);
    // The legend's toggle: this category, or none when it was this one.
    void toggleCategory(const QString &category);

    // The figures shown now.
    const MoneyFigures &figures() const { return *m_figures; }

    QCoro::Task<> pickCustom();
    QCoro::Task<> showMenu();
    QCoro::Task<> exportCsv();
    // The save dialog (the platform's by default).
    void setFileChooser(std::shared_ptr<SettingsFileChooser> chooser) { m_chooser = std::move(chooser); }
    // Replaces the file with the text, or throws with the reason.
    static void writeText(const QString &path, const QString &text);

    QList<ChoiceChip *> chips() const { return m_chips; }
    IconButton *previousButton() const { return m_previous; }
    IconButton *nextButton() const { return m_next; }
    TextButton *rangeButton() const { return m_rangeButton; }
    IconButton *moreButton() const { return m_more; }
    QList<StatCard *> statCards() const { return m_stats; }
    TextView *spentLine() const { return m_spentLine; }
    QWidget *comparisonRow() const { return m_comparison; }
    TextView *comparisonText() const { return m_comparisonText; }
    QList<BudgetBar *> budgetBars() const;
    QWidget *ringCard() const { return m_ringCard; }
    SpendingRing *ring() const { return m_ring; }
    QList<ListRow *> legendRows() const { return m_legendRows; }
    QWidget *barsCard() const { return m_barsCard; }
    SpendingBars *bars() const { return m_bars; }
    ListRow *biggestRow() const { return m_biggest; }
    QLineEdit *searchField() const { return m_search; }
    QComboBox *categoryBox() const { return m_categoryBox; }
    PageList *list() const { return m_list; }
    const MoneyDaySource &source() const { return m_source; }
    EmptyState *emptyState() const { return m_empty; }
    AddButton *addEntryButton() const { return m_add; }

    // An entry swiped this share of its width toward the start is deleted.
    static constexpr qreal swipeShare = RowSwipe::share;
    // Kinds of rows of the entries' list.
    static constexpr int entryKind = 16;

protected:
    void refresh() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTitle();
    QWidget *makeChips();
    QWidget *makeNavigation();
    QWidget *makeStats();
    QWidget *makeComparison();
    QWidget *makeRingCard();
    QWidget *makeBarsCard();
    QWidget *makeBiggest();
    QWidget *makeFilters();
    void makeList();
    void showTitle();
    void showStats();
    void showComparison();
    void showBudgets();
    void showRing();
    void showBars();
    void showBiggest();
    void showCategories();
    void showEntries();
    void entriesChanged(const ChangeSet &changes);
    void showAllEntries();
    PageListItem describeDay(const MoneyFigures::DayGroup &group) const;
    PageListItem describeEntry(const Expense &entry) const;
    QString money(double amount) const;
    void openEntry(ExpensePtr entry);
    QCoro::Task<> deleteEntry(ExpensePtr entry);
    void layoutRing();
    bool swipeEvent(QWidget *row, QEvent *event);
    static void paintEntry(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look);

    MoneyStore &m_money;
    SettingsService &m_settings;
    DataStore &m_data;
    SoundService &m_sound;
    Navigation &m_navigation;
    MoneyFigures::Choice m_choice;
    std::unique_ptr<MoneyFigures> m_figures;
    std::shared_ptr<SettingsFileChooser> m_chooser;
    TextView *m_spentLine = nullptr;
    TextView *m_rangeLine = nullptr;
    IconButton *m_more = nullptr;
    QList<ChoiceChip *> m_chips;
    IconButton *m_previous = nullptr;
    TextButton *m_rangeButton = nullptr;
    IconButton *m_next = nullptr;
    QList<StatCard *> m_stats;
    QWidget *m_statGrid = nullptr;
    QWidget *m_comparison = nullptr;
    IconView *m_comparisonIcon = nullptr;
    TextView *m_comparisonText = nullptr;
    QWidget *m_budgets = nullptr;
    QStringList m_budgetSignature;
    QStringList m_legendSignature;
    QWidget *m_ringCard = nullptr;
    SpendingRing *m_ring = nullptr;
    QWidget *m_legend = nullptr;
    QList<ListRow *> m_legendRows;
    QWidget *m_barsCard = nullptr;
    SpendingBars *m_bars = nullptr;
    QWidget *m_biggestCard = nullptr;
    ListRow *m_biggest = nullptr;
    IconView *m_biggestIcon = nullptr;
    ExpensePtr m_biggestEntry;
    QLineEdit *m_search = nullptr;
    QComboBox *m_categoryBox = nullptr;
    QStringList m_categoryIds;
    QStringList m_categoryNames;
    PageList *m_list = nullptr;
    MoneyDaySource m_source;
    // What the entries' rows show that changed since they were last bound.
    ChangeSet m_rowChanges = ChangeSet::all();
    QString m_shownCurrency;
    EmptyState *m_empty = nullptr;
    AddButton *m_add = nullptr;
    RowSwipe m_swipe;
};

} // namespace zelmo
