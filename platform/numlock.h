#pragma once

#include <functional>
#include <optional>

namespace platform {

// Whether Num Lock is on, read from the X server's keyboard lights; nullopt where it cannot be
// read (no X11 display, as offscreen or on Wayland, or no Num Lock light on the keyboard).
std::optional<bool> numLockState();

// Tests decide the state themselves; an empty reader restores the real one.
void setNumLockReaderForTesting(std::function<std::optional<bool>()> reader);

}  // namespace platform
