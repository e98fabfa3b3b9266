#!/bin/sh
# Runs COMMAND where the Windows programs of BUILD may run under wine: tools/wine/guarded.sh BUILD COMMAND...
# run-tests.sh runs ctest through it, bench/run.py the headless send.
#
# No byte may reach a real serial port, so every run:
#  - uses its own prefix in BUILD/wine, with winemenubuilder off (it would write into the home folder);
#  - runs in a private mount namespace with /dev/null bound over every /dev/ttyS*, /dev/ttyUSB* and
#    /dev/ttyACM*, and a TMPDIR of its own, where the wineserver keeps its socket, so that no server
#    started outside serves the prefix;
#  - maps COM1..COM9 in the registry (HKLM\Software\Wine\Ports) to links in BUILD/wine/ports, which lead
#    to /dev/null until a test points one at a pseudo-terminal of its own, and checks that the mapping took,
#    before any test runs;
#  - starts the wineserver before COMMAND (each program would otherwise wait seconds for it) and ends it
#    after;
#  - runs without address space randomisation (setarch -R), so that no program's heap can take a page
#    that wine maps at a fixed address (below).
# Without a mount namespace (no root and no user namespaces) COMMAND runs with ORVINDEL_WINE_GUARD=unmasked,
# and must then open no COM port; the run says so. With ORVINDEL_WINE_WINDOWS=1 the run has an X server of
# its own (Xvfb with openbox) in DISPLAY, for programs with a window, or says why it has none.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/guard.sh"

if [ $# -lt 2 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD COMMAND [ARGUMENT]..." >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift

export WINEPREFIX="$build/wine/prefix"
export ORVINDEL_WINE_PORTS="$build/wine/ports"
export WINEDLLOVERRIDES=winemenubuilder.exe=d
export WINEDEBUG="${WINEDEBUG:--all}"
# Debian's wineserver keeps its socket under TMPDIR.
export TMPDIR="$build/wine/tmp"
mkdir -p "$TMPDIR"
wine=$(wine_program wine64)
server=$(wine_program wineserver)

# Inside the namespace: mask the ports, map COM1..COM9, start the server, run COMMAND.
if [ "${ORVINDEL_WINE_INSIDE:-}" = 1 ]; then
  if [ "$ORVINDEL_WINE_GUARD" = namespace ]; then
    for dev in $(wine_real_ports); do
      mount --bind /dev/null "$dev"
    done
    if ! wine_ports_masked; then
      echo "wine: a real serial port could not be masked; nothing runs" >&2
      exit 1
    fi
    # A folder only this run sees keeps servers started elsewhere away from the prefix.
    mount -t tmpfs -o mode=0700 wine-tmp "$TMPDIR"
  fi

  mkdir -p "$ORVINDEL_WINE_PORTS"
  ports_reg="$build/wine/ports.reg"
  printf 'REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n' >"$ports_reg"
  for n in 1 2 3 4 5 6 7 8 9; do
    ln -sfn /dev/null "$ORVINDEL_WINE_PORTS/COM$n"
    printf '"COM%s"="%s/COM%s"\r\n' "$n" "$ORVINDEL_WINE_PORTS" "$n" >>"$ports_reg"
  done

  # The windows of the Windows programs go to an X server of the run's own, never to the user's.
  unset DISPLAY
  ORVINDEL_WINE_X_PIDS=""
  if [ "${ORVINDEL_WINE_WINDOWS:-}" = 1 ]; then
    wine_start_display
  fi
  trap '"$server" -k 2>/dev/null || true; [ -z "$ORVINDEL_WINE_X_PIDS" ] || kill $ORVINDEL_WINE_X_PIDS 2>/dev/null || true' EXIT
  # A run that is ended still ends the server, which outlives it otherwise.
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # What wine says while the prefix and its server are made, for a look when a run goes wrong; the
  # run that made the prefix keeps its part.
  setup_log="$build/wine/setup.log"
  [ ! -f "$setup_log" ] || [ "$(wc -c <"$setup_log")" -lt 1000000 ] || : >"$setup_log"
  echo "== $(date -u '+%F %T') $*" >>"$setup_log"
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Creating the wine prefix $WINEPREFIX"
    "$wine" wineboot -i >>"$setup_log" 2>&1
  fi
  "$wine" regedit /S "Z:$(printf '%s' "$ports_reg" | tr / '\\\\')" >>"$setup_log" 2>&1
  # The COM links are made when the server starts, from the registry.
  "$server" -k 2>/dev/null || true
  "$server" -w 2>/dev/null || true
  # The server prints its whole state when it ends: keep that out of the run's output.
  "$server" -p >"$build/wine/server.log" 2>&1
  "$wine" wineboot >>"$setup_log" 2>&1
  # Ports wine found by itself get the numbers from COM10 on; no test may reach them.
  for link in "$WINEPREFIX"/dosdevices/com*; do
    case $(readlink "$link") in
      "$ORVINDEL_WINE_PORTS"/*) ;;
      *) rm -f "$link" ;;
    esac
  done
  wine_ports_mapped
  if [ "$ORVINDEL_WINE_GUARD" = namespace ]; then
    echo "wine: COM1..COM9 lead to $ORVINDEL_WINE_PORTS; the real serial ports are /dev/null here"
  else
    echo "wine: COM1..COM9 lead to $ORVINDEL_WINE_PORTS; the real serial ports are NOT masked"
  fi

  status=0
  "$@" || status=$?
  exit $status
fi

# A server of an earlier run outside the namespace would serve the prefix from there.
"$server" -k 2>/dev/null || true
# Debian's wine64 has no preloader: wine reserves its fixed pages only after the C library has its
# heap, which the kernel places at random within 1 GB above wine's loader (0x7d000000). A heap on the
# page of the shared user data (0x7ffe0000) ended a program at once with status 1 ("failed to map
# the shared user data"), about one start in 5000. Without randomisation, inherited by everything
# the run starts, the heap begins where the loader ends.
fixed="setarch $(uname -m) -R"
export ORVINDEL_WINE_INSIDE=1 ORVINDEL_WINE_GUARD=namespace
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  exec unshare -m $fixed "$0" "$build" "$@"
elif unshare -rm true 2>/dev/null; then
  exec unshare -rm $fixed "$0" "$build" "$@"
else
  echo "NOTE: no private mount namespace here (unshare -m needs root, unshare -rm user namespaces):" >&2
  echo "      real serial ports cannot be masked, so nothing that opens a COM port may run (ctest label com)." >&2
  ORVINDEL_WINE_GUARD=unmasked
  exec $fixed "$0" "$build" "$@"
fi
