#pragma once

#include "core/row.h"

#include <QString>

namespace zelmo {

// The record reader the load of each backup table reads its rows with
// (Task::fromMap for "tasks", HabitLogRow for "habit_logs", ...), by table
// name: a restore reads every row with it before it writes any, so that no
// row is restored that the load would skip.
namespace TableReader {

// Throws FormatError, as the record reader does, when the load of the table
// would skip the row. Rows of tables no load reads pass.
void check(const QString &table, const Row &row);

} // namespace TableReader

} // namespace zelmo
