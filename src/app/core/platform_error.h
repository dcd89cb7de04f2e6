#pragma once

#include "core/app_error.h"

namespace zelmo {

// A failure reported by a platform facility, which gives a code and details
// of its own; the diagnostics log writes both.
class PlatformError : public AppError {
public:
    PlatformError(const QString &message, const QString &code, const QString &details = {})
        : AppError(message), m_code(code), m_details(details)
    {
    }

    QString code() const { return m_code; }
    QString details() const { return m_details; }

private:
    QString m_code;
    QString m_details;
};

} // namespace zelmo
