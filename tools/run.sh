#!/bin/sh
# Builds Orvindel (installing what is missing) and starts it; arguments go to the program.
set -e
cd "$(dirname "$0")/.."
. tools/deps.sh
. tools/presets.sh
orvindel_deps
orvindel_configure release -DORVINDEL_TESTS=OFF -DORVINDEL_BENCH=OFF
cmake --build --preset release --target orvindel orvindel-device
exec build/release/shell/orvindel "$@"
