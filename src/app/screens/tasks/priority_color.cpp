/*
 * Turns a priority code into a colour in two steps: one switch picks a member pointer into
 * IosTokens, and the overloads then read that member from a given token set or from the one in
 * force for a widget.
 */
#include "screens/tasks/priority_color.h"

#include "data/task.h"
#include "widgets/ios_context.h"

namespace zelmo {

std::optional<QColor IosTokens::*> priorityToken(int code)
{
    switch (code) {
    case Task::Low:
        return &IosTokens::green;
    case Task::High:
        return &IosTokens::red;
    case Task::Medium:
        return &IosTokens::orange;
    default:
        return std::nullopt;
    }
}

std::optional<QColor> priorityColor(const IosTokens &tokens, int code)
{
    if (const std::optional<QColor IosTokens::*> token = priorityToken(code))
        return tokens.**token;
    return std::nullopt;
}

std::optional<QColor> priorityColor(const QWidget *context, int code)
{
    return priorityColor(IosContext::ios(context), code);
}

} // namespace zelmo
