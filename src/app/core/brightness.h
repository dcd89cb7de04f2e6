#pragma once

namespace zelmo {

// Which of the two looks a theme is built for.
enum class Brightness { Light, Dark };

} // namespace zelmo
