#pragma once

namespace zelmo {

// The browser sign-in with Google and the stored sign-in. Not built yet:
// nothing signs in.
class DesktopGoogleAuth {};

} // namespace zelmo
