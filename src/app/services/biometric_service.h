#pragma once

#include <qcoro/qcorotask.h>

namespace zelmo {

// The biometric check phones offer as a second way to unlock. This computer
// has none: the check always declines.
class BiometricService {
public:
    QCoro::Task<bool> authenticate() { co_return false; }
};

} // namespace zelmo
