// The keyboard's lock toggles (Caps, Scroll, Num) as the display server
// reports them; unknown where it reports nothing.
#pragma once

#include <optional>

struct KeyboardLockState {
    bool caps = false;
    bool scroll = false;
    bool num = false;
};

// Nothing when the platform cannot tell (offscreen, Wayland without X).
std::optional<KeyboardLockState> queryKeyboardLocks();
