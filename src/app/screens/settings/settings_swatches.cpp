/*
 * Turns the accent palette into a row of round, checkable buttons, each of which reports its own
 * palette index when clicked. The check mark is decided once, while the row is built, and a click
 * does not move it.
 */
#include "screens/settings/settings_swatches.h"

#include "core/accent.h"
#include "widgets/focus_ring.h"
#include "widgets/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zelmo {

class SettingsSwatches::Swatch : public QAbstractButton {
public:
    Swatch(const QColor &colour, bool checked, QWidget *parent) : QAbstractButton(parent), m_colour(colour)
    {
        setCheckable(true);
        setChecked(checked);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(2 * radius, 2 * radius);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()));
        painter.fillPath(disc, m_colour);
        // With a radius of 16 the mark's box starts at 8, 8 and is 16 wide, which centres it in
        // the 32 px disc.
        if (isChecked())
            Icons::paint(painter, QStringLiteral("checkmark"), QRectF(radius - 8, radius - 8, 16, 16), Qt::white);
        if (FocusRing::shows(this))
            FocusRing::paint(painter, disc, this);
    }
    // A click on a checkable button would toggle it through this hook; left empty, clicked() still
    // goes out but the mark stays on the stored choice.
    void nextCheckState() override {}

private:
    QColor m_colour;
};

SettingsSwatches::SettingsSwatches(int selected, QWidget *parent) : QWidget(parent), m_selected(selected)
{
    auto *row = new QHBoxLayout(this);
    // Room for the focus ring drawn around a swatch.
    const int ring = int(FocusRing::width);
    row->setContentsMargins(ring, ring, ring, ring);
    row->setSpacing(10);
    const QList<QColor> &palette = Accent::palette();
    for (int i = 0; i < palette.size(); ++i) {
        auto *swatch = new Swatch(palette[i], i == selected, this);
        // The spoken name counts from 1, while the object name and chosen() count from 0 as the
        // palette does.
        swatch->setAccessibleName(QStringLiteral("Accent colour %1").arg(i + 1));
        swatch->setObjectName(QStringLiteral("settings:accent:%1").arg(i));
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        row->addWidget(swatch);
        m_swatches.append(swatch);
    }
    row->addStretch(1);
}

} // namespace zelmo
