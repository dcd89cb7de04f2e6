#pragma once

#include "data/note.h"
#include "data/task.h"
#include "data/vault_file.h"
#include "screens/home/home_page.h"
#include "widgets/page.h"

#include <QDateTime>
#include <QList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>

class QVBoxLayout;

namespace zelmo {

class CloudSync;
class ComputerUpdate;
class DataStore;
class DayProgressCard;
class DesktopService;
class GroupedList;
class HabitStore;
class JournalStore;
class LargeTitle;
class MoneyStore;
class Navigation;
class SectionHeader;
class SettingsService;
class SoundService;
class StatTile;
class TaskGroup;
class TaskTile;
class TextView;
class UiDeadline;
class WeeklyRecapCard;

// The Today page: the date, the greeting with the day's summary, the update
// card, the day's progress and the week's recap (while rings are on), what
// was spent this month and the habit streak, the overdue, today's and coming
// tasks, pinned notes and recent files, each leading on to its page. Its
// parts are made once and brought up to date in place whenever the stores
// change, and on a new day (also one reached in sleep or by a new time
// zone); a card of tasks is made again only when it holds other tasks, and
// the keyboard's focus stays with its task's row (or goes to the row beside
// it when the row leaves). Pulling the list down past its top asks cloud
// sync for a pass.
class DashboardScreen : public Page {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int overdueShown = 5;
    static constexpr int comingShown = 4;
    static constexpr int filesShown = 3;
    static constexpr int pinnedShown = 12;
    static constexpr int pullDistance = 240;
    // The longest the page sleeps before it looks at the day again.
    static constexpr qint64 wakeMs = 60 * 1000;

    struct TaskLists {
        QList<TaskPtr> overdue;
        QList<TaskPtr> today;
        QList<TaskPtr> coming;
        int dueToday = 0;
        int doneToday = 0;
    };
    struct Streak {
        int current = 0;
        int best = 0;
    };
    // The sections of tasks, top to bottom.
    enum Section : int { overdueSection, todaySection, comingSection, taskSections };

    DashboardScreen(DataStore &data, HabitStore &habits, MoneyStore &money, JournalStore &journal,
                    SettingsService &settings, SoundService &sound, Navigation &navigation, QWidget *parent = nullptr);
    ~DashboardScreen() override;

    // The check for a newer edition and the desktop service its dialog quits
    // through; set before the page is first shown (none: no update card).
    void setUpdateCheck(ComputerUpdate *update, DesktopService *desktop);
    // The copy a pull asks for a pass (none: a pull does nothing).
    void setCloudSync(CloudSync *cloud) { m_cloud = cloud; }
    // Opens a pinned note's editor (none: its card leads to the notes page).
    void setNoteOpener(std::function<void(NotePtr)> open) { m_openNote = std::move(open); }
    Navigation &navigation() const { return m_navigation; }
    void setClock(Clock clock);

    // The task lists of a moment, each earliest due first.
    static TaskLists taskLists(const QList<TaskPtr> &tasks, const QDateTime &now);
    // The summary's two parts: the day's sentence and the overdue note.
    static std::pair<QString, QString> summary(const TaskLists &lists);
    // The line under "Today" when nothing is left for the rest of it.
    static QString emptyTodayLine(const TaskLists &lists);
    Streak streak() const;
    QString streakCaption(const Streak &streak) const;

    QString summaryText() const;
    // The titles of the sections shown, top to bottom.
    QStringList sectionTitles() const;
    StatTile *spentTile() const { return m_spent; }
    StatTile *streakTile() const { return m_streak; }
    // The line under "Today" while it lists nothing, else null.
    TextView *emptyTodayView() const;
    // The card of a section's tasks, null when it lists none.
    TaskGroup *taskGroup(int section) const;
    // How often the page was brought up to date; its parts are made at the
    // first time.
    int refreshes() const { return m_refreshes; }

    // The pull's pass: cloud sync's when it is ready, else none.
    QCoro::Task<> pullToRefresh();
    bool isRefreshing() const { return m_refreshing; }

protected:
    void refresh() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A part of the column: the widget placed (a reveal around the part at
    // the first build) and whether it shows.
    struct Part {
        QWidget *placed = nullptr;
        QWidget *widget = nullptr;
        void show(bool on) const;
    };
    // A section of tasks: its header and the card of the tasks it lists.
    struct TaskSection {
        Part header;
        Part body;
        QVBoxLayout *box = nullptr;
        TaskGroup *group = nullptr;
        QList<TaskPtr> tasks;
    };

    Part place(QWidget *widget, Page::Gap gap, bool reveal, bool present = true);
    QWidget *slot(QVBoxLayout **box, int top = 0);
    void buildTop(const QDateTime &now);
    void buildLists(const TaskLists &lists);
    void showTop(const TaskLists &lists, const QDateTime &now);
    void showCards(const QDateTime &now);
    void showTiles(const QDateTime &now);
    void showLists(const TaskLists &lists);
    TaskGroup *showTasks(int section, QList<TaskPtr> tasks);
    void showNotes();
    void showFiles();
    SectionHeader *makeHeader(const QString &title, HomePage page);
    void keepFocus(const QString &taskId, int section, int index);
    void armWake(const QDateTime &now);
    void wake();

    DataStore &m_data;
    HabitStore &m_habits;
    MoneyStore &m_money;
    JournalStore &m_journal;
    SettingsService &m_settings;
    SoundService &m_sound;
    Navigation &m_navigation;
    ComputerUpdate *m_update = nullptr;
    DesktopService *m_desktop = nullptr;
    CloudSync *m_cloud = nullptr;
    std::function<void(NotePtr)> m_openNote;
    Clock m_clock;

    TextView *m_date = nullptr;
    LargeTitle *m_title = nullptr;
    TextView *m_day = nullptr;
    TextView *m_late = nullptr;
    QWidget *m_summaryLine = nullptr;
    QString m_summary;
    Part m_progress;
    QVBoxLayout *m_progressBox = nullptr;
    DayProgressCard *m_progressCard = nullptr;
    Part m_recap;
    QVBoxLayout *m_recapBox = nullptr;
    WeeklyRecapCard *m_recapCard = nullptr;
    StatTile *m_spent = nullptr;
    StatTile *m_streak = nullptr;
    std::array<TaskSection, taskSections> m_tasks;
    TextView *m_emptyToday = nullptr;
    Part m_notesHeader;
    Part m_notes;
    QVBoxLayout *m_notesBox = nullptr;
    QList<NotePtr> m_pinned;
    Part m_filesHeader;
    Part m_files;
    GroupedList *m_fileList = nullptr;
    QList<VaultFilePtr> m_recent;
    std::unique_ptr<UiDeadline> m_wake;
    QDate m_shownDay;
    int m_reveals = 0;
    int m_refreshes = 0;
    bool m_topBuilt = false;
    bool m_listsBuilt = false;
    bool m_listsPending = false;
    int m_pulled = 0;
    bool m_refreshing = false;
};

} // namespace zelmo
