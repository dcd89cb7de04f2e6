#pragma once

#include <QString>

#include <exception>

namespace zelmo {

// What a failure says of itself, to show the user: the exception's message,
// or empty when it has none to give.
QString errorText(std::exception_ptr error);

} // namespace zelmo
