#pragma once

#include <QDate>
#include <QWidget>

#include <functional>

namespace zelmo {

class IconButton;

// A month of days in a grid: the month's title with chevrons that move by a
// month, the weekday labels (Monday first unless set, the weekend quieter),
// six weeks of day numbers (today on a light accent circle, the selected day
// on a solid one, days of the neighbouring months quieter, days out of the
// range faint) and under each day up to three dots, one per marker the owner
// counts for it. Dates from 2020-01-01 to 2100-01-01 unless set.
//
// By mouse a click selects a day, a double click activates it and the wheel
// moves by a month. The grid is one tab stop: the arrows move the keyboard's
// day (across months too), Page Up and Page Down move by a month, Home and
// End to the month's ends, Space selects it and Enter activates it. Selecting
// a day of another month shows that month.
class MonthGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 48;
    static constexpr int weekdayHeight = 24;
    static constexpr int rowHeight = 48;
    static constexpr int circle = 34;
    static constexpr int dot = 5;
    static constexpr int maxDots = 3;

    static QDate firstDay() { return QDate(2020, 1, 1); }
    static QDate lastDay() { return QDate(2100, 1, 1); }

    // How many dots a day shows (more than three show three).
    using Markers = std::function<int(const QDate &)>;

    explicit MonthGrid(QWidget *parent = nullptr);

    void setMarkers(Markers markers);
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    Qt::DayOfWeek firstDayOfWeek() const { return m_weekStart; }
    // The days that can be reached; the selected and focused days move in.
    void setDateRange(const QDate &first, const QDate &last);
    QDate minimumDate() const { return m_first; }
    QDate maximumDate() const { return m_last; }
    // What a day's dots stand for, as read out ("2 items").
    QString markerText(int dots) const;
    // Chooses a day as a click on it would (assistive technology's press).
    void activate(const QDate &day) { choose(day); }
    void setToday(const QDate &today);
    QDate today() const { return m_today; }
    void setSelected(const QDate &day);
    QDate selected() const { return m_selected; }
    // The day the keyboard stands on; its month is the month shown.
    void setFocusedDay(const QDate &day);
    QDate focusedDay() const { return m_focused; }
    // The first day of the month shown.
    QDate month() const { return QDate(m_focused.year(), m_focused.month(), 1); }
    // Moves the month shown by whole months, within the grid's dates.
    void moveMonths(int months);
    bool canMove(int months) const;

    // The first day of the grid's six weeks.
    QDate gridStart() const;
    QRect dayRect(const QDate &day) const;
    QDate dayAt(const QPoint &point) const;
    QString monthTitle() const;
    // The dots drawn under a day.
    int dotsOn(const QDate &day) const;
    IconButton *backButton() const { return m_back; }
    IconButton *forwardButton() const { return m_forward; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // A day was chosen by click, Enter or Space.
    void daySelected(const QDate &day);
    // A day was chosen to be done with: Enter or a double click, after
    // daySelected.
    void dayActivated(const QDate &day);
    // The month shown changed; the focused day is in it.
    void monthChanged(const QDate &focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    void paintWeekdays(QPainter &painter) const;
    void paintDay(QPainter &painter, const QDate &day) const;
    void moveFocus(const QDate &day);
    void choose(const QDate &day);
    void refreshButtons();
    QDate clamp(const QDate &day) const;
    // A day's child index in the grid's accessible interface.
    int cellOf(const QDate &day) const;
    qreal cellWidth() const;

    Markers m_markers;
    Qt::DayOfWeek m_weekStart = Qt::Monday;
    QDate m_first = firstDay();
    QDate m_last = lastDay();
    QDate m_today;
    QDate m_selected;
    QDate m_focused;
    IconButton *m_back;
    IconButton *m_forward;
    int m_wheel = 0;
};

} // namespace zelmo
