#pragma once

#include <QString>

#include <stdexcept>

namespace zelmo {

// Base of the app's own errors: a plain message that a screen may show as it
// stands. The error's kind (its type name) is what the diagnostics log counts.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace zelmo
