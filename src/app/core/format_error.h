#pragma once

#include "core/app_error.h"

namespace zelmo {

// Stored or received content that does not have the expected shape: a row
// with a missing column, a value of the wrong kind, text that is not JSON.
class FormatError : public AppError {
public:
    using AppError::AppError;
};

} // namespace zelmo
