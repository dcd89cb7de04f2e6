/*
 * Wraps an icon in a button whose click toggles its id in the HintBus; the bus, not the button,
 * holds the open state.
 */
#include "widgets/hint_icon.h"

#include "widgets/hint_bus.h"
#include "widgets/look.h"

namespace zelmo {

HintIcon::HintIcon(const QString &hintId, QWidget *icon, QWidget *parent)
    : QAbstractButton(parent), m_id(hintId), m_icon(icon)
{
    icon->setParent(this);
    // The whole area reacts, the icon included.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("What is this?"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { Look::of(this).hints().toggle(m_id); });
}

QSize HintIcon::sizeHint() const
{
    return m_icon->sizeHint();
}

void HintIcon::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QSize size = m_icon->sizeHint();
    // Centres the icon at its hinted size, whatever the button's own: a 20 px icon in a 44 px wide
    // button starts at x 12.
    m_icon->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

} // namespace zelmo
