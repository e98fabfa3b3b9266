/*
 * Reads each key's toggle bit alone, so a key merely held down does not count.
 */
#include "WindowsLockKeys.h"

#include <windows.h>

namespace {

bool Toggled(int key)
{
    return (GetKeyState(key) & 1) != 0;
}

}  // namespace

LockState ReadWindowsLockKeys()
{
    return LockState{Toggled(VK_CAPITAL), Toggled(VK_NUMLOCK), Toggled(VK_SCROLL)};
}
