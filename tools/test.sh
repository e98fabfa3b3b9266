#!/bin/sh
# Builds and runs every test: a plain build, then AddressSanitizer with UndefinedBehaviorSanitizer,
# then ThreadSanitizer over the threaded serial and transfer code, then the fuzz targets, then the
# Windows build under wine. The later builds run while the earlier phases' tests do; each phase's
# build output is shown before its tests, and the last lines give each phase's seconds.
set -e
cd "$(dirname "$0")/.."
. tools/presets.sh

jobs=$(nproc)
logs=build/test-logs
# The fuzz targets run for a fixed time: built first, they start as soon as the plain tests end.
later="fuzz asan tsan windows"

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# build PRESET: configures and builds it, leaving its seconds in $logs.
build() {
  start=$(now)
  orvindel_configure "$1" && cmake --build --preset "$1" -j "$jobs" || return
  since "$start" >"$logs/$1.build-seconds"
}

# The later builds, one after the other, each output kept in $logs and its
# status beside it; the first that fails ends them. The Windows build's wine
# prefix is made while it compiles.
if [ "${1:-}" = --later-builds ]; then
  for preset in $later; do
    status=0
    if [ "$preset" = windows ]; then
      orvindel_configure windows >"$logs/windows.build.log" 2>&1 </dev/null || status=$?
      [ "$status" -ne 0 ] || tools/wine/guarded.sh build/windows true >"$logs/wine-prefix.log" 2>&1 </dev/null &
      prefix=$!
    fi
    [ "$status" -ne 0 ] || build "$preset" >>"$logs/$preset.build.log" 2>&1 </dev/null || status=$?
    if [ "$preset" = windows ] && ! wait "$prefix" && [ "$status" -eq 0 ]; then
      cat "$logs/wine-prefix.log" >>"$logs/windows.build.log"
      status=1
    fi
    echo "$status" >"$logs/$preset.build.status"
    [ "$status" -eq 0 ] || exit 0
  done
  exit 0
fi

. tools/deps.sh
orvindel_deps test

# A build folder made afresh (a new clone, build/ removed) takes from the
# compiler cache what an earlier build compiled alike.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
fi

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# run_tests PRESET, leaving its seconds in $logs.
run_tests() {
  start=$(now)
  case $1 in
    windows) tools/wine/run-tests.sh build/windows -j "$jobs" || return ;;
    # ThreadSanitizer of this compiler cannot map its shadow memory under the
    # kernel's full address-space randomisation, so that run goes without it.
    tsan)
      if command -v setarch >/dev/null; then
        setarch "$(uname -m)" -R ctest --preset tsan -j "$jobs" || return
      else
        ctest --preset tsan -j "$jobs" || return
      fi ;;
    *) ctest --preset "$1" -j "$jobs" || return ;;
  esac
  since "$start" >"$logs/$1.test-seconds"
}

rm -rf "$logs"
mkdir -p "$logs"
begin=$(now)
echo "== default"
build default
# While the plain build's tests run they mostly wait on simulations that keep
# real time; the later builds take the idle cores, at a lower priority, so that
# the tests keep their pace, and in a process group of their own, so that a
# failure can end them all.
setsid nice -n 10 "$0" --later-builds &
builder=$!
status=0
run_tests default || status=$?
if [ "$status" -ne 0 ]; then
  kill -TERM -- "-$builder" 2>/dev/null || true
  exit "$status"
fi

# Each phase's tests as soon as its build is done, while the next ones build.
for preset in $later; do
  while [ ! -f "$logs/$preset.build.status" ] && kill -0 "$builder" 2>/dev/null; do
    sleep 0.2
  done
  echo "== $preset"
  cat "$logs/$preset.build.log" 2>/dev/null || true
  status=$(cat "$logs/$preset.build.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    echo "The $preset build failed; its output is in $logs/$preset.build.log." >&2
    kill -TERM -- "-$builder" 2>/dev/null || true
    exit "$status"
  fi
  status=0
  run_tests "$preset" || status=$?
  if [ "$status" -ne 0 ]; then
    kill -TERM -- "-$builder" 2>/dev/null || true
    exit "$status"
  fi
done
wait "$builder"

echo "Seconds by phase (the later builds ran beside the earlier phases' tests):"
for preset in default $later; do
  echo "  $preset: build $(cat "$logs/$preset.build-seconds") s, tests $(cat "$logs/$preset.test-seconds") s"
done
echo "  all: $(since "$begin") s"
echo "All tests passed."
