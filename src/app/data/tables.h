#pragma once

#include <QLatin1StringView>

namespace zelmo {

// The names of the database's tables. Statements are only built from these
// (and the columns the schema reports), so a name is spelt in one place.
namespace Tables {
inline constexpr QLatin1StringView tasks{"tasks"};
inline constexpr QLatin1StringView notes{"notes"};
inline constexpr QLatin1StringView files{"files"};
inline constexpr QLatin1StringView habits{"habits"};
inline constexpr QLatin1StringView habitLogs{"habit_logs"};
inline constexpr QLatin1StringView expenseCats{"expense_cats"};
inline constexpr QLatin1StringView expenses{"expenses"};
inline constexpr QLatin1StringView budgets{"budgets"};
inline constexpr QLatin1StringView recurring{"recurring"};
inline constexpr QLatin1StringView journalEntries{"journal_entries"};
inline constexpr QLatin1StringView kv{"kv"};
} // namespace Tables

} // namespace zelmo
