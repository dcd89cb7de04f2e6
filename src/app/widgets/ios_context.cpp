#include "widgets/ios_context.h"

#include "widgets/look.h"

const IosTokens &IosContext::ios(const QWidget *widget)
{
    return Look::of(widget).ios();
}
