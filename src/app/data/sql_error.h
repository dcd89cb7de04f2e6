#pragma once

#include "core/app_error.h"

namespace zelmo {

// A failure reported by SQLite; the message is SQLite's own.
class SqlError : public AppError {
public:
    SqlError(const QString &message, int code) : AppError(message), m_code(code) {}

    // SQLite's extended result code.
    int code() const { return m_code; }

private:
    int m_code;
};

} // namespace zelmo
