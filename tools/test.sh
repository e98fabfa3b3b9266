#!/bin/sh
# Builds and runs every test: a plain build, then AddressSanitizer with UndefinedBehaviorSanitizer,
# ThreadSanitizer over the threaded serial and transfer code, the fuzz targets, and the Windows build
# under wine. Each phase builds and runs its tests as a job of its own beside the others, its output
# kept in build/test-logs/PHASE.log; the output is shown phase by phase in that order, each phase's as
# soon as the ones before it are done. The first phase that fails ends the others, and its status is
# the command's. The last lines give each phase's seconds.
set -e
cd "$(dirname "$0")/.."
. tools/presets.sh

jobs=$(nproc)
few_cores() { [ "$jobs" -lt 8 ]; }
logs=build/test-logs
phases="default fuzz asan tsan windows"

# The build each phase's build waits for. All start at once, the plain build at full speed, since its
# tests take longest, and beside it, on what it leaves idle, the others; only the two shortest go one
# after the other, the fuzz targets first because they run for a fixed time. On a few cores, builds
# side by side only crowd each other out, so there each waits for the one before it, until that one
# has nothing left to start (its last files, compiling, would leave cores idle); the tests still
# run as soon as their build is done, beside the next build. There the fuzz targets come last:
# their fixed time keeps every core busy, where the Windows tests, which wait on wine and the line
# much of the time, would leave cores idle at the end; the Windows build comes next after the
# plain one, so that its tests run beside the sanitiser builds.
after() {
  if few_cores; then
    case $1 in
      windows) echo default ;;
      asan) echo windows ;;
      tsan) echo asan ;;
      fuzz) echo tsan ;;
    esac
    return
  fi
  case $1 in
    tsan) echo fuzz ;;
  esac
}

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

# Each build's lines say how much of it is still to start; the build after it waits for the line
# that says nothing is.
export NINJA_STATUS='[%f/%t, %u to start] '
nothing_to_start=', 0 to start] '

# Configures a preset at once, then builds it once the build before it has nothing left to start,
# leaving in $logs its seconds: the configuring's and the building's, not the wait's. Configuring
# is one process, so on a few cores the next phases' go on what the build before them leaves idle.
# The Windows build's wine prefix is made as soon as its folder is there. A build whose caller is
# gone ends rather than build for no one.
if [ "${1:-}" = --build ]; then
  preset=$2
  caller=$3
  start=$(now)
  orvindel_configure "$preset"
  if [ "$preset" = windows ]; then
    tools/wine/guarded.sh build/windows true >"$logs/wine-prefix.log" 2>&1 </dev/null &
    prefix=$!
  fi
  configured=$(since "$start")
  before=$(after "$preset")
  if [ -n "$before" ]; then
    while [ ! -f "$logs/$before.built" ] && ! grep -qF "$nothing_to_start" "$logs/$before.log"; do
      kill -0 "$caller" 2>/dev/null || exit 1
      sleep 0.2
    done
  fi
  start=$(now)
  status=0
  cmake --build --preset "$preset" -j "$jobs" || status=$?
  if [ "$preset" = windows ] && ! wait "$prefix"; then
    cat "$logs/wine-prefix.log"
    [ "$status" -ne 0 ] || status=1
  fi
  [ "$status" -ne 0 ] \
    || awk -v a="$configured" -v b="$(since "$start")" 'BEGIN { printf "%.1f", a + b }' >"$logs/$preset.build-seconds"
  exit "$status"
fi

# run_tests PRESET, leaving its seconds in $logs.
run_tests() {
  start=$(now)
  case $1 in
    windows) tools/wine/run-tests.sh build/windows -j "$jobs" || return ;;
    # ThreadSanitizer of this compiler cannot map its shadow memory under the
    # kernel's full address-space randomisation, so that run goes without it.
    # On a few cores these tests are the last to run, and most of their time
    # they wait on lines and clocks: there two go to a core.
    tsan)
      tsan_jobs=$jobs
      if few_cores; then tsan_jobs=$((jobs * 2)); fi
      if command -v setarch >/dev/null; then
        setarch "$(uname -m)" -R ctest --preset tsan -j "$tsan_jobs" || return
      else
        ctest --preset tsan -j "$tsan_jobs" || return
      fi ;;
    *) ctest --preset "$1" -j "$jobs" || return ;;
  esac
  since "$start" >"$logs/$1.test-seconds"
}

# One phase, in a session of its own so that ending it ends every process it started: its build,
# then its tests. The later builds go at a lower priority, so that the tests already running keep
# their pace; the tests go at the usual one. The kernel shares the processors between sessions
# before it weighs nice values, so a later build goes in a session of its own, lowered as a whole,
# which this one ends with it.
if [ "${1:-}" = --phase ]; then
  preset=$2
  caller=$3
  if [ "$preset" = default ]; then
    "$0" --build "$preset" "$caller"
  else
    setsid sh -c 'echo 10 >/proc/self/autogroup 2>/dev/null; exec nice -n 10 "$0" --build "$1" "$2"' \
      "$0" "$preset" "$caller" &
    build=$!
    trap 'kill -TERM "-$build" 2>/dev/null; wait "$build"; exit 143' HUP INT TERM
    status=0
    wait "$build" || status=$?
    trap - HUP INT TERM
    [ "$status" -eq 0 ] || exit "$status"
  fi
  touch "$logs/$preset.built"
  run_tests "$preset"
  exit 0
fi

. tools/deps.sh
orvindel_deps test

# A build folder made afresh (a new clone, build/ removed) takes from the
# compiler cache what an earlier build compiled alike, the files compiled
# with a precompiled header among them.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
fi

export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export LSAN_OPTIONS=suppressions=$(pwd)/tests/lsan.supp
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

# Ends every phase still running, and waits until none of their processes is left.
sessions=""
stop_phases() {
  for session in $sessions; do
    kill -TERM "-$session" 2>/dev/null || true
  done
  tries=0
  for session in $sessions; do
    while kill -0 "-$session" 2>/dev/null; do
      tries=$((tries + 1))
      [ "$tries" -lt 100 ] || kill -KILL "-$session" 2>/dev/null || true
      sleep 0.1
    done
  done
}
trap 'stop_phases; exit 130' INT
trap 'stop_phases; exit 143' TERM HUP

# Shows what the log $1 gained since the last call; $shown counts what was shown.
show_new() {
  size=$(stat -c %s "$1")
  if [ "$size" -gt "$shown" ]; then
    tail -c +"$((shown + 1))" "$1" | head -c "$((size - shown))"
    shown=$size
  fi
}

rm -rf "$logs"
mkdir -p "$logs"
begin=$(now)
for preset in $phases; do
  # The subshell stays in this process group and keeps the phase's status, however it ended.
  (
    setsid "$0" --phase "$preset" $$ >"$logs/$preset.log" 2>&1 </dev/null &
    # Written whole before the name appears, so that no reader finds it empty.
    echo $! >"$logs/$preset.session.new" && mv "$logs/$preset.session.new" "$logs/$preset.session"
    status=0
    wait $! || status=$?
    echo "$status" >"$logs/$preset.status.new" && mv "$logs/$preset.status.new" "$logs/$preset.status"
  ) &
done
for preset in $phases; do
  while [ ! -f "$logs/$preset.session" ]; do sleep 0.05; done
  sessions="$sessions $(cat "$logs/$preset.session")"
done

# Each phase's output in order, as it comes; a phase that fails while an
# earlier one still runs ends that one and is shown next.
for preset in $phases; do
  echo "== $preset"
  shown=0
  failed=""
  while [ ! -f "$logs/$preset.status" ] && [ -z "$failed" ]; do
    show_new "$logs/$preset.log"
    for other in $phases; do
      if [ -f "$logs/$other.status" ] && [ "$(cat "$logs/$other.status")" -ne 0 ]; then
        failed=$other
      fi
    done
    [ -n "$failed" ] || sleep 0.2
  done
  if [ -n "$failed" ] && [ "$failed" != "$preset" ]; then
    stop_phases
    show_new "$logs/$preset.log"
    echo "(The $preset phase was ended: the $failed phase failed.)"
    echo "== $failed"
    preset=$failed
    shown=0
  fi
  show_new "$logs/$preset.log"
  status=$(cat "$logs/$preset.status")
  if [ "$status" -ne 0 ]; then
    stop_phases
    echo "The $preset phase failed (status $status); its output is above and in $logs/$preset.log." >&2
    exit "$status"
  fi
done
wait

echo "Seconds by phase (each phase built and ran its tests beside the others):"
for preset in $phases; do
  echo "  $preset: build $(cat "$logs/$preset.build-seconds") s, tests $(cat "$logs/$preset.test-seconds") s"
done
echo "  all: $(since "$begin") s"
echo "All tests passed."
