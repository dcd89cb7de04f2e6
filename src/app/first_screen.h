#pragma once

namespace zelmo {

// The screens the root view chooses between to fill the window.
enum class FirstScreen {
    quick,
    signIn,
    restore,
    setup,
    lock,
    home,
};

} // namespace zelmo
