/*
 * Takes the colours from the look found through the widget's ancestors.
 */
#include "widgets/ios_context.h"

#include "widgets/look.h"

namespace zelmo {

const IosTokens &IosContext::ios(const QWidget *widget)
{
    return Look::of(widget).ios();
}

} // namespace zelmo
