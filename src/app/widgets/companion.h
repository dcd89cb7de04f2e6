#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace zelmo {

// A widget that lies just above or just below another one in the same
// parent, for what is drawn on the other's behalf (a moving picture of it, a
// glow, a veil): it keeps the other's place and size grown by a margin,
// shows and hides with it, stays next to it in the stacking order and goes
// when it goes. It takes no input and no focus, and layouts and fill boxes
// leave it alone.
class Companion : public QWidget {
    Q_OBJECT
public:
    enum class Side { Above, Below };

    Companion(QWidget *target, Side side);

    QWidget *target() const { return m_target; }
    void setMargins(const QMargins &margins);
    QMargins margins() const { return m_margins; }
    // Stops following, hides and goes on the next turn of the event loop:
    // safe while Qt walks the parent's children (showing them).
    void retire();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The target's size changed (not only its place).
    virtual void targetResized() {}

private:
    void follow();
    void restack();

    QPointer<QWidget> m_target;
    Side m_side;
    QMargins m_margins;
    bool m_stacking = false;
};

} // namespace zelmo
