#pragma once

namespace zelmo {

class SettingsService;

// Haptic feedback. A computer has no vibrator, so these do nothing; callers
// use them as they would on a phone.
namespace Haptic {

inline void doneFor(SettingsService &) {}
inline void winFor(SettingsService &) {}

} // namespace Haptic

} // namespace zelmo
