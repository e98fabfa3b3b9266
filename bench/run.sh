#!/bin/sh
# Builds the optimised program and the benchmarks, then measures every figure against its goal.
set -e
cd "$(dirname "$0")/.."
. tools/deps.sh
. tools/presets.sh
orvindel_deps test
orvindel_configure release
cmake --build --preset release -j "$(nproc)"
# The headless send of the Windows build, for its run under wine.
orvindel_configure windows
cmake --build --preset windows -j "$(nproc)"
# The Win32 window as it ships, optimised, and its benchmark. GCC 12 sees an overlap in a string literal
# plus a string at -O2 that is not there (its bug 105651), in many files: that one warning is off here.
cmake --preset windows -B build/windows-release -DCMAKE_BUILD_TYPE=Release -DORVINDEL_TESTS=OFF -DORVINDEL_BENCH=ON \
  -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build build/windows-release -j "$(nproc)" --target orvindel-win32 win32_window_bench
exec python3 bench/run.py build/release
