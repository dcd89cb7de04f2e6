#pragma once

#include "widgets/companion.h"

namespace zelmo {

// Dims a widget as if it were drawn at an opacity over the page, without an
// effect: just above it, the page's colour is laid over it at the rest of
// the opacity. Exact where the page around it is of one colour.
class Veil : public Companion {
    Q_OBJECT
public:
    Veil(QWidget *target, qreal opacity);

    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_opacity;
};

} // namespace zelmo
