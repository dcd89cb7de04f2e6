#pragma once

#include <QDate>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zelmo {

class MonthGrid;
class Navigator;
class TextButton;

// The date picker: a month of days between a first and a last selectable
// date, its weeks beginning on the look's first day of the week, shown as a
// dialog of the window's navigator. Enter or a double click on a day, or
// "OK", picks the day; "Cancel" or Escape dismisses it.
class DayPicker : public QWidget {
    Q_OBJECT
public:
    DayPicker(const QDate &initial, const QDate &first, const QDate &last, QWidget *parent = nullptr);

    // Completes with the picked date, none when dismissed.
    static QCoro::Task<std::optional<QDate>> pick(Navigator &navigator, QDate initial, QDate first, QDate last);

    MonthGrid *grid() const { return m_grid; }
    TextButton *okButton() const { return m_ok; }
    TextButton *cancelButton() const { return m_cancel; }
    void accept();

protected:
    bool event(QEvent *event) override;

private:
    MonthGrid *m_grid;
    TextButton *m_cancel;
    TextButton *m_ok;
};

} // namespace zelmo
