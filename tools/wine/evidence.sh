# What a failed wine run leaves behind for a look at its cause; sourced by wine-exe.sh.

# LABEL: the machine's clock, the clock of wine's +timestamp messages (seconds since boot) and the
# load; leaves the seconds since boot, in hundredths, in wine_uptime. One fork: every test pays it.
wine_moment() {
  read -r up _ </proc/uptime
  read -r load1 load5 load15 tasks _ </proc/loadavg
  wine_uptime=${up%.*}${up#*.}
  echo "$1: $(date -u +%H:%M:%S.%3N), uptime $up, load $load1 $load5 $load15 $tasks"
}

# Every process of the run's prefix (the wineserver, wine's services, the programs), and the server's
# socket: whether wine's side of the run was still there.
wine_prefix_state() {
  echo "memory: $(grep -E '^MemAvailable' /proc/meminfo | tr -s ' ')"
  echo "processes of $WINEPREFIX:"
  pids=$(grep -l -s -z -x -F "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ | cut -d/ -f3 | paste -s -d, -)
  [ -z "$pids" ] || ps -o pid=,ppid=,stat=,etime=,time=,args= -p "$pids"
  echo "server sockets: $(find "$TMPDIR" -name socket 2>/dev/null | paste -s -d" " -)"
}

# A status as the shell gives it, with the signal's name when a signal ended the run.
wine_status_text() {
  if [ "$1" -eq "$1" ] 2>/dev/null && [ "$1" -gt 128 ] && name=$(kill -l "$(($1 - 128))" 2>/dev/null); then
    echo "$1 (signal $name)"
  else
    echo "$1"
  fi
}
