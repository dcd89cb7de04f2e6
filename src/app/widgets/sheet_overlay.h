#pragma once

#include "widgets/overlay.h"

#include <optional>

namespace zelmo {

class TransformEffect;

// A panel rising from the bottom edge over a scrim: bottom sheets and, on
// narrow windows, forms.
class SheetOverlay : public Overlay {
    Q_OBJECT
public:
    struct Options {
        bool dragHandle = true;
        // The page background instead of the sheet colour.
        bool pageBackground = false;
        // May grow to the full height; otherwise at most 9/16 of it.
        bool fullHeight = false;
        int maxWidth = 640;
    };

    SheetOverlay(QWidget *content, Options options, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QWidget *panel() const { return m_panel; }

protected:
    void place(qreal shown) override;
    void paintUnder(QPainter &painter) override;
    QRect contentRect() const override;
    int entranceMs() const override { return 300; }

private:
    QRect panelRect() const;

    QWidget *m_panel;
    QWidget *m_content;
    TransformEffect *m_effect;
    Options m_options;
};

} // namespace zelmo
