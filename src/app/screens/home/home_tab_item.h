#pragma once

#include "screens/home/home_pages.h"

#include <QAbstractButton>

namespace zelmo {

class Animation;

// One slot of the narrow layout's tab bar: an icon above its label, in the
// accent colour while selected and gray otherwise. Becoming selected makes
// the icon bounce (unless animation is off).
class HomeTabItem : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int iconSize = 26;
    static constexpr int colourMs = 240;
    static constexpr int bounceMs = 420;
    static constexpr QRgb gray = 0xFF8E8E93;

    explicit HomeTabItem(const HomePageInfo &entry, QWidget *parent = nullptr);

    // Without animate the colour changes at once and nothing bounces (the
    // bar's first selection).
    void setSelected(bool selected, bool animate = true);
    bool isSelected() const { return isChecked(); }

    // The icon's scale a share t of the way through the bounce: down to 0.82
    // (ease-out, first 22 %), up to 1.16 (ease-out, next 38 %), back to 1.0
    // (ease-in-out, last 40 %).
    static qreal bounceScale(qreal t);
    qreal iconScale() const;
    bool isBouncing() const;
    // The colour of the icon and label now (it runs between gray and the
    // accent).
    QColor inkColor() const;

    QSize sizeHint() const override { return QSize(64, 56); }

protected:
    // The bar decides which slot is selected, not the click.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;

private:
    HomePageInfo m_entry;
    Animation *m_colour;
    Animation *m_bounce;
};

} // namespace zelmo
