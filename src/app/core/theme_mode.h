#pragma once

namespace zelmo {

// Light or dark: with the system, or always one. The numbers are those the
// setting "themeMode" stores, which paired devices read too.
enum class ThemeMode { System = 0, Light = 1, Dark = 2 };

} // namespace zelmo
