#pragma once

#include "core/ios_tokens.h"

#include <QColor>

#include <optional>

class QWidget;

namespace zelmo {

// The colour of a task's priority code: Low green, High red, Med orange;
// None (and any unknown code) has none.
std::optional<QColor> priorityColor(const IosTokens &tokens, int code);
// The named colour of a code, none for None.
std::optional<QColor IosTokens::*> priorityToken(int code);
// The same from the theme in force where the widget is shown.
std::optional<QColor> priorityColor(const QWidget *context, int code);

} // namespace zelmo
