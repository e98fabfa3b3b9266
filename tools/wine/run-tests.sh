#!/bin/sh
# Runs the tests of a Windows build under wine: tools/wine/run-tests.sh BUILD [CTEST_ARGUMENT]...
# guarded.sh keeps every COM port away from the machine's real ones; where it cannot mask them, the
# tests that open a COM port (label com) are left out.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = --inside ]; then
  shift
  build=$1
  shift
  if [ "$ORVINDEL_WINE_GUARD" = namespace ]; then
    exec ctest --test-dir "$build" "$@"
  fi
  exec ctest --test-dir "$build" -LE '^com$' "$@"
fi
if [ $# -lt 1 ] || [ ! -f "$1/CTestTestfile.cmake" ]; then
  echo "usage: $0 BUILD [CTEST_ARGUMENT]..." >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
# The window test needs an X server; the guarded run starts one of its own.
ORVINDEL_WINE_WINDOWS=1 exec "$here/guarded.sh" "$build" "$here/run-tests.sh" --inside "$build" "$@"
