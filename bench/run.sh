#!/bin/sh
# Builds the optimised program and the benchmarks, then measures every figure against its goal.
set -e
cd "$(dirname "$0")/.."
. tools/deps.sh
orvindel_deps test
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
# The headless send of the Windows build, for its run under wine.
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
exec python3 bench/run.py build/release
