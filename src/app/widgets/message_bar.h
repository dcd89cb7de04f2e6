#pragma once

#include <QWidget>

namespace zelmo {

class TextButton;
class TextView;

// The floating bar of a message: dark in the light theme and light in the
// dark one, with an optional leading control and action. Dragging it
// sideways or down far enough swipes it away.
class MessageBar : public QWidget {
    Q_OBJECT
public:
    MessageBar(const QString &text, const QString &actionLabel, QWidget *leading, QWidget *parent);

    TextView *textView() const { return m_text; }
    TextButton *actionButton() const { return m_action; }
    int preferredHeight() const;

Q_SIGNALS:
    void actionTriggered();
    void swiped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    TextView *m_text;
    TextButton *m_action = nullptr;
    QPoint m_pressAt;
    QPoint m_home;
    bool m_dragging = false;
};

} // namespace zelmo
