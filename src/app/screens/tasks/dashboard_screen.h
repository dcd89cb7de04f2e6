#pragma once

#include "data/task.h"
#include "screens/home/page_context.h"
#include "widgets/page.h"

#include <QDateTime>
#include <QList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zelmo {

class LargeTitle;
class StatTile;
class TextView;

// The Today page: the date, the greeting with the day's summary, the update
// card, the day's progress and the week's recap (while rings are on), what
// was spent this month and the habit streak, the overdue, today's and coming
// tasks, pinned notes and recent files, each leading on to its page. It is
// built again from the stores whenever they change, and at midnight.
// Pulling the list down past its top asks cloud sync for a pass.
class DashboardScreen : public Page {
    Q_OBJECT
public:
    using OpenPage = std::function<void(HomePage)>;
    using Clock = std::function<QDateTime()>;

    static constexpr int overdueShown = 5;
    static constexpr int comingShown = 4;
    static constexpr int filesShown = 3;
    static constexpr int pinnedShown = 12;
    static constexpr int pullDistance = 240;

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

    explicit DashboardScreen(PageContext pages, QWidget *parent = nullptr);

    const OpenPage &openPage() const { return m_openPage; }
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
    QStringList sectionTitles() const;
    StatTile *spentTile() const { return m_spent; }
    StatTile *streakTile() const { return m_streak; }
    TextView *emptyTodayView() const { return m_emptyToday; }
    int builds() const { return m_builds; }

    // The pull's pass: cloud sync's when it is ready, else none.
    QCoro::Task<> pullToRefresh();
    bool isRefreshing() const { return m_refreshing; }

protected:
    void refresh() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clear();
    void place(QWidget *widget, Page::Gap gap, bool reveal);
    void addHeader(const TaskLists &lists);
    void addCards(const QDateTime &now);
    void addTiles(const QDateTime &now);
    void addTasks(const TaskLists &lists);
    void addSection(const QString &title, HomePage page);
    void addNotes();
    void addFiles();
    void armMidnight(const QDateTime &now);
    void finish(const TaskLists &lists, const QDateTime &now, int scrolled);

    PageContext m_pages;
    OpenPage m_openPage;
    Clock m_clock;
    QList<QWidget *> m_placed;
    QStringList m_sections;
    LargeTitle *m_title = nullptr;
    QString m_summary;
    StatTile *m_spent = nullptr;
    StatTile *m_streak = nullptr;
    TextView *m_emptyToday = nullptr;
    QTimer m_midnight;
    int m_reveals = 0;
    int m_builds = 0;
    int m_generation = 0;
    int m_pulled = 0;
    bool m_refreshing = false;
};

} // namespace zelmo
