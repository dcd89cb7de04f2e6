#pragma once

// Which of the two looks a theme is built for.
enum class Brightness { Light, Dark };
