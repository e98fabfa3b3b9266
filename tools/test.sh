#!/bin/sh
# Builds and runs every test: a plain build, then AddressSanitizer with UndefinedBehaviorSanitizer,
# then ThreadSanitizer over the threaded serial and transfer code, then the fuzz targets, then the
# Windows build under wine.
set -e
cd "$(dirname "$0")/.."
. tools/deps.sh
orvindel_deps test

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

for preset in default asan tsan fuzz; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # ThreadSanitizer of this compiler cannot map its shadow memory under the
  # kernel's full address-space randomisation, so that run goes without it.
  if [ "$preset" = tsan ] && command -v setarch >/dev/null; then
    setarch "$(uname -m)" -R ctest --preset "$preset" -j "$jobs"
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
echo "== windows"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
tools/wine/run-tests.sh build/windows -j "$jobs"
echo "All tests passed."
