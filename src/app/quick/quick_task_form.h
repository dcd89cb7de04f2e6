#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLineEdit;

namespace zelmo {

class ChoiceChip;
class DataStore;
class FilledButton;
class IconButton;
class TextView;

// The quick form of one new task or reminder: a title and when it is due
// ("No time" for a task, in an hour, tonight, tomorrow, or a picked day and
// time). Saving writes the task with its reminder on exactly when it has a
// due time, awaits the rescheduling and then runs the done action; a save
// that fails leaves the form as typed, saying why. The close button runs the
// done action without saving.
class QuickTaskForm : public QWidget {
    Q_OBJECT
public:
    using Reschedule = std::function<QCoro::Task<>()>;

    QuickTaskForm(DataStore &data, bool reminder, std::optional<QString> preset, std::function<void()> onDone,
                  Reschedule reschedule = {}, QWidget *parent = nullptr);

    // The time a preset gives at now: "tonight" is 20:00 today while that
    // is ahead, else an hour from now to the second; "tomorrow" 09:00 the
    // next day; anything else an hour from now cut to the minute.
    static QDateTime presetTime(const QString &preset, const QDateTime &now);

    bool isReminder() const { return m_reminder; }
    const std::optional<QDateTime> &due() const { return m_due; }
    void setDue(const std::optional<QDateTime> &due);
    // Chooses the chip of a preset ("none" for "No time").
    void choose(const QString &preset);
    // Rebuilds the chips' selection against the clock's time now.
    void refresh();
    QCoro::Task<> pick();
    QCoro::Task<> save();

    QLineEdit *titleField() const { return m_title; }
    // In order: "No time" (a task only), "In 1 hour", "Tonight", "Tomorrow".
    QList<ChoiceChip *> presetChips() const { return m_chips; }
    ChoiceChip *chipOf(const QString &preset) const;
    ChoiceChip *pickChip() const { return m_pick; }
    TextView *dueView() const { return m_dueText; }
    FilledButton *saveButton() const { return m_save; }
    IconButton *closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildChips();
    QString trimmedTitle() const;

    DataStore &m_data;
    bool m_reminder;
    std::function<void()> m_onDone;
    Reschedule m_reschedule;
    std::optional<QDateTime> m_due;
    bool m_saving = false;
    bool m_focused = false;
    QLineEdit *m_title = nullptr;
    QList<ChoiceChip *> m_chips;
    ChoiceChip *m_pick = nullptr;
    QWidget *m_dueRow = nullptr;
    TextView *m_dueText = nullptr;
    FilledButton *m_save = nullptr;
    IconButton *m_close = nullptr;
};

} // namespace zelmo
