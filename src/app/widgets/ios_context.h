#pragma once

#include "core/app_theme.h"
#include "core/ios_tokens.h"

class QWidget;

namespace zelmo {

// How every control reaches the named colours of the theme in force.
class IosContext {
public:
    static const IosTokens &ios(const QWidget *widget);
    // The theme's tokens, or the set of its brightness when it carries none.
    static const IosTokens &ios(const AppTheme &theme) { return theme.ios(); }
};

} // namespace zelmo
