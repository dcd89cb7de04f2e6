#pragma once

#include "widgets/overlay.h"

#include <QPointer>

namespace zelmo {

class DialogCard;
class TransformEffect;

// A menu that drops down from the control that opened it: its card hangs
// under the control (above it when there is no room below), its end edge at
// the control's end edge, with no scrim. Up and Down move between its
// actions (as Tab does), Home and End to the first and the last, Enter takes
// one as Space does; Escape or a tap beside it closes it, and the focus goes
// back to where it was.
class MenuOverlay : public Overlay {
    Q_OBJECT
public:
    static constexpr int gap = 4;
    static constexpr int margin = 8;
    static constexpr int minWidth = 200;
    static constexpr int maxWidth = 320;

    // The menu hangs from the part `at` of the control (all of it when
    // empty), in the control's coordinates.
    MenuOverlay(QWidget *content, const QWidget *from, const QRect &at = {}, QWidget *parent = nullptr);

    // Drops the menu from a control, in the navigator of its window;
    // completes with what it was closed with (invalid when dismissed, and
    // at once without a navigator).
    static QCoro::Task<QVariant> dropFrom(const QWidget *from, QWidget *content, QRect at = {});

    QWidget *content() const { return m_content; }
    QWidget *card() const;
    // Where the menu hangs from, in the overlay's coordinates.
    QRect anchor() const { return m_anchor; }

protected:
    void place(qreal shown) override;
    QRect contentRect() const override;
    void paintUnder(QPainter &painter) override;
    int entranceMs() const override { return 160; }
    qreal scrimOpacity() const override { return 0; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect cardRect() const;
    void focusEnd(bool last);

    DialogCard *m_card;
    QWidget *m_content;
    TransformEffect *m_effect;
    QPointer<const QWidget> m_from;
    QRect m_at;
    QRect m_anchor;
};

} // namespace zelmo
