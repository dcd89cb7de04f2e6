/*
 * Shows the journal's entries as a searchable, filterable timeline or as a month calendar with the
 * chosen day's entries, below a streak card, a writing prompt and memories. Store changes collect
 * in m_pending until refresh takes them and brings the header, memories, timeline, day counts and
 * day list up to date. Search and filter affect the timeline alone; the calendar side reads the
 * store by m_selected. Both sides are built at the start and switching merely changes which is
 * visible. Writing and reading an entry go through openEntry to the opener handed in, with a null
 * entry standing for a new one.
 */
#include "journal/journal_home.h"

#include "core/clock.h"
#include "core/date_text.h"
#include "core/detach.h"
#include "data/journal_store.h"
#include "journal/journal_home_texts.h"
#include "journal/journal_insights_sheet.h"
#include "journal/journal_pdf_export.h"
#include "journal/journal_settings_page.h"
#include "services/journal_lock.h"
#include "widgets/add_button.h"
#include "widgets/add_button_scope.h"
#include "widgets/chip_row.h"
#include "widgets/choice_chip.h"
#include "widgets/cross_fade.h"
#include "widgets/glass.h"
#include "widgets/icon_button.h"
#include "widgets/icon_view.h"
#include "widgets/icons.h"
#include "widgets/ios_context.h"
#include "widgets/large_title.h"
#include "widgets/look.h"
#include "widgets/month_grid.h"
#include "widgets/navigator.h"
#include "widgets/outlined_button.h"
#include "widgets/page_list.h"
#include "widgets/section_header.h"
#include "widgets/segmented_control.h"
#include "widgets/sheet_overlay.h"
#include "widgets/text_button.h"
#include "widgets/text_view.h"
#include "widgets/tilt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelmo {

namespace {

constexpr int memoryWidth = 240;
constexpr int memoryHeight = 112;

// Giving the box to the layout's constructor installs the layout on it, so the caller just adds
// widgets. The margins are cleared because the surrounding card or page sets the distance to the
// edge.
QHBoxLayout *rowOf(QWidget *box, int spacing = 8)
{
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QVBoxLayout *columnOf(QWidget *box, int spacing = 4)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

JournalHome::JournalHome(Services services, JournalOpener opener, QWidget *parent)
    : Page(parent),
      m_services(services),
      m_opener(std::move(opener)),
      m_thumbs(services.journal),
      m_rows(m_thumbs),
      m_dayRows(m_thumbs),
      m_prompt(JournalHomeTexts::promptIndex(services.clock.now())),
      m_selected(services.clock.now().date())
{
    setAccessibleName(QStringLiteral("Journal"));
    // The day list shows a single date, which the calendar above it already marks, so it goes
    // without headings.
    m_dayRows.setHeadings(false);
    buildHeader();
    add(buildStreak(), Gap::Row);
    add(buildPrompt(), Gap::Row);
    m_memories = new QWidget;
    auto *memories = columnOf(m_memories, 6);
    memories->addWidget(new SectionHeader(QStringLiteral("On this day")));
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for a card and a little more: 112 + 8 = 120 pixels. The vertical scroll bar is off, so
    // the height has to fit the cards.
    scroll->setFixedHeight(memoryHeight + 8);
    m_memoryRow = new QWidget;
    // The stretch stays the last item of the row and keeps the cards packed to the left;
    // refreshMemories inserts them in front of it.
    rowOf(m_memoryRow, 12)->addStretch(1);
    scroll->setWidget(m_memoryRow);
    memories->addWidget(scroll);
    add(m_memories, Gap::Row);
    add(buildFilters(), Gap::Row);
    buildLists();

    auto *add = new AddButton(QStringLiteral("New entry"), QStringLiteral("pencil"));
    setAddButton(add);
    new AddButtonScope(this);
    connect(add, &AddButton::clicked, this, [this] { openEntry(nullptr); });

    connect(&m_services.journal, &JournalStore::entriesChanged, this, &JournalHome::onEntriesChanged);
    // The first refresh has no earlier rows to compare with, so it starts from a full change set
    // and resets the timeline.
    m_pending = ChangeSet::all();
}

// Left to QWidget, the child widgets would be deleted after this class's members, and the lists
// would for a while outlive the row sources they point to.
JournalHome::~JournalHome()
{
    // The lists paint through the row sources; they go first.
    delete m_list;
    delete m_dayList;
}

void JournalHome::buildHeader()
{
    setTitle(QStringLiteral("Journal"));
    auto *buttons = new QWidget;
    auto *row = rowOf(buttons, 4);
    m_searchButton = new IconButton(QStringLiteral("magnifyingglass"), QStringLiteral("Search"));
    m_searchButton->setToolTip(QStringLiteral("Search"));
    auto *insights = new IconButton(QStringLiteral("chart.pie.fill"), QStringLiteral("Insights"));
    insights->setToolTip(QStringLiteral("Insights"));
    auto *more = new IconButton(QStringLiteral("ellipsis"), QStringLiteral("More"));
    more->setToolTip(QStringLiteral("More"));
    // The casts give the braced list one element type; without them the loop could not deduce it
    // from two different pointer types.
    for (QWidget *button :
         {static_cast<QWidget *>(m_searchButton), static_cast<QWidget *>(insights), static_cast<QWidget *>(more)})
        row->addWidget(button);
    largeTitle()->setTrailing(buttons);

    m_menu = new QMenu(more);
    m_menu->setAccessibleName(QStringLiteral("More"));
    connect(m_menu->addAction(QStringLiteral("Export journal as PDF")), &QAction::triggered, this,
            [this] { detach(exportPdf()); });
    connect(m_menu->addAction(QStringLiteral("Journal settings")), &QAction::triggered, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(
                new JournalSettingsPage(m_services.settings, m_services.secrets, m_services.sound, m_services.clock));
    });
    // Goes straight to the lock and not through this page: the gate listens to the lock and swaps
    // the home for the book once the journal is no longer inside.
    connect(m_menu->addAction(QStringLiteral("Lock journal now")), &QAction::triggered, &m_services.lock,
            &JournalLock::lockNow);
    connect(more, &IconButton::clicked, this,
            [this, more] { m_menu->popup(more->mapToGlobal(more->rect().bottomLeft())); });
    connect(m_searchButton, &IconButton::clicked, this, [this] { setSearchOpen(!m_searchOpen); });
    connect(insights, &IconButton::clicked, this, &JournalHome::showInsights);

    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search your journal"));
    m_search->setAccessibleName(QStringLiteral("Search your journal"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(Icons::icon(QStringLiteral("magnifyingglass"), Look::of(this).ink(Ink::SecondaryLabel), 16),
                        QLineEdit::LeadingPosition);
    m_search->hide();
    // Typing filters at once. setQuery also writes back to this field, and its comparison with the
    // current query ends the round trip.
    connect(m_search, &QLineEdit::textChanged, this, &JournalHome::setQuery);
    add(m_search, Gap::Text);
}

// Builds the card with empty texts; refreshHeader fills them and colours the flame. A tap opens
// the same insights sheet as the header button.
QWidget *JournalHome::buildStreak()
{
    auto *content = new QWidget;
    auto *row = rowOf(content, 12);
    m_flame = new IconView(QStringLiteral("flame.fill"), 28);
    auto *texts = new QWidget;
    auto *column = columnOf(texts, 2);
    m_streakTitle = new TextView(QString(), TextRole::TitleMedium);
    m_streakTitle->setWeight(QFont::DemiBold);
    m_streakLine = new TextView(QString(), TextRole::BodyMedium, Ink::SecondaryLabel);
    column->addWidget(m_streakTitle);
    column->addWidget(m_streakLine);
    row->addWidget(m_flame);
    row->addWidget(texts, 1);
    row->addWidget(new IconView(QStringLiteral("chevron.right"), 16, Ink::TertiaryLabel));
    auto *card = new Glass(content);
    card->setTappable(true);
    card->setAccessibleName(QStringLiteral("Streak"));
    connect(card, &Glass::tapped, this, &JournalHome::showInsights);
    return card;
}

QWidget *JournalHome::buildPrompt()
{
    auto *content = new QWidget;
    auto *column = columnOf(content, 8);
    auto *top = new QWidget;
    auto *row = rowOf(top, 8);
    row->addWidget(new IconView(QStringLiteral("lightbulb"), 20, Ink::Accent));
    row->addWidget(new TextView(QStringLiteral("Need an idea?"), TextRole::TitleSmall), 1, Qt::AlignVCenter);
    auto *another = new IconButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Another idea"), 18);
    another->setToolTip(QStringLiteral("Another idea"));
    row->addWidget(another);
    // Starts with the prompt the clock picked in the constructor; nextPrompt moves on from there.
    m_promptText = new TextView(JournalHomeTexts::prompt(m_prompt), TextRole::BodyLarge);
    auto *write = new TextButton(QStringLiteral("Write about it"));
    column->addWidget(top);
    column->addWidget(m_promptText);
    column->addWidget(write, 0, Qt::AlignLeft);
    connect(another, &IconButton::clicked, this, &JournalHome::nextPrompt);
    // The prompt is looked up at the click, so the draft gets the idea on show even after "Another
    // idea". The draft's date stays unset.
    connect(write, &TextButton::clicked, this, [this] {
        openEntry(nullptr, JournalDraft{{}, JournalHomeTexts::prompt(m_prompt)});
    });
    auto *card = new Glass(content);
    card->setAccessibleName(QStringLiteral("Writing prompt"));
    m_promptCard = card;
    return card;
}

// Creates the chips in the order of JournalHomeTexts::filters(). setFilter pairs chips and filters
// by index, so a chip added elsewhere or in another order would light up for the wrong filter.
QWidget *JournalHome::buildFilters()
{
    auto *box = new QWidget;
    auto *column = columnOf(box, Look::of(this).theme().metrics.rowGap);
    auto *chips = new ChipRow;
    chips->setAccessibleName(QStringLiteral("Filters"));
    for (const JournalFilter &filter : JournalHomeTexts::filters()) {
        auto *chip = new ChoiceChip(filter.label);
        chip->setSelected(filter.key == m_filter);
        // The key is copied into the lambda because filter is a reference that ends with the loop
        // step.
        connect(chip, &ChoiceChip::clicked, this, [this, key = filter.key] { setFilter(key); });
        chips->addChip(chip);
        m_chips.append(chip);
    }
    m_switch = new SegmentedControl({QStringLiteral("Timeline"), QStringLiteral("Calendar")});
    m_switch->setAccessibleName(QStringLiteral("Timeline or calendar"));
    connect(m_switch, &SegmentedControl::activated, this, [this](int index) { setCalendar(index == 1); });
    column->addWidget(chips);
    column->addWidget(m_switch);
    return box;
}

// Builds the month, the row offering to write on an empty day, and the day's list. refreshDay
// shows either the row or the list, depending on whether m_selected has entries.
QWidget *JournalHome::buildCalendar()
{
    auto *box = new QWidget;
    auto *column = columnOf(box, Look::of(this).theme().metrics.rowGap);
    m_month = new MonthGrid;
    // The grid asks while painting, so the counts are kept ready by countDays instead of searching
    // the store for each cell. A day without entries gives 0.
    m_month->setMarkers([this](const QDate &day) { return m_dayCounts.value(day); });
    m_month->setToday(m_services.clock.now().date());
    m_month->setSelected(m_selected);
    m_month->setFocusedDay(m_selected);
    connect(m_month, &MonthGrid::daySelected, this, &JournalHome::selectDay);
    column->addWidget(new Glass(m_month));
    m_noEntryRow = new QWidget;
    auto *row = rowOf(m_noEntryRow, 12);
    m_noEntry = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    auto *write = new OutlinedButton(QStringLiteral("Write one"));
    row->addWidget(m_noEntry, 1);
    row->addWidget(write);
    connect(write, &OutlinedButton::clicked, this, [this] {
        // The new entry takes the selected day with the present hour and minute, seconds dropped:
        // with 3 May selected at 14:25:40, the draft starts at 3 May, 14:25:00.
        const QDateTime now = m_services.clock.now();
        openEntry(nullptr, JournalDraft{QDateTime(m_selected, QTime(now.time().hour(), now.time().minute())), {}});
    });
    column->addWidget(m_noEntryRow);
    m_dayList = new PageList;
    m_dayList->setAccessibleName(QStringLiteral("Entries of the day"));
    m_dayRows.prepare(*m_dayList);
    m_dayList->setSource(&m_dayRows);
    // The row number is resolved through the same source that fills the list, so m_dayRows and
    // m_dayList have to be updated together, as refreshDay does.
    connect(m_dayList, &PageList::activated, this, [this](int row) { openEntry(m_dayRows.entryAt(row)); });
    column->addWidget(m_dayList);
    return box;
}

// Builds the timeline and the calendar side together, the latter hidden. refresh fills both
// without checking which is shown, so neither may be left to be built on first use.
void JournalHome::buildLists()
{
    m_timelineBox = new QWidget;
    auto *column = columnOf(m_timelineBox, 0);
    m_list = new PageList;
    m_list->setAccessibleName(QStringLiteral("Entries"));
    m_rows.prepare(*m_list);
    m_list->setSource(&m_rows);
    connect(m_list, &PageList::activated, this, [this](int row) { openEntry(m_rows.entryAt(row)); });
    m_empty = new TextView(QString(), TextRole::BodyLarge, Ink::SecondaryLabel);
    m_empty->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_list);
    column->addWidget(m_empty);
    add(m_timelineBox, Gap::Row);
    m_calendarBox = buildCalendar();
    m_calendarBox->hide();
    add(m_calendarBox, Gap::Row);
}

void JournalHome::onEntriesChanged(const ChangeSet &changes)
{
    // Changes are united, not replaced: several may arrive before the refresh runs, and the
    // timeline needs to hear of all of them.
    m_pending.unite(changes);
    refreshLater();
}

void JournalHome::refresh()
{
    // Emptied before the work starts, so a change that arrives during the refresh is kept for the
    // next one and not wiped at the end.
    const ChangeSet changes = std::exchange(m_pending, ChangeSet());
    refreshHeader();
    refreshMemories();
    refreshTimeline(changes);
    countDays();
    refreshDay();
}

// Counts anew from all entries, by calendar date without the time: entries at 08:00 and 21:00 on 3
// May make 2 for that day. Starting from an empty map also drops days whose last entry was deleted
// or moved.
void JournalHome::countDays()
{
    // The calendar asks for each day cell it paints.
    m_dayCounts.clear();
    for (const JournalEntryPtr &entry : m_services.journal.entries())
        ++m_dayCounts[entry->date.date()];
    if (m_month)
        m_month->update();
}

void JournalHome::refreshHeader()
{
    const JournalStore &journal = m_services.journal;
    const int count = int(journal.entries().size());
    largeTitle()->setSubtitle(count == 0 ? QStringLiteral("A private place to write.")
                                         : JournalHomeTexts::entries(count));
    // One set of insights feeds the streak, the totals and the prompt card, so they agree with
    // each other. A streak of 4 reads "4-day streak" with an orange flame; 0 shows the invitation
    // and a pale one.
    const JournalInsights insights = journal.insights();
    const int streak = insights.currentStreak;
    m_streakTitle->setText(streak > 0 ? QString::number(streak) + QStringLiteral("-day streak")
                                      : QStringLiteral("Start your streak today"));
    m_streakLine->setText(JournalHomeTexts::entriesAndWords(insights.entries, insights.words));
    if (streak > 0)
        m_flame->setColor(IosContext::ios(this).orange);
    else
        m_flame->setInk(Ink::TertiaryLabel);
    // The idea is offered until something has been written today; deleting that entry can bring
    // the card back at the next refresh.
    m_promptCard->setVisible(!insights.wroteToday);
}

void JournalHome::refreshMemories()
{
    const QList<JournalEntryPtr> memories = m_services.journal.memories();
    m_memories->setVisible(!memories.isEmpty());
    auto *row = static_cast<QHBoxLayout *>(m_memoryRow->layout());
    while (row->count() > 1)
        delete row->takeAt(0)->widget();
    // The years are the plain difference of the calendar years: an entry of 2021 seen in 2024 is 3
    // years old. Inserting at i keeps the store's order and leaves the stretch behind the cards.
    const int year = m_services.clock.now().date().year();
    for (int i = 0; i < memories.size(); ++i)
        row->insertWidget(i, memoryCard(memories[i], year - memories[i]->date.date().year()));
}

QWidget *JournalHome::memoryCard(const JournalEntryPtr &entry, int years)
{
    auto *content = new QWidget;
    auto *column = columnOf(content, 4);
    auto *ago = new TextView(JournalHomeTexts::yearsAgo(years), TextRole::LabelLarge, Ink::Accent);
    // An untitled entry shows its body as plain text instead, cut to three lines so that it fits
    // the card's fixed height.
    const QString text = entry->title.isEmpty() ? JournalHomeTexts::plain(entry->body) : entry->title;
    auto *title = new TextView(text, TextRole::BodyMedium);
    title->setMaxLines(3);
    column->addWidget(ago);
    column->addWidget(title);
    column->addStretch(1);
    auto *card = new Glass(content);
    card->setTappable(true);
    card->setFixedSize(memoryWidth, memoryHeight);
    card->setAccessibleName(JournalHomeTexts::yearsAgo(years) + QStringLiteral(": ") + text);
    // The lambda holds its own copy of the entry pointer, so the card opens the entry it was made
    // for and does not depend on the list it came from.
    connect(card, &Glass::tapped, this, [this, entry] { openEntry(entry); });
    return new Tilt(card, 1.0);
}

// Searches anew with the current query and filter, then tells the list how much to redo. The given
// changes describe the store; a new query or filter alters the rows without any store change,
// which is why those callers pass ChangeSet::all().
void JournalHome::refreshTimeline(const ChangeSet &changes)
{
    const QList<JournalEntryPtr> shown = m_services.journal.search(m_query, m_filter);
    // The source gets the new rows before the list is told, since the list reads through it. A
    // true result forces a reset even when the changes name just a few entries.
    const bool headings = m_rows.setEntries(shown);
    if (headings || changes.everything)
        m_list->reset();
    else
        m_list->apply(changes);
    m_list->setVisible(!shown.isEmpty());
    m_empty->setVisible(shown.isEmpty());
    // The text depends on the query and filter, so that an unsuccessful search can read
    // differently from a journal with nothing in it.
    m_empty->setText(JournalHomeTexts::lines(JournalHomeTexts::empty(m_query, m_filter)));
}

// Used both by refresh and by selectDay. The list is reset in full because another day shares no
// rows with the one before, and no change set describes that switch.
void JournalHome::refreshDay()
{
    const QList<JournalEntryPtr> day = m_services.journal.on(m_selected);
    m_dayRows.setEntries(day);
    m_dayList->reset();
    m_dayList->setVisible(!day.isEmpty());
    m_noEntryRow->setVisible(day.isEmpty());
    m_noEntry->setText(QStringLiteral("No entry on ") + DateText::format(m_selected, QStringLiteral("d MMM")));
    m_month->update();
}

void JournalHome::setFilter(const QString &key)
{
    m_filter = key;
    const QList<JournalFilter> &filters = JournalHomeTexts::filters();
    // Relies on m_chips having the same order and length as the filters. With the third filter's
    // key, index 2 is selected and the other chips are cleared.
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(filters[i].key == key);
    refreshTimeline(ChangeSet::all());
}

void JournalHome::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    // Stored before the field is written: setText signals textChanged, which calls this method
    // again, and that inner call must find the query unchanged and return. Calls from code and
    // typing thus end in a single refresh.
    m_query = query;
    if (m_search->text() != query)
        m_search->setText(query);
    refreshTimeline(ChangeSet::all());
}

// Closing also clears the query; otherwise the timeline would stay narrowed by a search field that
// is no longer visible. If the query was already empty, setQuery returns without a refresh.
void JournalHome::setSearchOpen(bool open)
{
    m_searchOpen = open;
    m_search->setVisible(open);
    m_searchButton->setIcon(open ? QStringLiteral("xmark.circle.fill") : QStringLiteral("magnifyingglass"));
    if (open)
        m_search->setFocus(Qt::OtherFocusReason);
    else
        setQuery(QString());
}

// Sets the switch as well, so a call from code keeps it in step with what is shown. Nothing is
// reloaded here, since refresh keeps the hidden side current too.
void JournalHome::setCalendar(bool on)
{
    m_calendar = on;
    m_switch->setCurrentIndex(on ? 1 : 0);
    m_timelineBox->setVisible(!on);
    m_calendarBox->setVisible(on);
}

void JournalHome::selectDay(const QDate &day)
{
    // Set before refreshDay, which takes the day from m_selected for the list and for the "No
    // entry on" text.
    m_selected = day;
    m_month->setSelected(day);
    m_month->setFocusedDay(day);
    refreshDay();
}

void JournalHome::nextPrompt()
{
    // Wraps around: after index promptCount - 1 comes 0, so the index stays valid for prompt().
    m_prompt = (m_prompt + 1) % JournalHomeTexts::promptCount;
    m_promptText->setText(JournalHomeTexts::prompt(m_prompt));
    CrossFade::Style fade;
    fade.ms = 300;
    CrossFade::fadeIn(m_promptText, fade);
}

void JournalHome::showInsights()
{
    Navigator *navigator = Navigator::of(this);
    // Checked before the sheet is created, as without a navigator nothing would take it over. The
    // sheet gets the insights as they are at this moment.
    if (!navigator)
        return;
    SheetOverlay::Options options;
    options.fullHeight = true;
    detach(navigator->showSheet(new JournalInsightsSheet(m_services.journal.insights()), options));
}

void JournalHome::openEntry(JournalEntryPtr entry, JournalDraft draft)
{
    // Without an opener the tap does nothing. The page passes itself along as the context to open
    // from.
    if (m_opener)
        m_opener(this, std::move(entry), std::move(draft));
}

// The menu action starts this task detached and does not wait for it, so the page stays usable
// while the export is suspended.
QCoro::Task<> JournalHome::exportPdf()
{
    co_await exportJournalPdf(this, m_services.journal, m_services.settings, m_services.clock);
}

} // namespace zelmo
