#pragma once

#include <QTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QTimeEdit;

namespace zelmo {

class Navigator;
class TextButton;

// The time picker: an hour and minute field (arrows step them, digits type
// them), shown as a dialog of the window's navigator. Enter or "OK" picks
// the time; "Cancel" or Escape dismisses it.
class TimePicker : public QWidget {
    Q_OBJECT
public:
    explicit TimePicker(const QTime &initial, QWidget *parent = nullptr);

    // Completes with the picked time, none when dismissed.
    static QCoro::Task<std::optional<QTime>> pick(Navigator &navigator, QTime initial);

    QTimeEdit *field() const { return m_field; }
    TextButton *okButton() const { return m_ok; }
    TextButton *cancelButton() const { return m_cancel; }
    void accept();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTimeEdit *m_field;
    TextButton *m_cancel;
    TextButton *m_ok;
};

} // namespace zelmo
