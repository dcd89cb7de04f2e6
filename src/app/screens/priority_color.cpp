/*
 * Maps priority codes to theme colours: green for low, orange for medium, red for high. Other
 * codes give no colour, so callers must expect an empty result.
 */
#include "screens/priority_color.h"

#include "data/task.h"
#include "widgets/ios_context.h"

namespace zelmo {

std::optional<QColor> priorityColor(const IosTokens &tokens, int code)
{
    switch (code) {
    case Task::Low:
        return tokens.green;
    case Task::High:
        return tokens.red;
    case Task::Medium:
        return tokens.orange;
    default:
        return std::nullopt;
    }
}

std::optional<QColor> priorityColor(const QWidget *context, int code)
{
    return priorityColor(IosContext::ios(context), code);
}

} // namespace zelmo
