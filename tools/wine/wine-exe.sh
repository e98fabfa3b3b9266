#!/bin/sh
# Runs one Windows program under wine; CMake and ctest call it for every .exe.
# It runs nothing unless tools/wine/run-tests.sh set up the guarded run: on
# these machines a COM port wine picks by itself can be the kernel console.
set -eu
. "$(dirname "$0")/guard.sh"

wine_guard_check || exit 125
exec "$(wine_program wine64)" "$@"
