#pragma once

#include <QStringList>

namespace zelmo {

// The task titles in a pasted text: one per line, each without its list
// markers (bullets, check boxes, "1." or "2)") and outer blanks; empty lines
// are dropped, the order is kept.
QStringList taskLines(const QString &text);

} // namespace zelmo
