#pragma once

#include <QString>

namespace zelmo {

// The app's sound effects, in their fixed order.
enum class Sfx { Income, Expense, AllDone, Habit, PageTurn };

inline constexpr int sfxCount = 5;

// The packaged asset of an effect, under ":/": "sounds/income.wav" ...
QString sfxAsset(Sfx effect);

} // namespace zelmo
