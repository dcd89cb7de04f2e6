/*
 * Turns typed words into grouped result lists and opens the result that is activated. A key goes
 * through setTyped() to a queued refresh(), which searches the index and hands the matches to
 * showResults(), at once or after a pause when there are many. The lists and their sources hold no
 * results of their own: they read m_results by position, so it must be replaced together with the
 * sizes and the list resets. Searching starts to find things only after prepare() has given the
 * index its lowered texts; store changes run through the same refresh().
 */
#include "screens/home/search_screen.h"

#include "core/category_look.h"
#include "core/day_keys.h"
#include "core/detach.h"
#include "core/fmt_size.h"
#include "data/data_store.h"
#include "data/habit_store.h"
#include "data/money_store.h"
#include "screens/files/file_icon.h"
#include "screens/files/open_vault_file.h"
#include "screens/habits/habit_badge.h"
#include "screens/habits/habit_detail_screen.h"
#include "screens/money/expense_form.h"
#include "screens/notes/note_card.h"
#include "screens/notes/open_note.h"
#include "screens/tasks/task_list.h"
#include "widgets/empty_state.h"
#include "widgets/icon_view.h"
#include "widgets/look.h"
#include "widgets/navigator.h"
#include "widgets/page_list.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace zelmo {

namespace {

const QString kTag = LogTag();
// The first kind free for a page's own rows; it ties the habit source's rows to paintHabit.
constexpr int habitKind = PageListItem::FirstCustom;
constexpr int iconSize = 28;

template<typename Record>
QString idAt(const QList<std::shared_ptr<const Record>> &list, int index)
{
    // An index outside the list gives an empty id instead of reading past the end.
    return index >= 0 && index < list.size() ? list.at(index)->id : QString();
}

// A habit's badge in the row's leading room and its name after it.
void paintHabit(QPainter &painter, const QRect &content, const PageListItem &item, const Look &look)
{
    const ThemeMetrics &m = look.theme().metrics;
    const qreal size = SearchScreen::habitBadge;
    // QRect::center() is a whole pixel, hence the added half: a content rect with top 0 and height
    // 51 gives 25 + 0.5 = 25.5, so the 38 pixel badge runs from 6.5 to 44.5. The badge lies left
    // of the content, in the room set aside by the list's leading size.
    const QRectF circle(content.left() - m.rowSpacing - size, content.center().y() + 0.5 - size / 2, size, size);
    // Icon first, colour second, the order describeHabit() packs them in; a missing value reads as
    // 0.
    const QVariantList badge = item.data.toList();
    HabitBadge::paint(painter, circle, badge.value(0).toInt(), badge.value(1).toInt(), item.title);
    const QFont font = look.font(TextRole::BodyLarge);
    painter.setFont(font);
    painter.setPen(look.ink(Ink::OnSurface));
    const QString shown = QFontMetricsF(font).elidedText(item.title, Qt::ElideRight, content.width());
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

} // namespace

// The sources' lambdas read m_results when they are called, not here, so a new set of results
// needs no new sources.
SearchScreen::SearchScreen(DataStore &data, HabitStore &habits, MoneyStore &money, SoundService &sound,
                           LockController &lock, QWidget *parent)
    : Page(parent),
      m_data(data),
      m_habits(habits),
      m_money(money),
      m_sound(sound),
      m_lock(lock),
      m_index(data, habits, money),
      m_empty(new EmptyState(QStringLiteral("magnifyingglass"), QString(), QString())),
      m_tasks(new TaskList(data, sound)),
      m_noteSource(
          QStringLiteral("Notes"), PageListItem::TwoLines, [this](int i) { return idAt(m_results.notes, i); },
          [this](int i) { return describeNote(i); }),
      m_habitSource(
          QStringLiteral("Habits"), habitKind, [this](int i) { return idAt(m_results.habits, i); },
          [this](int i) { return describeHabit(i); }),
      m_moneySource(
          QStringLiteral("Money"), PageListItem::TwoLines, [this](int i) { return idAt(m_results.money, i); },
          [this](int i) { return describeEntry(i); }),
      m_fileSource(
          QStringLiteral("Files"), PageListItem::TwoLines, [this](int i) { return idAt(m_results.files, i); },
          [this](int i) { return describeFile(i); })
{
    // Relies on the layout made by Page being a QVBoxLayout, which static_cast does not check.
    // Index 0 puts the bar above everything Page has laid out.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, buildBar());
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, [this] { showResults(std::move(m_found)); });
    m_empty->setMinimumHeight(360);
    add(m_empty, Gap::None);
    // The kinds in one column of their own: a kind without results takes
    // no room and no gap.
    m_groups = new QWidget;
    auto *groups = new QVBoxLayout(m_groups);
    groups->setContentsMargins(0, 0, 0, 0);
    add(m_groups, Gap::None);
    m_tasks->setAccessibleName(QStringLiteral("Tasks"));
    groups->addWidget(m_tasks);
    m_notes = addGroup(&m_noteSource, iconSize);
    m_habitRows = addGroup(&m_habitSource, habitBadge);
    m_habitRows->setPainter(habitKind, 52, paintHabit);
    m_moneyRows = addGroup(&m_moneySource, iconSize);
    m_files = addGroup(&m_fileSource, iconSize);
    // Room at the end of the results.
    column()->addSpacing(40);
    // Row 0 is the group's header, so row 3 stands for result 2. Activating a header would pass
    // -1, which the open methods ignore.
    connect(m_notes, &PageList::activated, this, [this](int row) { openNote(row - 1); });
    connect(m_habitRows, &PageList::activated, this, [this](int row) { openHabit(row - 1); });
    connect(m_moneyRows, &PageList::activated, this, [this](int row) { openEntry(row - 1); });
    connect(m_files, &PageList::activated, this, [this](int row) { openFile(row - 1); });
    // Each call places its second widget right after its first, so the chain has to be built in
    // this order to follow the page from top to bottom.
    setTabOrder(m_field, m_cancel);
    setTabOrder(m_cancel, m_tasks);
    setTabOrder(m_tasks, m_notes);
    setTabOrder(m_notes, m_habitRows);
    setTabOrder(m_habitRows, m_moneyRows);
    setTabOrder(m_moneyRows, m_files);
    refreshOn(&m_data, &DataStore::changed);
    refreshOn(&m_habits, &HabitStore::changed);
    refreshOn(&m_money, &MoneyStore::changed);
    applyLook();
    // The query is still empty and the index not ready, so this first pass shows the invitation to
    // type; prepare() refreshes again when the texts are there.
    refresh();
    detach(prepare());
}

QCoro::Task<> SearchScreen::prepare()
{
    // The page can be deleted while the coroutine waits, so this guard is checked before any
    // member is touched again.
    QPointer<SearchScreen> self(this);
    const std::shared_ptr<const SearchIndex::Lowered> lowered = co_await SearchIndex::lower(m_index.sources());
    if (!self)
        co_return;
    // The index takes the texts before m_ready is set, because refresh() searches as soon as the
    // flag is true. That refresh also answers whatever was typed in the meantime.
    m_index.adopt(*lowered);
    m_ready = true;
    refresh();
}

QWidget *SearchScreen::buildBar()
{
    auto *bar = new QWidget;
    // In line with the page's column, its top room above and below.
    const ThemeMetrics &m = Look::of(this).theme().metrics;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(m.pageInset, m.pageTop, m.pageInset, m.pageTop);
    row->setSpacing(12);
    m_field = new QLineEdit;
    m_field->setPlaceholderText(QStringLiteral("Search tasks, notes, files…"));
    m_field->setAccessibleName(QStringLiteral("Search"));
    m_field->setFrame(false);
    m_field->setMinimumHeight(40);
    m_field->setClearButtonEnabled(true);
    // The magnifier sits in the field, before the text.
    m_magnifier = new IconView(QStringLiteral("magnifyingglass"), 20, Ink::SecondaryLabel, m_field);
    // Clicks on the icon reach the field below it and place the cursor there.
    m_magnifier->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_field->setTextMargins(26, 0, 4, 0);
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText);
    row->addWidget(m_field, 1);
    m_cancel = new TextButton(QStringLiteral("Cancel"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    row->addWidget(m_cancel);
    connect(m_field, &QLineEdit::textChanged, this, &SearchScreen::setTyped);
    // The search action moves on to the first result.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // Listed in the order they stand on the page, so the first visible one holds the first
        // result. Lists without results are hidden; with none visible, Return leaves the focus in
        // the field.
        for (QWidget *list :
             {static_cast<QWidget *>(m_tasks), static_cast<QWidget *>(m_notes), static_cast<QWidget *>(m_habitRows),
              static_cast<QWidget *>(m_moneyRows), static_cast<QWidget *>(m_files)}) {
            if (list->isVisible()) {
                list->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        // Only the topmost page may be popped, otherwise Cancel could take away a page lying above
        // this one.
        if (Navigator *navigator = Navigator::of(this); navigator && navigator->isTopmost(this))
            navigator->pop();
    });
    return bar;
}

// Needs m_groups and its layout to exist, as the layout makes the list a child of m_groups. The
// source remains a member of the page, and the list only points to it.
PageList *SearchScreen::addGroup(SearchGroupSource *source, int leading)
{
    auto *list = new PageList;
    list->setLeadingSize(leading);
    list->setSource(source);
    // Row 0 describes the header even while the source is empty and count() is 0, so the title can
    // be read before any search.
    list->setAccessibleName(source->item(0).title);
    // In line with the task cards.
    list->setMargin(QMargins(TaskList::inset, 0, TaskList::inset, 0));
    m_groups->layout()->addWidget(list);
    return list;
}

void SearchScreen::setTyped(const QString &text)
{
    // The comparison is on the query the index makes of the text, so an edit that leaves the query
    // the same does not search again.
    const QString query = m_index.queryOf(text);
    if (query == m_query)
        return;
    m_query = query;
    // Marks the coming refresh as caused by typing; only such a refresh may be held back.
    m_typed = true;
    // On the next turn of the event loop: the field shows the key first, and
    // keys that come together search once.
    refreshLater();
}

void SearchScreen::refresh()
{
    // Until the texts are lowered a query shows nothing yet.
    SearchIndex::Results found = m_ready ? m_index.find(m_query) : SearchIndex::Results();
    const qsizetype matches = found.tasks.size() + found.notes.size() + found.habits.size() + found.money.size() +
                              found.files.size();
    // Reads and clears the flag in one step, so a later store change shows its results at once.
    // With largeResults at 200, a typed query with 201 matches waits and one with 200 does not.
    const bool typed = std::exchange(m_typed, false);
    if (typed && matches > largeResults) {
        m_found = std::move(found);
        // Starting a running timer begins its 150 ms again, so steady typing with many matches
        // keeps putting the display off. The previous results stay on screen until then.
        m_pause.start(showPauseMs);
        return;
    }
    // Cancels an older set that is still waiting. If 500 matches are held back and the next key
    // leaves 12, the 12 show now and the timer must not replace them with the 500.
    m_pause.stop();
    showResults(std::move(found));
}

void SearchScreen::showResults(SearchIndex::Results results)
{
    // The lists read the results they show, never the ones still waiting.
    m_results = std::move(results);
    const bool none = m_results.isEmpty();
    // A query typed before the texts are lowered has no matches yet; hiding the empty state then
    // keeps it from saying "No results" too early.
    m_empty->setVisible(none && (m_ready || m_query.isEmpty()));
    if (none) {
        m_empty->titleView()->setText(m_query.isEmpty() ? QStringLiteral("Search everything")
                                                        : QStringLiteral("No results"));
        m_empty->messageView()->setText(
            m_query.isEmpty() ? QStringLiteral("Type to find tasks, notes, habits, money entries and files.")
                              : QStringLiteral("Try a different word."));
    }
    QList<TaskList::Section> sections;
    if (!m_results.tasks.isEmpty())
        sections << TaskList::Section{QStringLiteral("Tasks"), m_results.tasks};
    // Sections that would show the same rows are not set again, which spares the task list a
    // rebuild on a refresh that changes nothing in it.
    if (!m_tasks->showsSameRows(sections))
        m_tasks->setSections(sections);
    m_tasks->setVisible(!sections.isEmpty());
    const std::pair<SearchGroupSource *, PageList *> groups[] = {{&m_noteSource, m_notes},
                                                                 {&m_habitSource, m_habitRows},
                                                                 {&m_moneySource, m_moneyRows},
                                                                 {&m_fileSource, m_files}};
    const qsizetype sizes[] = {m_results.notes.size(), m_results.habits.size(), m_results.money.size(),
                               m_results.files.size()};
    // Both arrays list the kinds in the same order and are matched by position. The size is set
    // before the reset so that the list finds the new count: 3 results make 4 rows with the
    // header, 0 results make none.
    for (int i = 0; i < 4; ++i) {
        groups[i].first->setSize(int(sizes[i]));
        groups[i].second->reset();
        groups[i].second->setVisible(sizes[i] > 0);
    }
}

// Like the other describe methods, it needs an index inside the current results, since at() must
// not go past the end. The source's size, set from the same results, keeps the rows within that
// range.
PageListItem SearchScreen::describeNote(int index) const
{
    const Note &note = *m_results.notes.at(index);
    PageListItem item;
    item.icon = QStringLiteral("doc.text");
    item.title = NoteCard::titleOf(note);
    // simplified() turns line breaks and runs of spaces into single spaces, so a body of several
    // lines fits the one-line subtitle.
    item.subtitle = note.body.simplified();
    return item;
}

PageListItem SearchScreen::describeHabit(int index) const
{
    const Habit &habit = *m_results.habits.at(index);
    PageListItem item;
    item.title = habit.name;
    item.data = QVariantList{habit.icon, habit.color};
    return item;
}

PageListItem SearchScreen::describeEntry(int index) const
{
    const Expense &entry = *m_results.money.at(index);
    // The lookup can come back null, for which the grid symbol stands in.
    const ExpenseCategoryPtr category = m_money.cat(entry.category);
    PageListItem item;
    item.icon = CategoryLook::symbol(category ? category->icon : CategoryLook::gridSymbol);
    // The sign comes from the kind of entry and is put before the formatted amount, followed by
    // the label.
    item.title = (entry.isIncome() ? QStringLiteral("+") : QStringLiteral("-")) + m_money.fmt(entry.amount) +
                 QStringLiteral(" · ") + m_money.labelOf(entry);
    item.subtitle = dayKey(entry.date);
    if (!entry.note.isEmpty())
        item.subtitle += QStringLiteral(" · ") + entry.note.simplified();
    return item;
}

PageListItem SearchScreen::describeFile(int index) const
{
    const VaultFile &file = *m_results.files.at(index);
    PageListItem item;
    item.icon = fileIcon(file);
    item.title = file.name;
    item.subtitle = fmtSize(file.size);
    return item;
}

void SearchScreen::openNote(int index)
{
    if (index >= 0 && index < m_results.notes.size())
        zelmo::openNote(m_ways, m_data, m_lock, m_results.notes.at(index));
}

void SearchScreen::openHabit(int index)
{
    if (index < 0 || index >= m_results.habits.size())
        return;
    // The detail page is given the habit's id, not the record found by the search. The new page
    // belongs to m_ways from here, which deletes it if there is no navigator.
    m_ways.push(new HabitDetailScreen(m_habits, m_data.clock(), m_results.habits.at(index)->id));
}

void SearchScreen::openEntry(int index)
{
    if (index >= 0 && index < m_results.money.size())
        detach(showExpenseEditor(this, m_money, m_data, m_sound, m_results.money.at(index)), kTag);
}

void SearchScreen::openFile(int index)
{
    if (index >= 0 && index < m_results.files.size())
        detach(openVaultFile(this, m_data, m_results.files.at(index)), kTag);
}

bool SearchScreen::event(QEvent *event)
{
    // The look is applied first, then the event still goes on to Page for its own handling.
    if (event->type() == Look::changeEvent())
        applyLook();
    return Page::event(event);
}

void SearchScreen::showEvent(QShowEvent *event)
{
    Page::showEvent(event);
    // Made before it was in a window, the page learns its window's look here.
    applyLook();
    m_magnifier->move(10, (m_field->height() - m_magnifier->height()) / 2);
    // Only the first showing moves the focus to the field; when the page is shown again, the focus
    // is left where it was.
    if (!m_focused) {
        m_focused = true;
        m_field->setFocus(Qt::OtherFocusReason);
    }
}

void SearchScreen::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The field's height can change with the page, so the icon is centred again; a 40 pixel field
    // and a 20 pixel icon put it at y = 10.
    m_magnifier->move(10, (m_field->height() - m_magnifier->height()) / 2);
}

// Uses m_groups and m_field, so the constructor calls it only after both are built. Calling it
// again is harmless, as it just sets the same gap and colour.
void SearchScreen::applyLook()
{
    const Look &look = Look::of(this);
    m_groups->layout()->setSpacing(look.theme().metrics.sectionGap);
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, look.ios().fill);
    m_field->setPalette(palette);
}

} // namespace zelmo
