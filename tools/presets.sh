#!/bin/sh
# Sourced by run.sh, test.sh and bench/run.sh: orvindel_configure PRESET [CMAKE_ARGUMENT]...
# configures a preset's build folder. A folder that an older checkout made for another
# generator loses its cache first (only that, so that the Windows build keeps its wine prefix).
orvindel_configure() {
  cache=build/$1/CMakeCache.txt
  if [ -f "$cache" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$cache"; then
    rm -rf "$cache" "build/$1/CMakeFiles"
  fi
  cmake --preset "$@" >/dev/null
}
