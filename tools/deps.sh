#!/bin/sh
# Installs the Debian packages that building and testing Orvindel need, when any is missing.
# Sourced by run.sh and test.sh; pass "test" to add what only the tests need.
orvindel_deps() {
  pkgs="g++ cmake ninja-build pkg-config qt6-base-dev qt6-svg-dev libx11-dev"
  if [ "$1" = test ]; then
    pkgs="$pkgs libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev socat python3 ccache"
    # The Windows build and its run under wine.
    pkgs="$pkgs g++-mingw-w64-x86-64 wine64 googletest"
    # The Windows window's test: an X server, a window manager, the keys and clicks, the screenshots.
    pkgs="$pkgs xvfb openbox xdotool imagemagick"
    # The checks of the desktop entry, the picture type and the icons.
    pkgs="$pkgs desktop-file-utils shared-mime-info libxml2-utils"
    # The device's firmware.
    pkgs="$pkgs gcc-avr avr-libc binutils-avr"
    # The AVR simulator that runs the device's firmware in the tests.
    pkgs="$pkgs simavr libsimavr-dev libelf-dev"
  fi
  missing=""
  for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends $missing
}
