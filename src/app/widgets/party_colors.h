#pragma once

#include <QColor>
#include <QList>

class QWidget;

namespace zelmo {

// The seven celebration colours of the theme the control is shown in: red,
// orange, yellow, green, blue, purple, pink. Bursts and party poppers throw
// them.
QList<QColor> partyColors(const QWidget *context);

} // namespace zelmo
