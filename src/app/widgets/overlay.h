#pragma once

#include "core/completion.h"

#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QPainter;

namespace zelmo {

class Animation;

// A modal layer of the navigator (dialog, sheet, picker): it covers the whole
// window with a scrim, keeps the keyboard focus inside itself and completes
// with the value it is closed with (an invalid value when dismissed).
class Overlay : public QWidget {
    Q_OBJECT
public:
    explicit Overlay(QWidget *parent = nullptr);
    ~Overlay() override;

    // The overlay a widget is inside, if any.
    static Overlay *of(const QWidget *widget);

    // Closes with a result; later calls do nothing.
    void done(const QVariant &result = {});
    void dismiss() { done(QVariant()); }
    bool isClosing() const { return m_closing; }

    void setDismissible(bool on) { m_dismissible = on; }
    bool isDismissible() const { return m_dismissible; }

    QCoro::Task<QVariant> result();

    // Moves the focus into the overlay (first control that takes it).
    void focusFirst();

    // 0 hidden, 1 shown: drives the scrim and the subclass's own entrance.
    qreal shown() const;
    void animateIn();

Q_SIGNALS:
    void closed(const QVariant &result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

    // Where the content sits at a share of the entrance (0 to 1).
    virtual void place(qreal shown) = 0;
    virtual QRect contentRect() const = 0;
    virtual int entranceMs() const { return 220; }
    // How dark the scrim over the window grows.
    virtual qreal scrimOpacity() const { return 0.35; }
    // Paints over the scrim, under the content.
    virtual void paintUnder(QPainter &) {}

private:
    void finish();

    Animation *m_entrance;
    Completion<QVariant> m_result;
    QVariant m_value;
    bool m_closing = false;
    bool m_dismissible = true;
};

} // namespace zelmo
