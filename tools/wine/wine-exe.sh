#!/bin/sh
# Runs one Windows program under wine; CMake and ctest call it for every .exe.
# It runs nothing unless tools/wine/guarded.sh set up the run: on
# these machines a COM port wine picks by itself can be the kernel console.
set -eu
here=$(dirname "$0")
. "$here/guard.sh"

wine_guard_check || exit 125
wine=$(wine_program wine64)
[ -n "${ORVINDEL_WINE_EVIDENCE:-}" ] || exec "$wine" "$@"

# In the tests' run (run-tests.sh) a program that fails leaves a record in ORVINDEL_WINE_EVIDENCE:
# the times around it, its status, wine's own messages, split off its stderr so that a test still
# reads the program's own, and what of the prefix was alive at its end. A program killed before it
# flushes its output leaves nothing else: wine's C runtime buffers stdout to a pipe.
. "$here/evidence.sh"
# The record is the run's aid, never its risk: where it cannot be written (a full disk), the program
# runs as it would without one, and nothing of the record reaches the program's output.
mkdir -p "$ORVINDEL_WINE_EVIDENCE" 2>/dev/null || true
record=$(mktemp "$ORVINDEL_WINE_EVIDENCE/${1##*/}.XXXXXX" 2>/dev/null) || exec "$wine" "$@"
{
  echo "command: $*"
  # A ctest test runs one GoogleTest shard of its program: PROGRAM.N is shard N-1.
  [ -z "${GTEST_SHARD_INDEX:-}" ] || echo "shard: $GTEST_SHARD_INDEX of ${GTEST_TOTAL_SHARDS:-?}"
  echo "folder: $PWD"
  echo "WINEDEBUG: $WINEDEBUG"
  wine_moment start
} >"$record" 2>/dev/null || true
start=$wine_uptime
exec 3>&1
# wine's status comes back on descriptor 4, through no file.
status=$(
  {
    {
      status=0
      "$wine" "$@" 2>&1 >&3 3>&- 4>&- || status=$?
      {
        wine_moment end
        took=$((wine_uptime - start))
        echo "took: $((took / 100)).$((took / 10 % 10))$((took % 10)) s"
      } >>"$record" 2>/dev/null || true
      echo "$status" >&4
    } | perl "$here/split-messages.pl" "$record" >&2 3>&- 4>&-
  } 4>&1
)
exec 3>&-
# Without a status the run's own shell was killed: its wine, too, in all likelihood.
[ -n "$status" ] || status=unknown
if [ "$status" = 0 ]; then
  rm -f "$record"
  exit 0
fi
{
  echo "status: $(wine_status_text "$status")"
  wine_prefix_state
} >>"$record" 2>/dev/null || true
[ "$status" != unknown ] || status=1
exit "$status"
