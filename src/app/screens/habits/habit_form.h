#pragma once

#include "data/habit.h"
#include "widgets/form_page.h"

#include <QTime>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zelmo {

class ChoiceChip;
class Clock;
class HabitStore;
class IconButton;
class ListRow;
class SegmentedControl;
class SheetAppBar;
class TextView;

// The form that makes a habit or edits one: name, symbol, colour, kind (yes
// or no, or counted to a daily target in a unit), how often it is due, a
// daily reminder time and a note. It edits a working copy; the store's habit
// changes only once Save's write has gone through. A failed save keeps the
// form open with its edits and tells why in the message bar. A stored
// reminder of another shape than "HH:MM" shows as none and is written back
// as it was unless the user sets or removes the reminder.
class HabitForm : public FormPage {
    Q_OBJECT
public:
    static constexpr int targetMax = 100000;
    static constexpr int timesMax = 7;

    // With onClose the form runs it instead of closing its sheet (a screen
    // that embeds the form); habit is none for a new habit.
    HabitForm(HabitStore &habits, Clock &clock, HabitPtr habit = {}, std::function<void()> onClose = {},
              QWidget *parent = nullptr);

    // Opens the form in a form sheet over the context's window and completes
    // when it closes: true when it saved.
    static QCoro::Task<bool> show(QWidget *context, HabitStore &habits, Clock &clock, HabitPtr habit = {});

    // A reminder time in the one shape the form writes, "HH:MM" from 00:00
    // to 23:59; none for any other text.
    static std::optional<QTime> readReminder(const QString &text);
    // The daily target a text gives: a whole number clamped to 1..100000, 1
    // when the text is not one.
    static int readTarget(const QString &text);

    // The record Save writes.
    Habit edited() const;
    bool isNew() const { return !m_habit; }
    bool canSave() const override;

    int icon() const { return m_icon; }
    int color() const { return m_color; }
    QString type() const { return m_type; }
    QString freq() const { return m_freq; }
    int weekdays() const { return m_weekdays; }
    int times() const { return m_times; }
    // The reminder the form shows: none for a stored text of another shape.
    std::optional<QTime> reminder() const;

    void setIcon(int icon);
    void setColor(int color);
    void setType(const QString &type);
    void setFreq(const QString &freq);
    void toggleWeekday(int index);
    void setTimes(int times);
    void setReminder(std::optional<QTime> time);
    // Asks for the reminder time (08:00 or the current one to start with).
    QCoro::Task<> pickTime();

    SheetAppBar *appBar() const { return sheetBar(); }
    QLineEdit *nameField() const { return m_name; }
    QList<QWidget *> iconTiles() const { return m_iconTiles; }
    QList<QWidget *> colorDots() const { return m_colorDots; }
    SegmentedControl *typeSwitch() const { return m_typeSwitch; }
    QLineEdit *targetField() const { return m_target; }
    QLineEdit *unitField() const { return m_unit; }
    QWidget *countRow() const { return m_countRow; }
    QComboBox *repeatBox() const { return m_repeatBox; }
    QList<ChoiceChip *> dayChips() const { return m_dayChips; }
    QWidget *daysRow() const { return m_daysRow; }
    QWidget *timesRow() const { return m_timesRow; }
    IconButton *fewerButton() const { return m_fewer; }
    IconButton *moreButton() const { return m_more; }
    TextView *timesView() const { return m_timesText; }
    ListRow *reminderRow() const { return m_remindRow; }
    IconButton *clearReminderButton() const { return m_clearRemind; }
    QPlainTextEdit *noteField() const { return m_note; }

Q_SIGNALS:
    void closed(bool saved);

protected:
    void showEvent(QShowEvent *event) override;
    QCoro::Task<> write() override;
    void busyChanged() override { refresh(); }
    void closeForm(const QVariant &result) override;

private:
    QWidget *buildNameCard();
    QWidget *buildIconCard();
    QWidget *buildColorCard();
    QWidget *buildTypeCard();
    QWidget *buildFreqCard();
    QWidget *buildReminderCard();
    QWidget *buildNoteCard();
    void refresh();
    void refreshReminder();

    HabitStore &m_habits;
    Clock &m_clock;
    HabitPtr m_habit;
    std::function<void()> m_onClose;
    int m_icon = 0;
    int m_color = 0;
    QString m_type = QStringLiteral("check");
    QString m_freq = QStringLiteral("daily");
    int m_weekdays = 127;
    int m_times = 3;
    // The stored text, written back as it was until the user changes it.
    std::optional<QString> m_remind;
    QLineEdit *m_name = nullptr;
    QList<QWidget *> m_iconTiles;
    QList<QWidget *> m_colorDots;
    SegmentedControl *m_typeSwitch = nullptr;
    QWidget *m_countRow = nullptr;
    QLineEdit *m_target = nullptr;
    QLineEdit *m_unit = nullptr;
    QComboBox *m_repeatBox = nullptr;
    QWidget *m_daysRow = nullptr;
    QList<ChoiceChip *> m_dayChips;
    QWidget *m_timesRow = nullptr;
    IconButton *m_fewer = nullptr;
    IconButton *m_more = nullptr;
    TextView *m_timesText = nullptr;
    ListRow *m_remindRow = nullptr;
    IconButton *m_clearRemind = nullptr;
    QPlainTextEdit *m_note = nullptr;
};

// Opens the habit form for a habit, or for a new one (see HabitForm::show).
inline QCoro::Task<bool> showHabitEditor(QWidget *context, HabitStore &habits, Clock &clock, HabitPtr habit = {})
{
    return HabitForm::show(context, habits, clock, std::move(habit));
}

} // namespace zelmo
