#pragma once

#include "core/app_error.h"

namespace zelmo {

// An operation was called at the wrong moment (before a store was opened,
// after it was closed).
class StateError : public AppError {
public:
    using AppError::AppError;
};

} // namespace zelmo
