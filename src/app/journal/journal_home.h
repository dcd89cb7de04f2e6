#pragma once

#include "core/change_set.h"
#include "journal/journal_opener.h"
#include "journal/journal_timeline.h"
#include "widgets/page.h"

#include <QDate>
#include <QHash>

#include <qcoro/qcorotask.h>

#include <memory>

class QLineEdit;
class QMenu;
class QScrollArea;

namespace zelmo {

class ChoiceChip;
class Clock;
class Glass;
class IconButton;
class IconView;
class JournalLock;
class JournalStore;
class MonthGrid;
class OutlinedButton;
class PageList;
class SecretChecks;
class SegmentedControl;
class SettingsService;
class SoundService;
class TextView;

// The open journal: its streak, a prompt while nothing was written today,
// the entries of this day in earlier years, and the entries as a timeline
// that filters and searches or as a month calendar. Every entry opens in the
// editor through the opener. What it shows is the page's alone: a new page
// starts on the timeline, unfiltered, on today and on the day's prompt.
class JournalHome : public Page {
    Q_OBJECT
public:
    struct Services {
        JournalStore &journal;
        JournalLock &lock;
        SettingsService &settings;
        SecretChecks &secrets;
        SoundService *sound = nullptr;
        Clock &clock;
    };

    JournalHome(Services services, JournalOpener opener, QWidget *parent = nullptr);
    ~JournalHome() override;

    int promptIndex() const { return m_prompt; }
    QString filter() const { return m_filter; }
    QString query() const { return m_query; }
    bool showsCalendar() const { return m_calendar; }
    QDate selectedDay() const { return m_selected; }

    void setFilter(const QString &key);
    void setQuery(const QString &query);
    void setSearchOpen(bool open);
    void setCalendar(bool on);
    void selectDay(const QDate &day);
    void nextPrompt();
    void showInsights();
    // The entry of a row, or a new entry from a draft.
    void openEntry(JournalEntryPtr entry, JournalDraft draft = {});

    PageList *timeline() const { return m_list; }
    PageList *dayList() const { return m_dayList; }
    const JournalTimeline &timelineRows() const { return m_rows; }
    TextView *emptyText() const { return m_empty; }
    QWidget *promptCard() const { return m_promptCard; }
    TextView *promptText() const { return m_promptText; }
    QWidget *memories() const { return m_memories; }
    TextView *streakTitle() const { return m_streakTitle; }
    TextView *streakLine() const { return m_streakLine; }
    TextView *noEntryText() const { return m_noEntry; }
    QMenu *menu() const { return m_menu; }
    MonthGrid *monthGrid() const { return m_month; }

protected:
    void refresh() override;

private:
    void buildHeader();
    QWidget *buildStreak();
    QWidget *buildPrompt();
    QWidget *buildFilters();
    QWidget *buildCalendar();
    void buildLists();
    void refreshHeader();
    void refreshMemories();
    void refreshTimeline(const ChangeSet &changes);
    void countDays();
    void refreshDay();
    void onEntriesChanged(const ChangeSet &changes);
    QWidget *memoryCard(const JournalEntryPtr &entry, int years);
    QCoro::Task<> exportPdf();

    Services m_services;
    QHash<QDate, int> m_dayCounts;
    JournalOpener m_opener;
    JournalThumbs m_thumbs;
    JournalTimeline m_rows;
    JournalTimeline m_dayRows;
    int m_prompt = 0;
    QString m_filter = QStringLiteral("all");
    QString m_query;
    bool m_searchOpen = false;
    bool m_calendar = false;
    QDate m_selected;
    ChangeSet m_pending;

    IconButton *m_searchButton = nullptr;
    QMenu *m_menu = nullptr;
    QLineEdit *m_search = nullptr;
    TextView *m_streakTitle = nullptr;
    TextView *m_streakLine = nullptr;
    IconView *m_flame = nullptr;
    QWidget *m_promptCard = nullptr;
    TextView *m_promptText = nullptr;
    QWidget *m_memories = nullptr;
    QWidget *m_memoryRow = nullptr;
    QList<ChoiceChip *> m_chips;
    SegmentedControl *m_switch = nullptr;
    QWidget *m_timelineBox = nullptr;
    PageList *m_list = nullptr;
    TextView *m_empty = nullptr;
    QWidget *m_calendarBox = nullptr;
    MonthGrid *m_month = nullptr;
    QWidget *m_noEntryRow = nullptr;
    TextView *m_noEntry = nullptr;
    PageList *m_dayList = nullptr;
};

} // namespace zelmo
