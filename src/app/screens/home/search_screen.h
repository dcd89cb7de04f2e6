#pragma once

#include "data/search_index.h"
#include "screens/home/navigation.h"
#include "screens/home/search_group_source.h"
#include "widgets/page.h"

#include <QTimer>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace zelmo {

class DataStore;
class EmptyState;
class HabitStore;
class IconView;
class LockController;
class MoneyStore;
class PageList;
class SoundService;
class TaskList;
class TextButton;

// The search page, pushed over the home shell: a field for the words and
// Cancel, then every task, note, habit, money entry (the newest 30) and
// vault file whose text holds them, grouped by kind. Each result opens its
// own editor or page; task rows tick, swipe and open as in every list. The
// results follow the stores as they notify.
class SearchScreen : public Page {
    Q_OBJECT
public:
    static constexpr int habitBadge = 38;
    // More matches than this are shown once typing pauses for showPauseMs:
    // laying out thousands of rows at every key would hold the keys up.
    static constexpr int largeResults = 200;
    static constexpr int showPauseMs = 150;

    SearchScreen(DataStore &data, HabitStore &habits, MoneyStore &money, SoundService &sound, LockController &lock,
                 QWidget *parent = nullptr);

    // Whether the texts are lowered and typing finds at once: they are
    // lowered off the UI thread while the page opens.
    bool isReady() const { return m_ready; }
    QString query() const { return m_query; }
    const SearchIndex::Results &results() const { return m_results; }

    QLineEdit *field() const { return m_field; }
    TextButton *cancelButton() const { return m_cancel; }
    EmptyState *emptyState() const { return m_empty; }
    TaskList *taskList() const { return m_tasks; }
    PageList *noteList() const { return m_notes; }
    PageList *habitList() const { return m_habitRows; }
    PageList *moneyList() const { return m_moneyRows; }
    PageList *fileList() const { return m_files; }

    // Opens the result at that position of its kind.
    void openNote(int index);
    void openHabit(int index);
    void openEntry(int index);
    void openFile(int index);

protected:
    void refresh() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> prepare();
    QWidget *buildBar();
    PageList *addGroup(SearchGroupSource *source, int leading);
    void applyLook();
    void setTyped(const QString &text);
    void showResults(SearchIndex::Results results);
    PageListItem describeNote(int index) const;
    PageListItem describeHabit(int index) const;
    PageListItem describeEntry(int index) const;
    PageListItem describeFile(int index) const;

    DataStore &m_data;
    HabitStore &m_habits;
    MoneyStore &m_money;
    SoundService &m_sound;
    LockController &m_lock;
    // It is pushed above the shell and may outlive it: its pages go onto
    // its own navigator.
    NavigatorWays m_ways{this};
    SearchIndex m_index;
    QString m_query;
    SearchIndex::Results m_results;
    SearchIndex::Results m_found;
    QTimer m_pause;
    bool m_typed = false;
    QLineEdit *m_field = nullptr;
    IconView *m_magnifier = nullptr;
    TextButton *m_cancel = nullptr;
    EmptyState *m_empty;
    QWidget *m_groups = nullptr;
    TaskList *m_tasks;
    SearchGroupSource m_noteSource;
    SearchGroupSource m_habitSource;
    SearchGroupSource m_moneySource;
    SearchGroupSource m_fileSource;
    PageList *m_notes = nullptr;
    PageList *m_habitRows = nullptr;
    PageList *m_moneyRows = nullptr;
    PageList *m_files = nullptr;
    bool m_focused = false;
    bool m_ready = false;
};

} // namespace zelmo
