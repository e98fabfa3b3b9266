#!/bin/sh
# Runs the tests of a Windows build under wine: tools/wine/run-tests.sh BUILD [CTEST_ARGUMENT]...
# guarded.sh keeps every COM port away from the machine's real ones; where it cannot mask them, the
# tests that open a COM port (label com) are left out. A failed test's output is shown, and after it
# what wine-exe.sh recorded of its program: times, status, wine's own messages, the prefix's processes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

# evidence BUILD: what wine-exe.sh kept of the programs of the failed tests.
evidence() {
  failed="$1/Testing/Temporary/LastTestsFailed.log"
  [ -f "$failed" ] || return 0
  sed -e 's/^[0-9]*://' -e 's/  # .*//' "$failed" | while IFS= read -r name; do
    # By the record's command and shard alone: its list of the prefix's processes names other tests
    # too. A test PROGRAM.N is shard N-1 of PROGRAM; the others are one case, named in a filter.
    program=${name%.*}
    shard=${name##*.}
    records=$(for record in "$ORVINDEL_WINE_EVIDENCE"/*; do
      case $shard in
        *[!0-9]* | "")
          head -n 1 "$record" | grep -q -F -e "--gtest_filter=$name " && echo "$record" ;;
        *)
          head -n 1 "$record" | grep -q -F -e "/$program.exe" \
            && grep -q -e "^shard: $((shard - 1)) of " "$record" 2>/dev/null && echo "$record" ;;
      esac
    done 2>/dev/null || true)
    if [ -z "$records" ]; then
      echo "wine: no program of $name failed; the records of the run's failed programs are in $ORVINDEL_WINE_EVIDENCE"
      continue
    fi
    for record in $records; do
      echo "wine: the record of $name ($record):"
      sed 's/^/  /' "$record"
    done
  done
}

if [ "${1:-}" = --inside ]; then
  shift
  build=$1
  shift
  export ORVINDEL_WINE_EVIDENCE="$build/wine/evidence"
  rm -rf "$ORVINDEL_WINE_EVIDENCE"
  status=0
  if [ "$ORVINDEL_WINE_GUARD" = namespace ]; then
    ctest --test-dir "$build" --output-on-failure "$@" || status=$?
  else
    ctest --test-dir "$build" --output-on-failure -LE '^com$' "$@" || status=$?
  fi
  [ "$status" -eq 0 ] || evidence "$build"
  exit "$status"
fi
if [ $# -lt 1 ] || [ ! -f "$1/CTestTestfile.cmake" ]; then
  echo "usage: $0 BUILD [CTEST_ARGUMENT]..." >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
# Wine's errors, the programs it starts and the libraries it loads, for the record of a failed test;
# wine-exe.sh keeps them out of the programs' output.
export WINEDEBUG="${WINEDEBUG:--all,err+all,+process,+loaddll,+timestamp,+pid}"
# The window test needs an X server; the guarded run starts one of its own.
ORVINDEL_WINE_WINDOWS=1 exec "$here/guarded.sh" "$build" "$here/run-tests.sh" --inside "$build" "$@"
