#pragma once

#include "LockState.h"

// The lock keys as Windows keeps them for the calling thread (GetKeyState:
// the low bit is the toggle). Windows only; free of Qt, so that the Windows
// build tests it.
LockState ReadWindowsLockKeys();
