#!/bin/sh
# Runs one Windows program under wine; CMake and ctest call it for every .exe.
# It runs nothing unless tools/wine/guarded.sh set up the run: on
# these machines a COM port wine picks by itself can be the kernel console.
set -eu
. "$(dirname "$0")/guard.sh"

wine_guard_check || exit 125
exec "$(wine_program wine64)" "$@"
