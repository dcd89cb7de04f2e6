#pragma once

#include "widgets/overlay.h"

namespace zelmo {

class TransformEffect;

// A centred card over a scrim: dialogs, pickers and, on wide windows, forms.
class DialogOverlay : public Overlay {
    Q_OBJECT
public:
    struct Options {
        int maxWidth = 420;
        int maxHeight = 720;
        // Fills the room up to the maximum size instead of the content's own.
        bool fill = false;
        // The page background instead of the dialog colour.
        bool pageBackground = false;
    };

    DialogOverlay(QWidget *content, Options options, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QWidget *card() const { return m_card; }

protected:
    void place(qreal shown) override;
    void paintUnder(QPainter &painter) override;
    QRect contentRect() const override;

private:
    QRect cardRect() const;

    QWidget *m_frame;
    QWidget *m_card;
    QWidget *m_content;
    TransformEffect *m_effect;
    Options m_options;
};

} // namespace zelmo
