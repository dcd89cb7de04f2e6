#pragma once

#include <QAbstractButton>

namespace zelmo {

class DaySpinner;

// "Continue with Google" as Google's branding has it: a pill with the "G"
// mark, white with a grey edge in light mode and near black in dark mode.
// While busy it holds a spinner alone and cannot be pressed.
class GoogleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GoogleButton(QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Paints the four-colour "G" into the box.
    static void paintLogo(QPainter &painter, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DaySpinner *m_spinner;
    bool m_busy = false;
};

} // namespace zelmo
