#pragma once

namespace zelmo {

// The app's sound effects, in their fixed order.
enum class Sfx { Income, Expense, AllDone };

} // namespace zelmo
