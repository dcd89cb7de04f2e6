#pragma once

#include <QObject>

class QPainter;
class QPainterPath;
class QWidget;

namespace zelmo {

// The ring that marks the control with the keyboard focus. It shows only
// while the focus moves by keyboard (Tab, Backtab, a shortcut) and goes away
// at the next click, so a control focused by the mouse looks as it always
// does. Which way the focus last moved is kept per window.
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr qreal width = 2;

    // Starts following the focus of every window (once per application).
    static void install();

    // True when the widget has the focus and it came from the keyboard.
    static bool shows(const QWidget *widget);
    // Strokes the ring along a shape in the accent colour.
    static void paint(QPainter &painter, const QPainterPath &shape, const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QObject *parent);
    static void setKeyboard(QWidget *window, bool on);
};

} // namespace zelmo
