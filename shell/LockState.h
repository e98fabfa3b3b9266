#pragma once

// Caps, Num and Scroll Lock: on or off.
struct LockState {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};
