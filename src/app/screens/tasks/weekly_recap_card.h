#pragma once

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;

namespace zelmo {

class DataStore;
class Glass;
class HabitStore;
class IconButton;
class MoneyStore;
class SettingsService;
class TextView;

// The "Your week" card of the Today page: on Mondays and on Sunday evenings,
// the tasks done, the habits kept and the money spent over the seven days
// ending today, unless hidden for the day or all three are nothing. It reads
// its stores itself and follows their notifications; with nothing to show it
// takes no room.
class WeeklyRecapCard : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    struct Figures {
        int tasksDone = 0;
        // None without an active habit.
        std::optional<double> habitRate;
        double spent = 0;
    };

    // Without a clock the wall clock's time is read.
    WeeklyRecapCard(SettingsService &settings, DataStore &data, HabitStore &habits, MoneyStore &money, Clock clock = {},
                    QWidget *parent = nullptr);

    void setClock(Clock clock);

    // Mondays at any hour, Sundays from 17:00.
    static bool dueNow(const QDateTime &time);
    Figures figures(const QDateTime &now) const;
    // Whether the card shows now (and is built).
    bool isShown() const { return m_card != nullptr; }
    QStringList values() const;
    QStringList labels() const;
    TextView *closingLine() const { return m_closing; }
    IconButton *hideButton() const { return m_hide; }

    // Reads everything again; the stores' notifications call it on the next
    // turn of the event loop.
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildLater();
    void build(const Figures &figures);
    void addStat(const QString &value, const QString &label);
    void fitValues();

    SettingsService &m_settings;
    DataStore &m_data;
    HabitStore &m_habits;
    MoneyStore &m_money;
    Clock m_clock;
    Glass *m_card = nullptr;
    QHBoxLayout *m_stats = nullptr;
    QList<TextView *> m_values;
    QList<TextView *> m_labels;
    TextView *m_closing = nullptr;
    IconButton *m_hide = nullptr;
    bool m_pending = false;
};

} // namespace zelmo
