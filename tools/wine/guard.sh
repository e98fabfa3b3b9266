# The checks that keep wine runs off the machine's serial ports; sourced by
# guarded.sh and wine-exe.sh. Wine gives COM ports to /dev/ttyS* of its own
# accord, and /dev/ttyS0 is the kernel console here.

# The tty devices that could be real serial ports.
wine_real_ports() {
  for dev in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
    [ -e "$dev" ] && echo "$dev"
  done
  return 0
}

# wine64 or wineserver, on PATH or where Debian's wine64 keeps them.
wine_program() {
  for candidate in "$1" "/usr/lib/wine/$1" "/usr/lib/wine/${1}64"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return 0
    fi
  done
  echo "wine: $1 not found (install wine64)" >&2
  return 1
}

# Whether every real port of the machine is /dev/null here, as the private
# mount namespace of guarded.sh makes them.
wine_ports_masked() {
  null=$(stat -L -c '%t:%T' /dev/null)
  for dev in $(wine_real_ports); do
    [ "$(stat -L -c '%F %t:%T' "$dev")" = "character special file $null" ] || return 1
  done
  return 0
}

# Whether COM1..COM9 of the prefix lead to the run's own ports and no other
# COM port exists. Prints what is wrong.
wine_ports_mapped() {
  ok=0
  for n in 1 2 3 4 5 6 7 8 9; do
    target=$(readlink "$WINEPREFIX/dosdevices/com$n" 2>/dev/null || true)
    if [ "$target" != "$ORVINDEL_WINE_PORTS/COM$n" ]; then
      echo "wine: COM$n leads to '${target:-nothing}', not to $ORVINDEL_WINE_PORTS/COM$n" >&2
      ok=1
    fi
  done
  for link in "$WINEPREFIX"/dosdevices/com*; do
    [ -L "$link" ] || continue
    case $(readlink "$link") in
      "$ORVINDEL_WINE_PORTS"/*) ;;
      *) echo "wine: $link leads to $(readlink "$link")" >&2; ok=1 ;;
    esac
  done
  return $ok
}

# Everything a wine run needs before it may start.
wine_guard_check() {
  if [ -z "${WINEPREFIX:-}" ] || [ -z "${ORVINDEL_WINE_PORTS:-}" ] || [ -z "${ORVINDEL_WINE_GUARD:-}" ]; then
    echo "wine: refusing to run outside tools/wine/guarded.sh (no guarded WINEPREFIX)" >&2
    return 1
  fi
  if [ "${ORVINDEL_WINE_GUARD:-}" = namespace ] && ! wine_ports_masked; then
    echo "wine: refusing to run: a real serial port is not masked by /dev/null here" >&2
    return 1
  fi
  wine_ports_mapped
}

# An X server of the run's own, with a window manager, for the windows of the
# Windows programs: wine's desktop takes the display of the first program that
# needs one, so it is there before any program runs. Sets DISPLAY and
# ORVINDEL_WINE_X_PIDS; without Xvfb, openbox or xdotool it says so and sets nothing.
wine_start_display() {
  for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "NOTE: $tool is missing: no X server for the window test (ctest label window), which is left out." >&2
      unset DISPLAY
      return 0
    fi
  done
  number=100
  while [ $number -lt 140 ]; do
    if [ ! -e "/tmp/.X$number-lock" ] && [ ! -e "/tmp/.X11-unix/X$number" ]; then
      Xvfb ":$number" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      x_pid=$!
      tries=0
      while [ $tries -lt 250 ] && kill -0 $x_pid 2>/dev/null; do
        if [ -e "/tmp/.X11-unix/X$number" ]; then
          export DISPLAY=":$number"
          openbox >/dev/null 2>&1 &
          ORVINDEL_WINE_X_PIDS="$! $x_pid"
          return 0
        fi
        sleep 0.02
        tries=$((tries + 1))
      done
      kill $x_pid 2>/dev/null || true
    fi
    number=$((number + 1))
  done
  echo "NOTE: no X server could start here: the window test (ctest label window) is left out." >&2
  unset DISPLAY
  return 0
}
