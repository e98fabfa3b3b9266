#pragma once

#include <memory>
#include <optional>

#include "LockState.h"

// Reads the keyboard's Caps, Num and Scroll Lock from the window system: X11
// or Windows; elsewhere there is nothing to read.
class LockKeys {
public:
    LockKeys();
    ~LockKeys();
    LockKeys(const LockKeys&) = delete;
    LockKeys& operator=(const LockKeys&) = delete;

    // Nothing when the platform cannot tell; a lock whose indicator the
    // keyboard lacks reads as off.
    std::optional<LockState> Read() const;

private:
    struct X11Indicators;
    std::unique_ptr<X11Indicators> x11;
};
